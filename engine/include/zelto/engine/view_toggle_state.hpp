#pragma once
// Whether a view toggle of a tab is on, by its command id; none for other ids. Menus tick their
// entries from it.
#include <optional>
#include <string_view>

#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;

// The state of the flag a view command switches on the named tab, current or not (the flag commands,
// pixel preview included, the UI toggle not); none when no open tab has the id.
std::optional<bool> engine_view_toggle_state(const Engine& e, TabId tab, std::string_view command_id);

}  // namespace zelto
