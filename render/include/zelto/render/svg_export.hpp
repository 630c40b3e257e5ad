#pragma once
// Layers as SVG text.
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/export_check.hpp"

namespace zelto {

struct SvgExportOptions {
    std::optional<Rect> region;  // page space; the drawing's view box
    bool svgIdAttribute = false;
    bool svgOutlineText = true;
    bool svgSimplifyStroke = true;
};

// The layers drawn in the order given, over the region.
[[nodiscard]] std::expected<std::string, ExportError> svg_export_nodes(const Document& doc, std::span<const NodeId> ids,
                                                         const SvgExportOptions& options);

}  // namespace zelto
