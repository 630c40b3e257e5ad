// Stand-in until the SVG writer is built: every call fails in words, so an SVG export never
// returns an empty or made-up file.
#include "zelto/render/svg_export.hpp"

namespace zelto {

std::expected<std::string, ExportError> svg_export_nodes(const Document&, std::span<const NodeId>,
                                                         const SvgExportOptions&) {
    return std::unexpected(ExportFailed{"SVG export is not available in this build yet"});
}

}  // namespace zelto
