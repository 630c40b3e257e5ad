#pragma once
// Whether a view toggle of the active tab is on, by its command id; none for other ids or with no
// document open. Menus tick their entries from it.
#include <optional>
#include <string_view>

#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;

std::optional<bool> engine_view_toggle_state(const Engine& e, std::string_view command_id);
// The same for the named tab, current or not; none when no open tab has the id.
std::optional<bool> engine_view_toggle_state(const Engine& e, TabId tab, std::string_view command_id);

}  // namespace zelto
