/*
 * Applies the corner keys of a layer: one radius for all corners, a radius per corner, and
 * smoothing. Values are read and checked before the layer is fetched, and negative radii become 0.
 * On a vector layer the common radius is also written to the vertices of its network, after which
 * the layer's box is fitted to the network again. An empty result tells the caller that the key
 * isn't a corner key.
 */
#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "paint_parts.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/doc/vector_network_ops.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/props/paint_values.hpp"

namespace zelto::paint_keys {

namespace {

// The numbers run clockwise from the top left, matching the [tl, tr, br, bl] order of
// cornerRadius, so bottomRight comes before bottomLeft.
int radius_index(std::string_view key) {
    if (key == "topLeftRadius") return 0;
    if (key == "topRightRadius") return 1;
    if (key == "bottomRightRadius") return 2;
    if (key == "bottomLeftRadius") return 3;
    return -1;
}

// Box of the drawn network: its segments (curves tightly) and vertices on no segment.
std::optional<Rect> network_bounds(const VectorNetwork& net) {
    BezPath path;
    std::vector<bool> used(net.vertices.size(), false);
    for (const Segment& s : net.segments) {
        // A segment whose end vertices don't exist is skipped, which also keeps the indexing below
        // in range.
        if (!doc_segment_ends_exist(net, s)) continue;
        path.move_to(doc_vertex_pos(net.vertices[s.a]));
        doc_segment_append(net, s, true, path);
        used[s.a] = used[s.b] = true;
    }
    std::optional<Rect> box = path_bbox(path);
    // Vertices that no drawn segment uses would be missing from the path's box, so they are added
    // one by one.
    for (std::size_t i = 0; i < net.vertices.size(); ++i) {
        if (used[i]) continue;
        const Point p = doc_vertex_pos(net.vertices[i]);
        // A single NaN or infinite coordinate would spoil the whole box, so such points are left
        // out.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        box = box ? box->union_point(p) : Rect{p.x, p.y, p.x, p.y};
    }
    return box;
}

// The layer's box fitted to its network again: vertices move by minus the bounds origin and the
// transform takes up that offset, so nothing moves on the page.
[[nodiscard]] CmdStatus fit_box_to_network(const KeyCtx& c) {
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    auto* vk = (*n)->is<VectorKind>() ? (*n)->as_mut<VectorKind>() : nullptr;
    if (!vk) return {};
    auto box = network_bounds(vk->network);
    if (!box || !box->is_finite()) return {};
    // For a box starting at x = -5, each vertex moves by +5 and the transform gains a shift of -5.
    // Offsets below 1e-9 are ignored, which spares the vertices needless rounding.
    if (std::abs(box->x0) >= 1e-9 || std::abs(box->y0) >= 1e-9) {
        for (Vertex& vx : vk->network.vertices) {
            vx.x -= box->x0;
            vx.y -= box->y0;
        }
        (*n)->transform = (*n)->transform * Affine::translate(box->x0, box->y0);
    }
    (*n)->width = box->width();
    (*n)->height = box->height();
    return {};
}

}  // namespace

std::optional<CmdStatus> apply_corner_key(const KeyCtx& c, const Json& v) {
    const std::string& k = c.key;
    if (k == "cornerRadius") {
        auto sides = cmd_json_sides(v);
        if (!sides) return std::unexpected(bad(c, "cornerRadius: n or [tl,tr,br,bl]"));
        for (double& r : *sides) r = std::max(r, 0.0);
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->corners_mut().radii = *sides;
        auto* vk = (*n)->as_mut<VectorKind>();
        if (!vk) return CmdStatus{};
        // A vertex has one radius and no notion of four corners, so the first entry, top left, is
        // used for all of them.
        for (Vertex& vx : vk->network.vertices) vx.radius = (*sides)[0];
        return fit_box_to_network(c);
    }
    // A single corner changes only the layer's own radii; vertices of a network keep theirs.
    if (const int i = radius_index(k); i >= 0) {
        auto num = cmd_json_number(v);
        if (!num) return std::unexpected(bad(c, fmt::format("`{}` must be a number", k)));
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->corners_mut().radii[static_cast<std::size_t>(i)] = std::max(*num, 0.0);
        return CmdStatus{};
    }
    if (k == "cornerSmoothing") {
        // A value that can't be read as a fraction gives 0, so it clears the smoothing instead of
        // failing.
        const double s = std::clamp(cmd_json_fraction(v).value_or(0.0), 0.0, 1.0);
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->corners_mut().smoothing = s;
        return CmdStatus{};
    }
    return std::nullopt;
}

}  // namespace zelto::paint_keys
