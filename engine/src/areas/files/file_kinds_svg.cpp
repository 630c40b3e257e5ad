// SVG files and SVG text: the import into a page, compressed SVG always accepted.
#include <filesystem>

#include "file_kinds.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/render/svg_import.hpp"

namespace zelto {

// Imports SVG through the renderer's svg_import, either onto a page of a document the caller holds
// or, by the same function, onto the first page of a fresh document that is then returned. Both
// follow one folder rule for linked images, and errors pass through as plain strings.
std::expected<std::pair<std::vector<std::string>, NodeId>, std::string> svg_import_into_page(
    Document& doc, std::span<const std::uint8_t> bytes, const std::string& path, NodeId page, double x, double y,
    const std::string& frame_name, std::stop_token stop) {
    // A bare file name is in the current folder.
    std::string folder;
    // With an empty path the folder stays empty too.
    if (!path.empty()) {
        folder = std::filesystem::path(path).parent_path().string();
        if (folder.empty()) folder = ".";
    }
    auto imported = svg_import(doc, bytes, page, x, y, frame_name, kSvgImportMemory, folder, stop);
    if (!imported) return std::unexpected(std::move(imported.error()));
    return std::pair{std::move(imported->warnings), imported->frame};
}

std::expected<SvgRead, std::string> svg_read_document(std::span<const std::uint8_t> bytes, const std::string& path,
                                                     const std::string& name, std::stop_token stop) {
    SvgRead read{new_empty_document(name), {}, 0};
    // On failure `read` is dropped with whatever was already put into it, so the caller gets no
    // half-filled document.
    auto svg = svg_import_into_page(read.document, bytes, path, read.document.pages.front(), 0, 0, name, stop);
    if (!svg) return std::unexpected(std::move(svg.error()));
    read.warnings = std::move(svg->first);
    read.frame = svg->second;
    return read;
}

}  // namespace zelto
