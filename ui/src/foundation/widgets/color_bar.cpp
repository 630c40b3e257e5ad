/*
 * Turns pointer and arrow-key input into values from 0 to 1 for a bar and a two-axis area, and
 * draws the knob rings and a preset row with a delete button. For both sliders, interact reads the
 * input, then moves decides whether the pointer sets the value; failing that, the end of a drag
 * and then the arrow keys are looked at. The value is not stored here: it comes from the caller
 * each frame and goes back with a BarDrag state.
 */
#include "zelto/ui/host/context.hpp"
#include "widgets/color_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto {

using namespace widget;

namespace {

constexpr UiColor kKnobShade{0, 0, 0, 80};

// Infinities and NaN become 0, so even +infinity gives 0 and not 1.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The result is cut to the current clip rectangle, because interact also registers it with the
// host and it should not reach past what is visible.
UiRect grown_in_clip(UiRect r, float d) {
    UiRect g{r.x0 - d, r.y0 - d, r.x1 + d, r.y1 + d};
    const ImVec2 c0 = ImGui::GetWindowDrawList()->GetClipRectMin();
    const ImVec2 c1 = ImGui::GetWindowDrawList()->GetClipRectMax();
    g.x0 = std::max(g.x0, c0.x);
    g.y0 = std::max(g.y0, c0.y);
    g.x1 = std::min(g.x1, c1.x);
    g.y1 = std::min(g.y1, c1.y);
    return g;
}

// With p = 150, lo = 100 and hi = 300 this gives 0.25; an empty or reversed range gives 0 instead
// of dividing by zero.
float fraction(float p, float lo, float hi) { return hi > lo ? unit((p - lo) / (hi - lo)) : 0.0f; }

// Whether the pointer moves the value this frame, and whether that ends the edit.
std::optional<bool> moves(const UiResult& r) {
    const bool known = ImGui::IsMousePosValid();
    if (!known) return std::nullopt;
    // The click is tested before the drag, so a click ends the edit at once.
    if (r.clicked) return true;
    if (r.dragged || r.drag_started) return false;
    return std::nullopt;
}

// The arrow keys pressed this frame on the focused control: each moves 1 % of the way (10 % with Shift),
// right and down positive.
UiVec2 arrow_steps(UiContext& ctx, const UiResult& r) {
    UiVec2 d{0, 0};
    // Without focus the keys are left unconsumed for other controls. With it, each loop drains its
    // key, so two Shift+ArrowRight presses in one frame add 0.2.
    if (!r.has_focus) return d;
    const std::uint32_t window = ctx.current_window();
    const float step = ctx.current().held.shift ? 0.1f : 0.01f;
    // Loose: with Shift held or not.
    while (ui_consume_key(ctx, "ArrowLeft", window)) d.x -= step;
    while (ui_consume_key(ctx, "ArrowRight", window)) d.x += step;
    while (ui_consume_key(ctx, "ArrowUp", window)) d.y -= step;
    while (ui_consume_key(ctx, "ArrowDown", window)) d.y += step;
    return d;
}

}  // namespace

std::pair<BarDrag, float> ui_color_bar_handle(UiContext& ctx, UiRect bar, float value, UiId id, std::string_view name) {
    const UiResult r = interact(ctx, id, grown_in_clip(bar, 4), {true, true, true});
    const double percent = std::round(unit(value) * 100);
    ui_a11y_slider(ctx, r.id, bar, name, percent, 0, 100, ui_number_text(percent) + " %");
    const float h = (bar.y1 - bar.y0) / 2;
    std::pair<BarDrag, float> out{BarDrag::Idle, value};
    if (const auto finished = moves(r)) {
        out.second = fraction(ImGui::GetIO().MousePos.x, bar.x0, bar.x1);
        out.first = *finished ? BarDrag::Finished : BarDrag::Dragging;
    } else if (r.drag_stopped) {
        // The value stays the one passed in, so the caller has to feed back what it got while
        // Dragging or the knob falls back on release.
        out.first = BarDrag::Finished;
    } else if (const UiVec2 d = arrow_steps(ctx, r); d.x != 0 || d.y != 0) {
        // Left and down lower the value, right and up raise it; each press is a step of its own.
        out = {BarDrag::Finished, unit(value + d.x - d.y)};
    }
    // Drawn from the new value, so the knob follows the pointer in the same frame. A bar 12 high
    // gives radius 7, one point past its edge.
    ui_color_knob({bar.x0 + unit(out.second) * (bar.x1 - bar.x0), (bar.y0 + bar.y1) / 2}, h + 1);
    return out;
}

// Paints nothing itself. On Idle, x and y are 0 and carry no position, so read them only after
// checking the state.
AreaDrag ui_color_area(UiContext& ctx, UiRect area, UiId id, std::string_view name, std::string_view value_text,
                       std::optional<UiVec2> point) {
    const UiResult r = interact(ctx, id, area, {true, true, point.has_value()});
    ui_a11y_slider(ctx, r.id, area, name, std::nullopt, 0, 0, value_text);
    AreaDrag out;
    if (const auto finished = moves(r)) {
        const ImVec2 p = ImGui::GetIO().MousePos;
        out = {*finished ? BarDrag::Finished : BarDrag::Dragging, fraction(p.x, area.x0, area.x1),
               fraction(p.y, area.y0, area.y1)};
    } else if (r.drag_stopped) {
        out.state = BarDrag::Finished;
        // Unlike the bar, the area has no incoming value to return here, so it samples the pointer
        // once more at release.
        const ImVec2 p = ImGui::GetIO().MousePos;
        out.x = fraction(p.x, area.x0, area.x1);
        out.y = fraction(p.y, area.y0, area.y1);
    } else if (point) {
        if (const UiVec2 d = arrow_steps(ctx, r); d.x != 0 || d.y != 0)
            out = {BarDrag::Finished, unit(point->x + d.x), unit(point->y + d.y)};
    }
    return out;
}

void ui_color_knob(UiVec2 c, float r) {
    ImDrawList* d = painter();
    d->AddCircle(iv(c), r, col(kWhite), 0, 2);
    d->AddCircle(iv(c), r + 1, col(kKnobShade), 0, 1);
}

std::optional<PresetRowAction> ui_preset_row(UiContext& ctx, const std::string& name) {
    const UiRect row = alloc(std::max(available_width(), 180.0f), 26);
    const float cy = (row.y0 + row.y1) / 2;
    const UiRect del = square_at(row.x1 - 14, cy, 20);
    // Both ids come from the name, so rows shown together need distinct names.
    const UiResult body = interact(ctx, ui_id("cp_preset_row", name), row, {true, false, false});
    // Registered after the row, the button is checked first: its click never reaches the row.
    const UiResult button = interact(ctx, ui_id("cp_preset_del", name), del, {true, false, false});
    ui_hover_text(button, ui_tr_text("Delete preset"));
    const Tokens t = tokens(ctx);
    const bool hot = body.hovered || button.hovered;
    if (hot) {
        fill(row, kAccent, 5);
        icon(inset(del, 4), Icon::Close, kWhite);
    }
    text_mid(row, row.x0 + 8, name, 11.5f, hot ? kWhite : t.text);
    // The button lies inside the row, so a click reported by the row still counts as a delete when
    // the pointer is over the button; this test must stay before the Apply one.
    if (button.clicked || (body.clicked && contains(del, {ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y})))
        return PresetRowAction{PresetRowAction::Kind::Delete, name};
    if (body.clicked) return PresetRowAction{PresetRowAction::Kind::Apply, name};
    return std::nullopt;
}

}  // namespace zelto
