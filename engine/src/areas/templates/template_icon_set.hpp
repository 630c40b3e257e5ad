#pragma once
// The icon set template's pieces: its icon table, the card every section uses and the grid path.
#include <span>
#include <string>

#include "areas/templates/template_draw.hpp"

namespace zelto {

std::span<const IconRow> tpl_icon_table();
// A titled card: vertical auto layout holding a "Heading" (title and subtitle), then the content.
KitId tpl_section_card(TemplateKit& kit, NodeId parent, std::string_view title, std::string_view subtitle, double width);
[[nodiscard]] CmdStatus tpl_icon_set_anatomy(TemplateKit& kit, NodeId page);
// The first icon component.
KitId tpl_icon_set_components(TemplateKit& kit, NodeId library, std::span<const IconRow> icons);
[[nodiscard]] CmdStatus tpl_icon_set_sizes(TemplateKit& kit, NodeId library, NodeId component);
// Vertical and horizontal lines every 20 units for indices first..end-1, across `extent`.
std::string tpl_grid_lines_path(double extent, int first, int end);

}  // namespace zelto
