#pragma once
// Drop-down buttons and segmented controls.
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// The leading mark of a drop-down: none, a colour dot (a screen colour) or an icon.
struct DropdownDot {
    UiColor color;
};
using DropdownLead = std::variant<std::monostate, DropdownDot, Icon>;

// width × 24; the caller opens its menu with ui_popup_below on the result. `name` names it to readers:
// the label of its row, or its tooltip where the row has none.
UiResult ui_dropdown(UiContext& ctx, std::string_view value, float width, DropdownLead lead, std::string_view name = {});
// Where a drop-down's text starts and how wide it may be.
float ui_dropdown_text_start(DropdownLead lead);
std::optional<std::size_t> ui_segmented_text(UiContext& ctx, std::span<const std::string_view> labels,
                                             std::size_t selected);
std::optional<std::size_t> ui_segmented_icons(UiContext& ctx, std::span<const std::pair<Icon, std::string_view>> items,
                                              std::optional<std::size_t> selected, float segment_width);

}  // namespace zelto
