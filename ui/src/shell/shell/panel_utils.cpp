/*
 * Turns words and small numbers into the shell's own values by plain comparison. An unknown name
 * comes back as none, so the caller can tell it from a real choice, while an unknown style target
 * falls back to the fill.
 */
#include "shell/panel_utils.hpp"

namespace zelto::shell {

std::optional<HomeSection> home_section_from_name(std::string_view name) {
    if (name == "recents") return HomeSection::Recents;
    if (name == "online") return HomeSection::Online;
    if (name == "templates") return HomeSection::Templates;
    return std::nullopt;
}

std::optional<HomeView> home_view_from_name(std::string_view name) {
    if (name == "grid") return HomeView::grid;
    if (name == "list") return HomeView::list;
    return std::nullopt;
}

// Hands back a copy, so the result does not depend on the node staying alive.
std::optional<std::string> node_style_ref_for_target(std::uint8_t target, const Node& node) {
    const StyleRefs& s = node.styles();
    switch (target) {
        case 1: return s.stroke;
        case 2: return s.effect;
        case 3: return s.grid;
        case 4: return s.text;
        default: return s.fill;
    }
}

}  // namespace zelto::shell
