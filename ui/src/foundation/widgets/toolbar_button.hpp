#pragma once
// The square tool button of the toolbars, drawn in a rectangle the caller laid out.
#include <string_view>

#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// A rounded background (#0D99FF when selected, `hover_fill` when hovered, else none), the icon in
// the rectangle shrunk by 7 (white when selected, else `icon_color`), the tooltip, and a toggle button
// for accessibility named by the tooltip. The id is the current id stack's with `key`; the button
// takes no room in the layout and reacts only where the rectangle is inside the clip. Enabled unless
// the toolkit's items are disabled; the caller reads clicks (pointer or keyboard) from the response.
UiResult ui_toolbar_button(UiContext& ctx, UiColor icon_color, UiColor hover_fill, UiRect rect, std::string_view key,
                           Icon icon, bool selected, std::string_view tooltip);

}  // namespace zelto
