#pragma once
// The keys that tie a layer to the document and its tools, one function per key (the property
// table picks it): style links, prototyping, exports, layout grids, variables, component property
// values, plugin data, developer status and kind fields.
#include "shared/props/prop_table.hpp"

namespace zelto {

[[nodiscard]] CmdStatus prop_apply_fill_style(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_stroke_style(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_style(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_effect_style(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_grid_style(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_interactions(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_exports(const PropCall& call);  // exports, exportSettings
[[nodiscard]] CmdStatus prop_apply_grids(const PropCall& call);    // grids, layoutGrids
[[nodiscard]] CmdStatus prop_apply_overflow(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_scroll_position(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_bound_variables(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_variable_modes(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_plugin_data(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_component_properties(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_section_contents_hidden(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_dev_status(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_description(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_background(const PropCall& call);

}  // namespace zelto
