#pragma once
// The landing page template's pieces: one product page built twice, for the desktop and the phone.
#include "areas/templates/template_kit.hpp"

namespace zelto {

struct LandingSpacing {
    double top, bottom, gap;
};

// A full-width section holding a "Container" of at most 1120: the container. The phone halves the
// top and bottom padding and narrows the sides from 40 to 20.
KitId tpl_landing_section(TemplateKit& kit, NodeId parent, std::string_view name, bool phone, std::string_view direction,
                          LandingSpacing spacing, Json props);
KitId tpl_landing_logo(TemplateKit& kit, NodeId parent);
KitId tpl_landing_button(TemplateKit& kit, NodeId parent, std::string_view label, bool primary);
[[nodiscard]] CmdStatus tpl_landing_page_frame(TemplateKit& kit, NodeId page, std::string_view name, double x,
                                               double width, bool phone);
[[nodiscard]] CmdStatus tpl_landing_figures(TemplateKit& kit, NodeId frame, bool phone);
[[nodiscard]] CmdStatus tpl_landing_quote(TemplateKit& kit, NodeId frame, bool phone);
[[nodiscard]] CmdStatus tpl_landing_call_to_action(TemplateKit& kit, NodeId frame, bool phone);
[[nodiscard]] CmdStatus tpl_landing_footer(TemplateKit& kit, NodeId frame, bool phone);

// The quotation of the "Quote" band.
inline constexpr std::string_view kLandingQuote =
    "“We used to plan in three group chats and a spreadsheet. Now the route is simply there, and everyone has it.”";

}  // namespace zelto
