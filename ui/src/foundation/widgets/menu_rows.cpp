#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>
#include <string>
#include <string_view>

#include "widgets/common.hpp"
#include "widgets/popup_current.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto {

using namespace widget;

namespace {

constexpr float kCheckLead = 16;  // room for the tick before a checkable row's label
// A label that begins with a tick and a space: a list's mark of its current entry.
constexpr std::string_view kTickPrefix = "\u2713 ";

// A row's press, focus and accessibility node at its place.
UiMenuRow place_row(UiContext& ctx, UiId id, UiRect rect, const UiMenuRowItem& item, std::string_view focus_label) {
    const UiResult r = interact(ctx, id, rect, {true, false, true}, item.enabled);
    if (r.has_focus && !focus_label.empty()) ui_a11y_focus_label(ctx, focus_label);
    if (item.kind == UiMenuRowKind::submenu) ui_a11y_submenu_item(ctx, r.id, rect, item.label);
    else ui_a11y_menu_item(ctx, r.id, rect, item.label, item.check, item.shortcut);
    if (!item.enabled) ui_a11y_disabled(ctx, r.id, rect);
    if (r.has_focus) ui_a11y_focus_id(ctx, r.id);
    ui_popup_row_drawn(ctx, r.id, item.label, item.check == A11yCheck::checked || item.label.starts_with(kTickPrefix));
    return UiMenuRow{rect, r.id, r.clicked, r.hovered || r.has_focus};
}

// The row of the shared widgets' own menus: light, lit in the menu blue.
UiMenuRow menu_row(UiContext& ctx, std::string_view shown, std::string_view shortcut, A11yCheck check) {
    const Tokens t = tokens(ctx);
    // Checkable rows keep their labels in one column, ticked or not; the tick is an icon, as the
    // interface face has no glyph for it. So is the tick a label begins with, which a reader still
    // gets as part of the label.
    const bool tick_prefix = check == A11yCheck::not_checkable && shown.starts_with(kTickPrefix);
    const std::string_view drawn = tick_prefix ? shown.substr(kTickPrefix.size()) : shown;
    const float lead = check == A11yCheck::not_checkable && !tick_prefix ? 0.0f : kCheckLead;
    const float lw = shown.empty() ? 0 : text_width(drawn, kMenuLabelSize) + lead;
    std::string sc;
    if (!shortcut.empty()) sc = format_shortcut(shortcut, ui_shortcut_style() == ShortcutStyle::word);
    const float sw = sc.empty() ? 0 : text_width(sc, kTextSize);
    const float w = std::max(available_width(), ui_menu_row_width(lw, sw, !shortcut.empty()));
    UiMenuRowItem item;
    item.label = shown;
    item.shortcut = shortcut;
    item.check = check;
    const UiMenuRow row = place_row(ctx, auto_id(ctx, "menu_item"), alloc(w, kMenuRowHeight), item, shown);
    const UiRect rect = row.rect;
    if (row.lit) fill(rect, kMenuBlue, 5);
    const UiColor label_c = row.lit ? kWhite : t.text;
    const UiColor short_c = row.lit ? kWhite : t.text_secondary;
    const float mid = (rect.y0 + rect.y1) / 2;
    if (check == A11yCheck::checked || tick_prefix)
        icon({rect.x0 + 6, mid - 6, rect.x0 + 18, mid + 6}, Icon::Check, label_c);
    if (lw > 0) text({rect.x0 + 8 + lead, mid - kMenuLabelSize / 2}, drawn, kMenuLabelSize, label_c);
    if (sw > 0) text({rect.x1 - 8 - sw, (rect.y0 + rect.y1) / 2 - kTextSize / 2}, sc, kTextSize, short_c);
    return row;
}

}  // namespace

UiMenuRow ui_menu_row(UiContext& ctx, const UiMenuRowItem& item) {
    const UiRect rect = alloc(std::max({1.0f, available_width(), item.min_width}), item.height);
    return place_row(ctx, child_id("menu_row", 0, item.key), rect, item, item.label);
}

float ui_menu_row_width(float label_width, float shortcut_width, bool has_shortcut) {
    const float s = std::max(shortcut_width + 8, 0.0f);
    return std::ceil(label_width + 8 + (has_shortcut ? 24 + s : 8));
}

bool ui_menu_item(UiContext& ctx, std::string_view label, std::string_view shortcut) {
    return menu_row(ctx, label, shortcut, A11yCheck::not_checkable).clicked;
}

bool ui_menu_item_check(UiContext& ctx, bool checked, std::string_view label, std::string_view shortcut) {
    return menu_row(ctx, label, shortcut, checked ? A11yCheck::checked : A11yCheck::unchecked).clicked;
}

}  // namespace zelto
