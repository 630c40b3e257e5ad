#pragma once
// The general and geometry keys of the applier, one function per key.
#include "shared/props/prop_table.hpp"

namespace zelto {

[[nodiscard]] CmdStatus prop_apply_name(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_visible(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_locked(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_opacity(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_blend(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_constrain_proportions(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_constraints(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_is_mask(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_mask_type(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_clip(const PropCall& call);
// x and y, against the nearest ancestor that is not a group.
[[nodiscard]] CmdStatus prop_apply_position(const PropCall& call);
// width and height (w, h), with the proportion lock.
[[nodiscard]] CmdStatus prop_apply_size(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_rotation(const PropCall& call);

}  // namespace zelto
