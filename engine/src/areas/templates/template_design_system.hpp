#pragma once
// The design system starter's pieces: Theme and Sizes variables, the bound surface every panel and
// card is made of, the Foundations panels, the Button, Input and Card components and the example
// screens in both Theme modes.
#include <span>

#include "areas/templates/template_values.hpp"

namespace zelto {

std::span<const ColorVariableRow> tpl_ds_theme_rows();
std::span<const NumberVariableRow> tpl_ds_size_rows();

// A vertical auto-layout surface of the type, its fill, stroke and corner radius bound to the fill
// variable, "Border" and "Radius/L"; the extra props win over its literal paints.
KitId tpl_ds_surface(TemplateKit& kit, std::string_view type, NodeId parent, std::string_view name, double gap,
                     double padding, std::string_view fill_variable, Json props);
// A Foundations panel with its "Heading": the panel.
KitId tpl_ds_panel(TemplateKit& kit, NodeId page, std::string_view title, std::string_view description, double x,
                   double width);
[[nodiscard]] CmdStatus tpl_ds_colour_panel(TemplateKit& kit, NodeId page, std::size_t mode_index, std::string_view mode);
[[nodiscard]] CmdStatus tpl_ds_type_panel(TemplateKit& kit, NodeId page);
[[nodiscard]] CmdStatus tpl_ds_sizes_panel(TemplateKit& kit, NodeId page);
// A Sizes variable drawn as a corner (its name begins with "Radius") rather than a space bar.
bool tpl_ds_is_radius(std::string_view name);
std::string tpl_ds_type_label(const TextStyleRow& row);

KitId tpl_ds_button_set(TemplateKit& kit, NodeId page);
KitId tpl_ds_input_set(TemplateKit& kit, NodeId page);
KitId tpl_ds_card(TemplateKit& kit, NodeId page, NodeId button_set);
[[nodiscard]] CmdStatus tpl_ds_example_screen(TemplateKit& kit, NodeId page, std::string_view mode, double x,
                                              NodeId button_set, NodeId input_set);

}  // namespace zelto
