#pragma once
// The keys of a layer's place in its parent's layout, one function per key (the property table
// picks it).
#include "shared/props/prop_table.hpp"

namespace zelto {

[[nodiscard]] CmdStatus prop_apply_sizing_h(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_sizing_v(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_absolute(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_min_width(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_max_width(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_min_height(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_max_height(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_column(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_row(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_column_span(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_row_span(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_align_h(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_align_v(const PropCall& call);

}  // namespace zelto
