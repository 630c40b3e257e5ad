/*
 * Functions the property table points to for its paint rows; each takes one `PropCall` and returns
 * success or a `CmdError`. The fill, stroke and effect functions read the value before they fetch
 * the node for writing, so a refused value leaves the node as it was. Some keys write the same
 * stored value, so the later call wins: `fill` and `fills` replace one list, `miterAngle` and
 * `miterLimit` set one limit.
 */
#pragma once
// The paint keys of the applier, one function per key (the property table picks it): paint lists
// and effects, stroke geometry, corners.
#include "shared/props/prop_table.hpp"

namespace zelto {

// Replaces the whole list; refused when a pattern paint in it would lead back to this layer.
[[nodiscard]] CmdStatus prop_apply_fills(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_strokes(const PropCall& call);
// The colour's alpha becomes the paint's opacity: alpha 0.5 gives an opaque colour at opacity 0.5.
[[nodiscard]] CmdStatus prop_apply_fill(const PropCall& call);    // one colour
[[nodiscard]] CmdStatus prop_apply_stroke(const PropCall& call);  // one colour
[[nodiscard]] CmdStatus prop_apply_effects(const PropCall& call);

[[nodiscard]] CmdStatus prop_apply_stroke_weight(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_align(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_sides(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_top_weight(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_right_weight(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_bottom_weight(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_left_weight(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_cap(const PropCall& call);  // both ends
[[nodiscard]] CmdStatus prop_apply_start_cap(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_end_cap(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_join(const PropCall& call);
// A value that can't be read as a number sets 4 without an error, while `miterAngle` refuses it.
[[nodiscard]] CmdStatus prop_apply_miter_limit(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_miter_angle(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_dashes(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_width_profile(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_brush(const PropCall& call);  // brush, strokeBrush

[[nodiscard]] CmdStatus prop_apply_corner_radius(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_top_left_radius(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_top_right_radius(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_bottom_right_radius(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_bottom_left_radius(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_corner_smoothing(const PropCall& call);

}  // namespace zelto
