#pragma once
// Documents with components, styles and variables for the library tests, and `.zelto` files holding
// a published library in a test's own folder.
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "zelto/document/library.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

inline NodeId lib_add(Document& doc, NodeKind kind, std::string name, NodeId parent = 0, double x = 0, double y = 0,
                      double w = 10, double h = 10) {
    if (parent == 0) parent = doc.pages.front();
    auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), x, y, w, h);
    if (!id) throw std::runtime_error(id.error().message());
    return *id;
}

// A collection "Colors" (mode "Light") holding the red colour variable V:1, and the style "Brand fill"
// (S:1) bound to it filling `layer`.
inline void lib_add_brand_fill(Document& kit, NodeId layer, std::string variable_name) {
    Variables& vars = kit.variables.mut();
    vars.collections.push_back(Collection{"C:1", "Colors", {Mode{"M:1", "Light"}}, {}});
    Variable v;
    v.id = "V:1";
    v.name = std::move(variable_name);
    v.collection = "C:1";
    v.resolvedType = VariableType::color;
    v.values["M:1"] = Color{1, 0, 0, 1};
    vars.variables.push_back(v);
    kit.styles.mut().push_back(
        Style{"S:1", "Brand fill", "", StylePaint{{doc_solid_paint(Color{1, 0, 0, 1})}}, {{"fills/0/color", "V:1"}}});
    (**doc_node_mut(kit, layer)).styles_mut().fill = "S:1";
}

inline std::shared_ptr<const PublishedLibrary> lib_make_library(std::string id, std::string name,
                                                                std::uint64_t version = 1) {
    LibraryManifest m;
    m.id = std::move(id);
    m.name = std::move(name);
    m.version = version;
    return std::make_shared<const PublishedLibrary>(
        PublishedLibrary{std::move(m), std::make_shared<const Document>(new_empty_document("Lib"))});
}

inline void lib_write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A saved file of the document, with its own published library when it has one.
inline void lib_save(const std::filesystem::path& path, const Document& doc) {
    auto bytes = file_save_native(doc, std::nullopt, {}, {});
    if (!bytes) throw std::runtime_error("save failed");
    lib_write_bytes(path, *bytes);
}

}  // namespace zelto::test
