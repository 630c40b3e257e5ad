#pragma once
// The mobile app template's pieces: its two frame helpers, three components and four screens.
#include <string_view>

#include "areas/templates/template_kit.hpp"

namespace zelto {

// The sample person the screens show.
inline constexpr std::string_view kMobilePerson = "Maya Okafor";
inline constexpr std::string_view kMobileInitials = "MO";

// A 390 × 844 phone screen at x = 470 × index.
KitId tpl_mobile_screen(TemplateKit& kit, NodeId page, std::string_view name, unsigned index);
// The screen's body: "Content", filling what the screen's other children leave.
KitId tpl_mobile_content(TemplateKit& kit, NodeId parent, double gap, double top);

KitId tpl_mobile_button(TemplateKit& kit, NodeId page);
KitId tpl_mobile_trail_card(TemplateKit& kit, NodeId page);
// The "Tab bar" set of the variants Current=Explore and Current=Profile.
KitId tpl_mobile_tab_bar(TemplateKit& kit, NodeId page);

struct MobileWelcome {
    NodeId screen, get_started;
};
struct MobileExplore {
    NodeId screen, first_card, tab_bar;
};
struct MobileTrail {
    NodeId screen, back;
};
struct MobileProfile {
    NodeId screen, tab_bar;
};

std::expected<MobileWelcome, CmdError> tpl_mobile_welcome_screen(TemplateKit& kit, NodeId page, NodeId button);
std::expected<MobileExplore, CmdError> tpl_mobile_explore_screen(TemplateKit& kit, NodeId page, NodeId trail_card,
                                                                 NodeId tab_bar);
std::expected<MobileTrail, CmdError> tpl_mobile_trail_screen(TemplateKit& kit, NodeId page, NodeId button);
std::expected<MobileProfile, CmdError> tpl_mobile_profile_screen(TemplateKit& kit, NodeId page, NodeId tab_bar);
KitId tpl_mobile_avatar(TemplateKit& kit, NodeId parent);

}  // namespace zelto
