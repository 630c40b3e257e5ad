#pragma once
// The wireframe kit template's pieces: its greyscale styles, the shared frame helpers, nine components
// and the two example screens.
#include <span>

#include "areas/templates/template_styles.hpp"

namespace zelto {

std::span<const PaintStyleRow> tpl_wire_paint_styles();

struct WireSpot {
    double gap, x, y;
};

// An auto-layout component at (x, y); the extra props win.
KitId tpl_wire_component_frame(TemplateKit& kit, NodeId parent, std::string_view name, std::string_view direction,
                               WireSpot spot, Json padding, Json props);
KitId tpl_wire_screen_frame(TemplateKit& kit, NodeId page, std::string_view name, double x, double width, double height);
// A grey bar standing for a line of text.
KitId tpl_wire_line(TemplateKit& kit, NodeId parent, Json props);
Json tpl_fill_width_props();

// The nine components in the order the screens take them.
struct WireKitComponents {
    NodeId button, input, image, paragraph, avatar, list_item, card, nav_bar, tab_bar;
};

KitId tpl_wire_button_set(TemplateKit& kit, NodeId page);
KitId tpl_wire_input(TemplateKit& kit, NodeId page);
KitId tpl_wire_image(TemplateKit& kit, NodeId page);
KitId tpl_wire_paragraph(TemplateKit& kit, NodeId page);
KitId tpl_wire_avatar(TemplateKit& kit, NodeId page);
KitId tpl_wire_list_item(TemplateKit& kit, NodeId page, NodeId avatar);
KitId tpl_wire_card(TemplateKit& kit, NodeId page, NodeId image, NodeId paragraph, NodeId button);
KitId tpl_wire_nav_bar(TemplateKit& kit, NodeId page, NodeId button);
KitId tpl_wire_tab_bar(TemplateKit& kit, NodeId page);
[[nodiscard]] CmdStatus tpl_wire_phone_list(TemplateKit& kit, NodeId page, const WireKitComponents& c);
[[nodiscard]] CmdStatus tpl_wire_desktop_home(TemplateKit& kit, NodeId page, const WireKitComponents& c);

}  // namespace zelto
