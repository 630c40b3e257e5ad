#pragma once
// A small published library for the variables tests, saved as a library file and put into the
// engine's library cache: "Kit" (key "kit") whose collection Colours is published with Accent (Secret
// is not), and whose collection Draft (holding Wip, published) is not.
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "zelto/document/document.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "fixtures/library_cache_fill.hpp"

namespace zelto::shell::test {

inline Variable kit_variable(std::string id, std::string name, std::string collection, Color value) {
    Variable v;
    v.id = std::move(id);
    v.name = std::move(name);
    v.collection = std::move(collection);
    v.resolvedType = VariableType::color;
    v.values = {{"k-m", value}};
    return v;
}

inline std::shared_ptr<const PublishedLibrary> kit_library() {
    auto doc = std::make_shared<Document>(new_empty_document("Kit"));
    doc->variables.mut().collections = {{"k-colours", "Colours", {{"k-m", "Mode 1"}}, std::nullopt},
                                        {"k-draft", "Draft", {{"k-m", "Mode 1"}}, std::nullopt}};
    doc->variables.mut().variables = {kit_variable("k-accent", "Accent", "k-colours", Color{0, 0, 1, 1}),
                                      kit_variable("k-secret", "Secret", "k-colours", Color{0, 1, 0, 1}),
                                      kit_variable("k-wip", "Wip", "k-draft", Color{1, 1, 0, 1})};
    auto lib = std::make_shared<PublishedLibrary>();
    lib->manifest.id = "kit";
    lib->manifest.name = "Kit";
    lib->manifest.collections = {{"k-colours", "Colours", 1, true}, {"k-draft", "Draft", 1, false}};
    lib->manifest.variables = {{"k-accent", "Accent", "k-colours", "color", 1, true},
                               {"k-secret", "Secret", "k-colours", "color", 1, false},
                               {"k-wip", "Wip", "k-draft", "color", 1, true}};
    lib->document = std::move(doc);
    return lib;
}

// Saves Kit as `folder`/kit.zelto, puts it into the cache under that path and enables it in the
// document; the path.
inline std::string kit_load(LibraryCacheFill& fill, Document& doc, const std::filesystem::path& folder) {
    const std::string path = (folder / "kit.zelto").string();
    const auto lib = kit_library();
    auto bytes = lib_pack_for_server(*lib);
    if (!bytes) throw std::runtime_error(bytes.error());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                static_cast<std::streamsize>(bytes->size()));
    fill.put(path, lib);
    doc_libraries_make_mut(doc).enabled.push_back(LibraryLink{"kit", "Kit", path, 1});
    return path;
}

}  // namespace zelto::shell::test
