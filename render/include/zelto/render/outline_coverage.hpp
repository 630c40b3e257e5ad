#pragma once
// The painted outline of a node (what its visible fills and first visible stroke cover) and the
// rasterisation of outlines into coverage images, optionally grown or shrunk by a spread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/document/document_fwd.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

struct Paint;

// One path of a node's outline in the node's local coordinates.
struct OutlinePath {
    BezPath path;
    bool even_odd = false;
};

using PaintTest = std::function<bool(const Paint&)>;

// Fills that are visible and not fully transparent (drop-shadow spread).
bool render_paint_visible_opaque(const Paint& p);
// Every visible fill (knockout).
bool render_paint_visible(const Paint& p);

// The paths the node's fills (those passing the test) and first visible stroke cover; none when
// the node has no such outline of its own (pages, groups, containers that show children unclipped).
std::optional<std::vector<OutlinePath>> render_painted_outline(const Document& doc, const Node& node,
                                                               const PaintTest& paint_test);

// What a drop shadow that is not shown behind the node is cut away by; none when the node's own
// pixels must be used instead (its layer effects move pixels off the outline).
std::optional<std::vector<OutlinePath>> render_shadow_knockout_outline(const Document& doc, const Node& node);

// What casts a node's drop shadows as geometry: its painted outline, fills counting when visible (and
// not fully transparent when `painted_only`); empty when the node has no outline of its own.
std::vector<OutlinePath> render_shadow_shapes(const Document& doc, const Node& node, bool painted_only);
// The shapes that cut away a drop shadow not shown behind the node (the knockout); none when there is
// no such shadow or the node's layer effects move its pixels off its outline.
std::optional<std::vector<OutlinePath>> render_shadow_cover_shapes(const Document& doc, const Node& node);
// How far the node's visible drop shadows and layer blurs reach past its shape: offset, blur and spread.
double render_effect_outset(const Node& node);

// The paths filled in opaque white under the transform, then grown (spread > 0) or eroded
// (spread < 0) by |spread| path units. None for a zero side.
std::optional<Pixmap> render_paths_coverage(std::span<const OutlinePath> paths, double spread, const Affine& to_pixels,
                                            std::uint32_t width, std::uint32_t height);

struct SpreadCacheStats {
    std::size_t entries = 0;
    std::uint64_t builds = 0;
};
SpreadCacheStats render_spread_cache_stats();
void render_spread_cache_clear();

}  // namespace zelto
