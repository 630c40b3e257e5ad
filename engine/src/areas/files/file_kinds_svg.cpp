// SVG files and SVG text: the import into a page, compressed SVG always accepted.
#include "file_kinds.hpp"
#include "zelto/render/svg_import.hpp"

namespace zelto {

std::expected<std::pair<std::vector<std::string>, NodeId>, std::string> svg_import_into_page(
    Document& doc, std::span<const std::uint8_t> bytes, bool, NodeId page, double x, double y,
    const std::string& frame_name) {
    auto imported = svg_import(doc, bytes, page, x, y, frame_name);
    if (!imported) return std::unexpected(std::move(imported.error()));
    return std::pair{std::move(imported->warnings), imported->frame};
}

}  // namespace zelto
