#pragma once
// The shape keys of the applier, one function per key (the property table picks it).
#include "shared/props/prop_table.hpp"

namespace zelto {

[[nodiscard]] CmdStatus prop_apply_point_count(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_inner_radius(const PropCall& call);  // innerRadius, ratio
[[nodiscard]] CmdStatus prop_apply_arc_start(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_arc_sweep(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_arc_inner(const PropCall& call);

}  // namespace zelto
