#pragma once
// The wide button at the foot of a panel section: a strip of the available width × 40 holding a
// bordered button 24 high, inset 16 at the sides.
#include <string_view>

#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// True when clicked or activated from the keyboard.
bool ui_footer_button(UiContext& ctx, std::string_view label);

}  // namespace zelto
