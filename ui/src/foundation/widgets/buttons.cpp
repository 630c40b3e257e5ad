/*
 * Immediate-mode buttons, checkboxes, radios, disclosure rows and section headers. A widget gets
 * its rectangle from the layout or the caller, passes it to interact for hover, click and focus,
 * describes itself to accessibility under the same id, and then paints itself. Checked, selected
 * and expanded states are passed in and never stored: a click is only reported, and the caller
 * must change the state and pass it in on the next frame.
 */
#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>
#include <string>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "a11y/role.hpp"
#include "host/headings.hpp"
#include "zelto/ui/widgets/buttons.hpp"

namespace zelto {

using namespace widget;

UiResult ui_text_button(UiContext& ctx, std::string_view label, bool primary, bool enabled) {
    const Tokens t = tokens(ctx);
    const float w = text_width(label, kTextSize);
    // Leaves 12 points on either side of the centred label, so one 50 wide gives a button of 74.
    const UiRect rect = alloc(w + 24, 24);
    // A disabled button still goes through interact, which supplies the id used below, but asks
    // for neither clicks nor focus.
    UiResult r = interact(ctx, auto_id(ctx, "text_button"), rect, {enabled, false, enabled}, enabled);
    // Two spaces part a label from its shortcut text; the description names them apart.
    ui_a11y_button(ctx, r.id, rect, label);
    if (!enabled) ui_a11y_disabled(ctx, r.id, rect);
    UiColor bg, fg;
    if (primary) {
        bg = !enabled ? dim(t.accent) : r.hovered ? t.accent_hover : t.accent;
        fg = enabled ? kWhite : dim(kWhite);
    } else {
        // The default colour serves as no background, so a resting secondary button shows just its
        // outline and label.
        bg = enabled && r.hovered ? t.hover_bg : UiColor{};
        fg = enabled ? t.text : dim(t.text);
    }
    fill(rect, bg, 5);
    if (!primary) outline(rect, t.border_strong, 5);
    text_centred(rect, label, kTextSize, fg);
    return r;
}

namespace {

// Shared by the plain and toggle icon buttons. The rectangle is given by the caller, so nothing is
// reserved in the layout here.
bool icon_button_at(UiContext& ctx, UiId id, UiRect rect, Icon i, std::string_view tooltip, bool on) {
    const Tokens t = tokens(ctx);
    // ImGui's clip rectangle bounds hit testing as well as drawing. Passing true intersects it
    // with the current clip, so a partly scrolled-out button does not gain area outside its
    // container.
    ImGui::PushClipRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), true);
    UiResult r = interact(ctx, id, rect, {true, false, true});
    ImGui::PopClipRect();
    ui_hover_text_labelled(ctx, r, tooltip);
    // The selected background wins over hover, so a button that is on looks the same under the
    // pointer.
    if (on) fill(rect, t.selected_bg, 5);
    else if (r.hovered) fill(rect, t.hover_bg, 5);
    // In a 24-point button the inset of 5 leaves a 14-point icon.
    icon(inset(rect, 5), i, on ? t.link : t.icon);
    return r.clicked;
}

}  // namespace

bool ui_icon_button_at(UiContext& ctx, UiId id, UiRect rect, Icon i, std::string_view tooltip) {
    return icon_button_at(ctx, id, rect, i, tooltip, false);
}

bool ui_icon_toggle_at(UiContext& ctx, UiId id, UiRect rect, Icon i, std::string_view tooltip, bool on) {
    const bool clicked = icon_button_at(ctx, id, rect, i, tooltip, on);
    // Uses the same id as the button itself, so the on state is attached to that control and not
    // to a second one.
    ui_a11y_toggle_button(ctx, id, rect, tooltip, on);
    return clicked;
}

bool ui_flat_icon_button(UiContext& ctx, Icon i, std::string_view tooltip) {
    const UiRect rect = alloc(24, 24);
    // The id is made from the parent and the tooltip, so buttons under one parent need different
    // tooltips to be told apart.
    return ui_icon_button_at(ctx, ui_id("icon_button", parent_id(), tooltip), rect, i, tooltip);
}

namespace {

// With drawn false the label still reaches accessibility and the row keeps its size; just the
// visible text is left out, for callers that show the name elsewhere.
bool checkbox(UiContext& ctx, bool checked, std::string_view label, bool drawn) {
    const Tokens t = tokens(ctx);
    const UiRect rect = alloc(std::min(available_width(), 200.0f), 24);
    UiResult r = interact(ctx, auto_id(ctx, "checkbox"), rect, {true, false, true});
    if (r.has_focus && !label.empty()) ui_a11y_focus_label(ctx, label);
    ui_a11y_checkbox(ctx, r.id, rect, label, checked);
    const float cy = (rect.y0 + rect.y1) / 2;
    // A 14-point box centred on the row: with the row at y 100 to 124, cy is 112 and the box runs
    // from 105 to 119. The label at 22 then starts 8 points after it.
    const UiRect box{rect.x0, cy - 7, rect.x0 + 14, cy + 7};
    if (checked) {
        fill(box, t.accent, 3);
        icon(inset(box, 1.5f), Icon::Check, kWhite);
    } else {
        outline(box, t.border_strong, 3);
    }
    if (drawn) text_mid(rect, rect.x0 + 22, label, kTextSize, t.text);
    return r.clicked;
}

}  // namespace

