#pragma once
// Text and icon buttons, check box, radio, disclosure button and section header, painted in the
// theme's colours at the interface's sizes (points).
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// (label width + 24) × 24; a disabled button senses hover only.
UiResult ui_text_button(UiContext& ctx, std::string_view label, bool primary, bool enabled);
// 24 × 24; the id is the parent's with ("icon_button", tooltip).
bool ui_flat_icon_button(UiContext& ctx, Icon icon, std::string_view tooltip);
bool ui_icon_button_at(UiContext& ctx, UiId id, UiRect rect, Icon icon, std::string_view tooltip);
// The same as a toggle: while on, the selected fill and the accent icon, and read as pressed.
bool ui_icon_toggle_at(UiContext& ctx, UiId id, UiRect rect, Icon icon, std::string_view tooltip, bool on);
// The caller flips its value on true.
bool ui_checkbox(UiContext& ctx, bool checked, std::string_view label);
// One beside a label its row already shows: no text drawn, the reader knows it by `name`.
bool ui_checkbox_named(UiContext& ctx, bool checked, std::string_view name);
bool ui_radio(UiContext& ctx, bool selected, std::string_view label);
bool ui_disclosure_button(UiContext& ctx, std::string_view label, bool expanded);
// Buttons from the right edge leftwards, the last rightmost; the index of the one clicked.
std::optional<std::size_t> ui_section_header(UiContext& ctx, std::string_view title,
                                             std::span<const std::pair<Icon, std::string_view>> buttons, bool muted);

}  // namespace zelto
