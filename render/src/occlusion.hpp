#pragma once
// Page layers that cannot show: each one whose every pixel a later layer paints over with an
// opaque colour, whatever lay there before. Skipping them leaves every pixel as it was.
#include <span>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/painter.hpp"

namespace zelto {

// One flag per id of `children` (drawn in that order with `to_pixels` onto a target of
// width x height): true for those wholly covered by the opaque rectangles drawn after them.
// All false when the context draws outlines or the document has backdrop effects, which read
// what lies below them.
std::vector<bool> render_covered_layers(const RenderCtx& ctx, std::span<const NodeId> children, const Affine& to_pixels,
                                        std::uint32_t width, std::uint32_t height);

}  // namespace zelto