bool ui_checkbox(UiContext& ctx, bool checked, std::string_view label) { return checkbox(ctx, checked, label, true); }

bool ui_checkbox_named(UiContext& ctx, bool checked, std::string_view name) { return checkbox(ctx, checked, name, false); }

// Knows nothing of its group: the caller passes selected for one option and clears the others
// after a click.
bool ui_radio(UiContext& ctx, bool selected, std::string_view label) {
    const Tokens t = tokens(ctx);
    const UiRect rect = alloc(std::min(available_width(), 240.0f), 24);
    UiResult r = interact(ctx, auto_id(ctx, "radio"), rect, {true, false, true});
    if (r.has_focus && !label.empty()) ui_a11y_focus_label(ctx, label);
    ui_a11y_radio(ctx, r.id, rect, label, selected);
    const ImVec2 c(rect.x0 + 7, (rect.y0 + rect.y1) / 2);
    if (selected) {
        painter()->AddCircleFilled(c, 7, col(t.accent), 32);
        painter()->AddCircleFilled(c, 2.5f, col(kWhite), 16);
    } else {
        // The toolkit strokes at radius − 0.5; ask for 7 to get the 6.5 ring.
        painter()->AddCircle(c, 7, col(r.hovered ? t.accent : t.border_strong), 32, 1);
    }
    text_mid(rect, rect.x0 + 22, label, kTextSize, t.text);
    return r.clicked;
}

bool ui_disclosure_button(UiContext& ctx, std::string_view label, bool expanded) {
    const Tokens t = tokens(ctx);
    // The label starts at 18, after a 10-point chevron centred at 8, which leaves 4 points free at
    // the right.
    const UiRect rect = alloc(text_width(label, kTextSize) + 22, 24);
    UiResult r = interact(ctx, auto_id(ctx, "disclosure"), rect, {true, false, true});
    if (r.has_focus && !label.empty()) ui_a11y_focus_label(ctx, label);
    ui_a11y_expand_button(ctx, r.id, rect, label, expanded);
    if (r.hovered) fill(rect, t.hover_bg, 4);
    const float cy = (rect.y0 + rect.y1) / 2;
    icon(square_at(rect.x0 + 8, cy, 10), expanded ? Icon::Chevron : Icon::ChevronRight, t.icon_secondary);
    text_mid(rect, rect.x0 + 18, label, kTextSize, t.text_secondary);
    return r.clicked;
}

// Returns the index of the button clicked in this frame, or nothing; the title itself takes focus
// but no clicks.
std::optional<std::size_t> ui_section_header(UiContext& ctx, std::string_view title,
                                             std::span<const std::pair<Icon, std::string_view>> buttons, bool muted) {
    const Tokens t = tokens(ctx);
    const UiRect rect = alloc(available_width(), 40);
    // A focus stop of its own: Tab reaches it, and the arrow keys go on from it to the next heading.
    const UiResult heading = interact(ctx, auto_id(ctx, "section_header"), rect, Sense{false, false, true});
    ui_heading_mark(ctx, heading.id);
    ui_a11y_node(ctx, heading.id, rect, A11yRole::Heading, title);
    // The semibold face is loaded by the font set-up; until then the regular face stands in.
    text_mid(rect, rect.x0 + 16, title, kTextSize, muted ? t.text_secondary : t.text);
    std::optional<std::size_t> hit;
    const float cy = (rect.y0 + rect.y1) / 2;
    const std::size_t n = buttons.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Places buttons from the right edge while keeping their order. With two buttons and x1 at
        // 300, the first spans 244 to 268 and the second 268 to 292, leaving a margin of 8.
        const float right = rect.x1 - 8 - 24 * static_cast<float>(n - 1 - i);
        const UiRect sq{right - 24, cy - 12, right, cy + 12};
        // Mixing the index into the parent id separates buttons of one header, even if they share
        // an icon and tooltip.
        const UiId id = ui_id("hdr", parent_id() ^ i, title);
        if (ui_icon_button_at(ctx, id, sq, buttons[i].first, buttons[i].second)) hit = i;
    }
    return hit;
}

}  // namespace zelto
