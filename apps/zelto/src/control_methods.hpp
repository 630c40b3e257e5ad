#pragma once
// The control methods that the dispatcher of control_methods.cpp hands requests to, one file each.
#include <expected>
#include <optional>
#include <string>

#include "zelto/app/control_params.hpp"
#include "zelto/app/gui_app.hpp"
#include "zelto/base/json.hpp"

namespace zelto {

using ControlResult = std::expected<Json, std::string>;

// Whether the request's member `k` is the boolean true.
inline bool control_flag(const Json& o, const char* k) {
    return o.contains(k) && o[k].is_boolean() && o[k].get<bool>();
}

// ui.set: the members of `params` applied in their fixed order, then the interface snapshot.
ControlResult control_ui_set(ControlScope scope, const Json& params);
// ui.input: pointer, key, text, wheel, leave and modifier events queued for the window's next frames;
// controller buttons for a playing prototype.
ControlResult control_ui_input(ControlScope scope, const Json& params);
// A controller button's full name ("Gamepad A"): an index 0 to 16, or the name with or without
// "Gamepad " (trimmed, ASCII case ignored).
std::optional<std::string> control_gamepad_button(const Json& value);
// ui.key: what the keyboard layer would do with one key press, done now; ui.type: text at the caret.
ControlResult control_ui_key(ControlScope scope, const Json& params);
ControlResult control_ui_type(ControlScope scope, const Json& params);
// window.list: one entry per window, the main window first.
Json control_window_list(ControlScope scope);
// The interface snapshot with the window list as the control channel tells it.
Json control_ui_snapshot(ControlScope scope);

}  // namespace zelto
