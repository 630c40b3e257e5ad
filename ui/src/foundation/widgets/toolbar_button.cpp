/*
 * Draws one toggle button into a rectangle the caller has already laid out and returns its pointer
 * and keyboard response. Only the part inside the window's clip reacts, while drawing, tooltip and
 * accessibility all work from the full rectangle.
 */
#include "widgets/toolbar_button.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/store.hpp"

namespace zelto {

using namespace widget;

namespace {

constexpr UiColor kSelectedFill = ui_rgb(0x0D99FF);
constexpr float kToolbarButtonRadius = 5, kIconInset = 7;

// The part of the rectangle inside the current clip (empty when none is).
UiRect clipped(UiRect r) {
    const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
    const UiRect c{std::max(r.x0, clip.Min.x), std::max(r.y0, clip.Min.y), std::min(r.x1, clip.Max.x),
                   std::min(r.y1, clip.Max.y)};
    // The far edges are held at or past the near ones, so a rectangle wholly outside gets zero
    // size instead of a negative one: x 50..60 against a clip ending at 40 gives 50..50.
    return {c.x0, c.y0, std::max(c.x0, c.x1), std::max(c.y0, c.y1)};
}

}  // namespace

UiResult ui_toolbar_button(UiContext& ctx, UiColor icon_color, UiColor hover_fill, UiRect rect, std::string_view key,
                           Icon i, bool selected, std::string_view tooltip) {
    const UiId id = ui_id_child(parent_id(), key);
    const bool enabled = (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) == 0;
    UiResult r = interact(ctx, id, clipped(rect), {true, false, true}, enabled);
    // Hit testing is done with the clipped rectangle; from here the tooltip and the caller see the
    // full one.
    r.rect = rect;
    ui_hover_text(r, tooltip);
    const auto [label, shortcut] = ui_a11y_split_label(tooltip);
    if (!label.empty() && r.has_focus) ui_a11y_focus_label(ctx, label);
    ui_a11y_toggle_button(ctx, id, rect, label, selected, shortcut);
    if (selected) fill(rect, kSelectedFill, kToolbarButtonRadius);
    else if (r.hovered) fill(rect, hover_fill, kToolbarButtonRadius);
    icon(inset(rect, kIconInset), i, selected ? kWhite : icon_color);
    return r;
}

}  // namespace zelto
