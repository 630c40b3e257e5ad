#pragma once
// Which action of the action table a key press of this frame stands for, among the actions a caller asks about.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/event.hpp"

namespace zelto {

struct UiActionPress {
    std::string action;
    std::string key;
    UiMods mods;
};
// The first press of this frame whose action is one of `actions`; nothing is taken out of the input.
std::optional<UiActionPress> ui_action_key_pressed(UiContext& ctx, std::span<const std::string_view> actions);

}  // namespace zelto
