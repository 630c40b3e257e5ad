// Random archives through the library package reader. The document text is read by a stand-in that
// takes each line as an image key used by one component, so the image and pruning paths are reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/routines/library_package.hpp"

using namespace zelto;

namespace {

[[nodiscard]] std::expected<Document, std::string> read_lines_as_document(std::string_view text) {
    if (text.size() > 4096) return std::unexpected(std::string("document too large for the stand-in"));
    Document doc = doc_new_document("fuzz");
    Node comp = doc_node_new(100, ComponentKind{}, "c", 10, 10);
    std::size_t start = 0;
    while (start <= text.size() && comp.fills().size() < 32) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ImagePaint img;
        img.image = std::string(text.substr(start, end - start));
        comp.fills_mut().push_back(Paint{img});
        start = end + 1;
    }
    if (!doc_insert_node(doc, std::move(comp), doc.pages.at(0))) return std::unexpected(std::string("insert"));
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LibraryPackageHooks hooks;
    hooks.read_document = read_lines_as_document;
    auto r = read_library_package(std::span<const std::uint8_t>(data, size), hooks);
    if (r && r->has_value()) {
        const LibraryPackage& p = **r;
        // What comes back must hold the reader's promises.
        if (!library_id_valid(p.manifest.id)) std::abort();
        for (const auto& c : p.manifest.components)
            if (c.id != 100) std::abort();
        for (const auto& [key, image] : *p.document.image_index)
            if (!library_image_key_valid(key) || !image.data) std::abort();
    }
    return 0;
}
