#pragma once
// The accessibility tree of the frame just drawn, as a screen reader gets it: its nodes by name and
// role, their centres, and whether one lies inside another.
#include <cstdint>
#include <optional>
#include <string_view>

#include "zelto/ui/a11y/publish.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"

namespace zelto::shell::test {

inline A11yPublished published_tree(UiContext& ctx) {
    return a11y_publish(*ctx.current().a11y, 0, "Zelto", {0, 0, 1600, 1000}, true, 0, ui_focused_widget(ctx));
}

// A copy: the tree it came from may be a temporary.
inline std::optional<A11yPubNode> published_node(const A11yPublished& p, std::string_view name, std::uint32_t role) {
    for (const A11yPubNode& n : p.nodes)
        if (n.name == name && n.role == role) return n;
    return std::nullopt;
}

inline UiVec2 published_centre(const A11yPubNode& n) {
    return {(n.bounds.x0 + n.bounds.x1) / 2, (n.bounds.y0 + n.bounds.y1) / 2};
}

// Whether some ancestor of the node is one that `is` accepts.
template <class Is>
bool published_within(const A11yPublished& p, const A11yPubNode& n, Is&& is) {
    for (int at = n.parent; at > 0; at = p.nodes[static_cast<std::size_t>(at)].parent)
        if (is(p.nodes[static_cast<std::size_t>(at)])) return true;
    return false;
}

}  // namespace zelto::shell::test
