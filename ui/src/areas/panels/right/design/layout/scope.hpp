#pragma once
// Shared pieces of the Layout section's files: a region that is faded and inert inside instances,
// and a dropdown with its popup menu described to screen readers as a combo box.
#include <imgui.h>

#include <functional>
#include <span>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/choices.hpp"

namespace zelto::shell::layout_detail {

// Draws `body` in a group that, when not enabled, takes no input, is drawn faded and tells why on hover.
void instance_scope(UiContext& ctx, bool enabled, const std::function<void()>& body);

// A dropdown `width` wide showing `text`, a combo box named `label` for screen readers; its popup (at
// least 48 wide) holds `menu`. The dropdown's response.
UiResult dropdown_with_menu(UiContext& ctx, std::string_view text, std::string_view label, float width,
                            DropdownLead lead, const std::function<void()>& menu);

inline const AutoLayout* auto_layout_of(const Node& n) {
    const std::optional<AutoLayout>& al = n.layout();
    return al ? &*al : nullptr;
}

// Whether the main axis spreads its children out (spacing "Auto").
inline bool space_mode(MainAlign a) {
    return a == MainAlign::spaceBetween || a == MainAlign::spaceAround || a == MainAlign::spaceEvenly;
}

}  // namespace zelto::shell::layout_detail
