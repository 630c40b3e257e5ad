#pragma once
// The floating toolbar at the bottom centre of the canvas: tool groups with their flyouts, the
// resources and actions buttons, the mode switch and the help button.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/engine/tools/tool_kinds.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

struct ToolGroup {
    std::string_view key;    // widget ids and the key of the group's remembered tool
    std::string_view label;  // English; the accessible name of the flyout opener
    std::span<const ToolKind> tools;  // flyout order
};

// The six groups in toolbar order. "Pick color" belongs to none.
std::span<const ToolGroup> toolbar_groups();
// The toolbar icon of a tool (the eyedropper is never shown on the toolbar).
Icon tool_icon(ToolKind tool);

// What a group's button shows: the current tool when the group holds it (selected), else the
// remembered tool when valid, else the group's first tool.
struct GroupShown {
    ToolKind tool = tool_kind::Move;
    bool selected = false;
    friend bool operator==(const GroupShown&, const GroupShown&) = default;
};
GroupShown toolbar_group_shown(const ToolGroup& group, ToolKind current, std::optional<std::uint8_t> remembered);

// The shortcut of a tool in the display form of the shortcut style now in force; empty when none.
std::string tool_shortcut_text(ToolKind tool);
// The translated label, two spaces and the shortcut (kept even when the tool has none).
std::string toolbar_tool_tooltip(ToolKind tool);
// Frame, section, slice and the shapes place a default object with Enter.
bool tool_places_with_enter(ToolKind tool);

inline constexpr float kMainBarWidth = 504;
inline constexpr float kBarHeight = 48;

// The bar of `width` centred on the canvas area, its bottom 12 above the area's bottom.
UiRect toolbar_bar_rect(UiRect canvas, float width);
// Paints the bar (shadows, fill, border) and merges its rectangle into the window's toolbar region.
UiRect toolbar_frame(WindowFrame wf, UiRect canvas, float width, UiColor fill, UiColor border);

// `ui_toolbar_button` at `r` in the theme's icon and hover colours; true when clicked or activated
// from the keyboard.
bool toolbar_tool_button(UiContext& ctx, const char* id, UiRect r, Icon icon, bool selected, std::string_view tooltip);

// A tool group's flyout in `area` (16 + 32 per tool high) inside an open toolkit window: one row per
// tool, hovered or focused rows lit, the current tool checked; `chosen` gets the tool clicked.
struct FlyoutColors {
    UiColor background, text, highlight, secondary;
};
void toolbar_flyout_show(UiContext& ctx, UiRect area, std::span<const ToolKind> tools, ToolKind current,
                         const FlyoutColors& colors, std::optional<ToolKind>& chosen);

// Draws this frame's bar over the canvas area and acts on its clicks (a toolkit frame must be open).
void show_toolbar(WindowFrame wf, UiContext& ctx, UiRect canvas);

// The toolbar as a region named "Tools" for navigation and screen readers, then the toolbar itself.
void toolbar_region(WindowFrame wf, UiContext& ctx, UiRect canvas);

// The text of a toast: one white label at 12 points wrapped at the screen's width − 64, kept within
// 120…480. Gives the wrap width used.
float toast_wrap_width(float screen_width);
void toast_text(std::string_view message, UiRect screen);

}  // namespace zelto::shell
