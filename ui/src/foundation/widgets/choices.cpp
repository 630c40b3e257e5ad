/*
 * Draws controls for picking one of several values: a dropdown's closed face and segmented rows of
 * text or icons. They reserve a 24-point strip, run interact, describe the state to accessibility
 * and paint. The current choice belongs to the caller; the segmented rows return the clicked
 * index, while the dropdown returns its interaction result, from which the popup id is derived.
 */
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>
#include <string>

#include "widgets/common.hpp"
#include "widgets/popup_current.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto {

using namespace widget;

// Keeps the text clear of the lead drawn in ui_dropdown: the dot ends at 13 + 4.5 = 17.5 and the
// icon at 14 + 7 = 21, so text starts at 24 and 26.
float ui_dropdown_text_start(DropdownLead lead) {
    if (std::holds_alternative<DropdownDot>(lead)) return 24;
    if (std::holds_alternative<Icon>(lead)) return 26;
    return 8;
}

// Opens no popup itself. It asks whether the popup belonging to this result is open, so that the
// combo node can report it.
UiResult ui_dropdown(UiContext& ctx, std::string_view value, float width, DropdownLead lead, std::string_view name) {
    const Tokens t = tokens(ctx);
    const UiRect rect = alloc(width, 24);
    UiResult r = interact(ctx, auto_id(ctx, "dropdown"), rect, {true, false, true});
    ui_a11y_combo_node(ctx, r.id, rect, name, value, ui_popup_is_open(ctx, ui_popup_id(r)));
    ui_dropdown_value_set(ctx, r.id, value);
    fill(rect, t.field_bg, 5);
    if (r.hovered) outline(rect, t.border_hover, 5);
    const float cy = (rect.y0 + rect.y1) / 2;
    if (const auto* dot = std::get_if<DropdownDot>(&lead))
        painter()->AddCircleFilled(ImVec2(rect.x0 + 13, cy), 4.5f, col(dot->color), 24);
    else if (const auto* i = std::get_if<Icon>(&lead))
        icon(square_at(rect.x0 + 14, cy, 14), *i, t.icon_secondary);
    const float x = rect.x0 + ui_dropdown_text_start(lead);
    // The 20 points kept at the right hold the chevron, which spans 16 to 4 points from the edge.
    // A plain dropdown 120 wide leaves 120 - 8 - 20 = 92 for text.
    const std::string shown = ui_elide(value, rect.x1 - x - 20, kTextSize);
    if (!shown.empty()) text_mid(rect, x, shown, kTextSize, t.text);
    icon(square_at(rect.x1 - 10, cy, 12), Icon::Chevron, t.icon_secondary);
    // The full value is offered on hover just when it had to be shortened.
    if (shown != value) ui_hover_text(r, value);
    return r;
}

namespace {

// Raised wins over hovered; with neither, nothing is painted and the track shows through.
void segment_look(const Tokens& t, UiRect seg, bool raised, bool hovered) {
    if (raised) {
        fill(inset(seg, 2), t.panel_bg, 4);
        outline(inset(seg, 2), t.border, 4);
    } else if (hovered) {
        fill(inset(seg, 2), t.hover_bg, 4);
    }
}

}  // namespace

// A click on the segment already selected is reported too. A selected index past the end raises no
// segment.
std::optional<std::size_t> ui_segmented_text(UiContext& ctx, std::span<const std::string_view> labels,
                                             std::size_t selected) {
    const Tokens t = tokens(ctx);
    const std::size_t n = labels.size();
    // Rounding down keeps segment edges on whole steps: 200 points for 3 labels gives 66 each, a
    // track of 198. The lower bound of 1 avoids dividing by zero for an empty list, which then
    // returns nothing.
    const float c = std::floor(available_width() / static_cast<float>(std::max<std::size_t>(n, 1)));
    const UiRect track = alloc(static_cast<float>(n) * c, 24);
    fill(track, t.field_bg, 5);
    std::optional<std::size_t> hit;
    for (std::size_t i = 0; i < n; ++i) {
        const UiRect seg{track.x0 + static_cast<float>(i) * c, track.y0, track.x0 + static_cast<float>(i + 1) * c, track.y1};
        // The index goes into the id so that two equal labels remain separate controls.
        const UiResult r = interact(ctx, ui_id("seg", parent_id() ^ i, labels[i]), seg, {true, false, true});
        ui_a11y_toggle_button(ctx, r.id, seg, labels[i], i == selected);
        segment_look(t, seg, i == selected, r.hovered);
        const std::string shown = ui_elide(labels[i], c - 12, kTextSize);
        // The semibold face stands for the selected label once the font set-up loads it.
        text_centred(seg, shown, kTextSize, i == selected ? t.text : t.text_secondary);
        if (r.clicked) hit = i;
    }
    return hit;
}

// Segments have the fixed width w, whatever space is available. An empty selected leaves them all
// unraised, for example when no single choice applies.
std::optional<std::size_t> ui_segmented_icons(UiContext& ctx, std::span<const std::pair<Icon, std::string_view>> items,
                                              std::optional<std::size_t> selected, float w) {
    const Tokens t = tokens(ctx);
    const std::size_t n = items.size();
    const UiRect track = alloc(static_cast<float>(n) * w, 24);
    fill(track, t.field_bg, 5);
    std::optional<std::size_t> hit;
    for (std::size_t i = 0; i < n; ++i) {
        const UiRect seg{track.x0 + static_cast<float>(i) * w, track.y0, track.x0 + static_cast<float>(i + 1) * w, track.y1};
        const UiResult r = interact(ctx, ui_id("seg", parent_id() ^ i, items[i].second), seg, {true, false, true});
        // No text is drawn in these segments, so the name is given through the hover text and the
        // accessibility node.
        ui_hover_text(r, items[i].second);
        const bool on = selected && *selected == i;
        ui_a11y_toggle_button(ctx, r.id, seg, items[i].second, on);
        segment_look(t, seg, on, r.hovered);
        icon(square_at((seg.x0 + seg.x1) / 2, (seg.y0 + seg.y1) / 2, 14), items[i].first, on ? t.icon : t.icon_secondary);
        if (r.clicked) hit = i;
    }
    return hit;
}

}  // namespace zelto
