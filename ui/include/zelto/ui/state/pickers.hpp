#pragma once
// The pickers open in a window: the colour popup, the variables window and the style picker (held by `WindowUi`).
#include <optional>
#include <set>
#include <string>

#include "zelto/engine/gesture_token.hpp"
#include "zelto/ui/state/color_target.hpp"
#include "zelto/ui/state/variables.hpp"
#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

struct PickersUi {
    std::optional<ColorTarget> color_popup;         // the colour popup is open on it
    std::optional<GestureToken> color_gesture;      // the gesture the popup opened, which only it ends
    std::optional<VariablesWindowState> variables;  // the variables window is open with it
    std::optional<StylePickerState> style_picker;   // the style picker is open with it
    std::set<std::string> picker_collapsed;         // the picker's collapsed folders
    bool picker_grid = false;                       // the picker shows tiles
};

}  // namespace zelto::shell
