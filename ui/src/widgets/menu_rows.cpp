/*
 * Draws menu rows and reports clicks on them. Both public item functions go through menu_row,
 * which measures, allocates, handles input, describes the row for accessibility and then paints
 * it. The checkable variant differs in its prefixed text and its extra accessibility state.
 */
#include <cmath>
#include <string>

#include "widgets/common.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto {

using namespace widget;

namespace {

struct Row {
    UiResult r;
    bool hot = false;
};

// `shown` is the painted text and a11y_label the spoken name; they differ for checkable rows,
// whose painted text carries a mark or padding.
Row menu_row(UiContext& ctx, std::string_view shown, std::string_view shortcut, std::string_view a11y_label,
             A11yCheck check) {
    const Tokens t = tokens(ctx);
    const float lw = shown.empty() ? 0 : text_width(shown, kMenuLabelSize);
    std::string sc;
    if (!shortcut.empty()) sc = format_shortcut(shortcut, ui_shortcut_style() == ShortcutStyle::word);
    const float sw = sc.empty() ? 0 : text_width(sc, kTextSize);
    // The row fills the available width but grows when label and shortcut need more.
    const float w = std::max(available_width(), ui_menu_row_width(lw, sw, !shortcut.empty()));
    const UiRect rect = alloc(w, kMenuRowHeight);
    Row row;
    row.r = interact(ctx, auto_id("menu_item"), rect, {true, false, true});
    if (row.r.has_focus && !a11y_label.empty()) ui_a11y_focus_label(ctx, a11y_label);
    ui_a11y_menu_item(ctx, row.r.id, rect, shown, A11yCheck::not_checkable, shortcut);
    if (row.r.has_focus) ui_a11y_focus_id(ctx, row.r.id);
    // Keyboard focus highlights a row just as the pointer does.
    row.hot = row.r.hovered || row.r.has_focus;
    if (row.hot) fill(rect, kMenuBlue, 5);
    const UiColor label_c = row.hot ? kWhite : t.text;
    const UiColor short_c = row.hot ? kWhite : t.text_secondary;
    if (lw > 0) text({rect.x0 + 8, (rect.y0 + rect.y1) / 2 - kMenuLabelSize / 2}, shown, kMenuLabelSize, label_c);
    if (sw > 0) text({rect.x1 - 8 - sw, (rect.y0 + rect.y1) / 2 - kTextSize / 2}, sc, kTextSize, short_c);
    // Describes a checkable row again under the same id, now with the plain label and its state.
    if (check != A11yCheck::not_checkable) ui_a11y_menu_item(ctx, row.r.id, rect, a11y_label, check, shortcut);
    return row;
}

}  // namespace

float ui_menu_row_width(float label_width, float shortcut_width, bool has_shortcut) {
    // With a shortcut, label 100 and shortcut 40 give 100 + 8 + 24 + 48 = 180; without one, label
    // 100 gives 116.
    const float s = std::max(shortcut_width + 8, 0.0f);
    return std::ceil(label_width + 8 + (has_shortcut ? 24 + s : 8));
}

bool ui_menu_item(UiContext& ctx, std::string_view label, std::string_view shortcut) {
    return menu_row(ctx, label, shortcut, label, A11yCheck::not_checkable).r.clicked;
}

bool ui_menu_item_check(UiContext& ctx, bool checked, std::string_view label, std::string_view shortcut) {
    // The four spaces keep unchecked labels roughly in line with checked ones.
    const std::string shown = (checked ? std::string("\xE2\x9C\x93 ") : std::string("    ")) + std::string(label);
    return menu_row(ctx, shown, shortcut, label, checked ? A11yCheck::checked : A11yCheck::unchecked).r.clicked;
}

}  // namespace zelto
