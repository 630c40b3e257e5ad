// The corner keys of the applier, one function per key: radii and smoothing.
#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "paint_keys.hpp"
#include "paint_parts.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_messages.hpp"
#include "shared/props/paint_values.hpp"
#include "zelto/engine/routines/network_box.hpp"

namespace zelto {

using paint_keys::bad;
using paint_keys::KeyCtx;
using paint_keys::node_of;

namespace {

// The layer's box fitted to its network again, so nothing moves on the page.
[[nodiscard]] CmdStatus fit_box_to_network(const KeyCtx& c) {
    // Fetched only so that a node that can't be written returns its error before the fit.
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    return vec_fit_box_to_network(c.doc, c.id);
}

// One corner's radius: top left, top right, bottom right, bottom left.
template <std::size_t Corner>
[[nodiscard]] CmdStatus one_radius(const PropCall& call) {
    // The value is read before the node is taken for writing, so an unreadable radius leaves the
    // layer alone. A negative one is stored as 0.
    const KeyCtx c{call.cmd, call.doc, call.id, call.key};
    auto num = cmd_json_number(call.value);
    if (!num) return std::unexpected(cmd_error_not_number(call.cmd, call.key));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    (*n)->corners_mut().radii[Corner] = std::max(*num, 0.0);
    return {};
}

}  // namespace

// Sets all four corners at once. On a vector layer it also goes through the network's vertices,
// and the box is then fitted again because the new radii can change the outline.
CmdStatus prop_apply_corner_radius(const PropCall& call) {
    const KeyCtx c{call.cmd, call.doc, call.id, call.key};
    auto sides = cmd_json_sides(call.value);
    if (!sides) return std::unexpected(bad(c, "cornerRadius: n or [tl,tr,br,bl]"));
    for (double& r : *sides) r = std::max(r, 0.0);
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    (*n)->corners_mut().radii = *sides;
    auto* vk = (*n)->as_mut<VectorKind>();
    // Layers of other kinds are finished here, as they have no network to update.
    if (!vk) return {};
    // A vertex holds one radius, so the first of the four is used for all: [8, 4, 0, 0] gives
    // every vertex 8.
    for (Vertex& vx : vk->network.vertices) vx.radius = (*sides)[0];
    return fit_box_to_network(c);
}

// The index follows the order of the radii array, clockwise from the top left.
CmdStatus prop_apply_top_left_radius(const PropCall& call) { return one_radius<0>(call); }
CmdStatus prop_apply_top_right_radius(const PropCall& call) { return one_radius<1>(call); }
CmdStatus prop_apply_bottom_right_radius(const PropCall& call) { return one_radius<2>(call); }
CmdStatus prop_apply_bottom_left_radius(const PropCall& call) { return one_radius<3>(call); }

CmdStatus prop_apply_corner_smoothing(const PropCall& call) {
    const KeyCtx c{call.cmd, call.doc, call.id, call.key};
    // Unreadable was taken as 0 with success.
    const std::optional<double> given = cmd_json_key_fraction(call.value);
    if (!given) return std::unexpected(bad(c, "`cornerSmoothing` must be a number from 0 to 1"));
    // A number that was read but lies outside the range moves to the nearer end; only an
    // unreadable value is refused.
    const double s = std::clamp(*given, 0.0, 1.0);
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    (*n)->corners_mut().smoothing = s;
    return {};
}

}  // namespace zelto
