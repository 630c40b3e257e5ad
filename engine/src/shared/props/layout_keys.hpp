#pragma once
// The auto-layout keys of a frame, one function per key (the property table picks it). Each takes
// the frame for writing first and refuses a value whose layout could not stay finite.
#include "shared/props/prop_table.hpp"

namespace zelto {

[[nodiscard]] CmdStatus prop_apply_layout(const PropCall& call);  // layout, layoutMode
[[nodiscard]] CmdStatus prop_apply_gap(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_cross_gap(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_padding(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_padding_top(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_padding_right(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_padding_bottom(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_padding_left(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_padding_vertical(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_padding_horizontal(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_main_align(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_cross_align(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_content_align(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_wrap(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_strokes_included(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_reverse_z(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_columns(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_rows(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_column_tracks(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_row_tracks(const PropCall& call);

}  // namespace zelto
