#pragma once
// Stroke outlines: a node's stroke as a closed region to be filled, with a process-wide cache of
// the outlines that are expensive to build.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/stroke_style.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/geometry.hpp"

namespace zelto {

using SharedPath = std::shared_ptr<const BezPath>;

// Large enough for every stroke of a busy page (10,000 layers), so a redraw hits for all of them.
inline constexpr std::size_t kStrokeCacheCapacity = 32768;
inline constexpr std::size_t kStrokeCacheBytes = std::size_t(128) << 20;

// The outline of the node's stroke for a source path; never fails, possibly empty.
SharedPath render_stroke_outline_cached(const Node& node, const BezPath& source, bool honour_alignment);

// The same outline with its rasteriser form, which a cached outline keeps made once: the drawing of
// a page fills the same strokes on every frame and band.
struct StrokeOutline {
    BezPath path;
    std::optional<RasterPath> raster;  // none when the outline has no rasteriser form
};
std::shared_ptr<const StrokeOutline> render_stroke_outline_for_drawing(const Node& node, const BezPath& source,
                                                                       bool honour_alignment);
// Whether the node's stroke outline (with alignment honoured or not) is filled even-odd: a
// stroke inside or outside its shape, or one with per-side weights, is a ring of two contours
// running the same way.
bool render_stroke_outline_even_odd(const Node& node, bool honour_alignment);
// The outline for path operations with the rule it is filled with (true: even-odd).
std::optional<std::pair<SharedPath, bool>> render_node_stroke_outline(const Document& doc, const Node& node);
// The node's shape moved inwards by d (outwards for d < 0); none for shapes that have no simple offset.
std::optional<BezPath> render_shape_offset_path(const Node& node, double d);

struct StrokeCacheStats {
    std::size_t entries = 0;
    std::uint64_t hits = 0;
    std::uint64_t builds = 0;  // misses, each followed by a build
};
StrokeCacheStats render_stroke_cache_stats();
void render_stroke_cache_clear();

}  // namespace zelto
