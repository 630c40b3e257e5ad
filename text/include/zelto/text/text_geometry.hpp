#pragma once
// Text as vector geometry: glyph outlines, decoration shapes and text on a path.
#include <optional>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {

// One glyph's outline in layout coordinates.
BezPath text_glyph_path(const PositionedGlyph& glyph);
// Every glyph, then every decoration, as separate subpaths of one path.
BezPath text_outline(const TextLayout& layout);
// The filled shape of an underline or strikethrough band.
BezPath text_decoration_path(const DecorationSpan& span);

std::optional<TextPathGeometry> text_path_geometry(const TextPath& path, double anchor_shift, double baseline);
// Placement of a glyph whose reference point is at block x (and baseline y) onto the path.
std::optional<Affine> text_path_glyph_transform(const TextPathGeometry& geometry, double x, double y);

}  // namespace zelto
