/*
 * Keeps each window's input and state between the platform's reports and the interface's frames.
 * Pushed input gathers in the `incoming` fields until ui_frame_begin hands it to the frame, so
 * events arriving later wait for the next one. Widgets are recorded as they are added, and at the
 * next frame's start that list becomes the previous one, from which ui_widget_info answers.
 */
#include "zelto/ui/host/context.hpp"

#include <cmath>

#include "zelto/base/internal_error.hpp"
#include "a11y/node.hpp"

namespace zelto {

UiWindowFrame::UiWindowFrame() : a11y(A11yTree{}) {}
namespace {

std::size_t button_index(UiButton b) { return static_cast<std::size_t>(b); }

constexpr float kClickSlop = 6;  // points a press may travel and still end in a click

}  // namespace

UiStore& ui_store(UiContext& ctx) { return ctx.store(); }

void UiContext::off_thread() { throw InternalError("the interface context was used off the interface thread"); }

// Makes no record for an unknown window, but returns null.
UiWindowFrame* UiContext::find_window(std::uint32_t id) {
    check_thread();
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

// The current window's record is kept, since ui_widget_add and others still reach it through
// current().
void UiContext::forget_window(std::uint32_t id) {
    check_thread();
    if (id != current_) windows_.erase(id);
}

void ui_frame_begin(UiContext& ctx, std::uint32_t window, double time, bool a11y) {
    ctx.set_current_window(window);
    UiWindowFrame& w = ctx.window(window);
    // A moved-from list has no promised content, hence the clear that follows.
    w.events = std::move(w.incoming);
    w.incoming.clear();
    w.pointer_delta = w.incoming_delta;
    w.incoming_delta = {};
    // Stays empty when no raw motion came, which differs from motion that summed to zero.
    w.raw_motion = w.incoming_raw;
    w.incoming_raw.reset();
    w.close_requested = w.incoming_close;
    w.incoming_close = false;
    w.time = time;
    w.prev_widgets = std::move(w.widgets);
    w.widgets.clear();
    w.focus_move = UiFocusMove::none;
    w.a11y_active = a11y;
    // Cleared even when accessibility is off, so that no nodes of an earlier frame remain.
    w.a11y->clear();
    w.ime_area.reset();
    w.ime_cursor.reset();
}

void ui_push_event(UiContext& ctx, std::uint32_t window, UiEvent ev) {
    UiWindowFrame& w = ctx.window(window);
    switch (ev.kind) {
    case UiEventKind::key:
        w.held = ev.mods;
        break;
    case UiEventKind::pointer_moved:
        // The first known position has nothing to be measured from and adds no movement. Later
        // moves add up: from x 10 to 13 to 18 gives 8.
        if (w.pointer) {
            w.incoming_delta.x += ev.pos.x - w.pointer->x;
            w.incoming_delta.y += ev.pos.y - w.pointer->y;
        }
        w.pointer = ev.pos;
        break;
    // With a press at (10, 10), a release at (13, 14) is 5 points away and keeps its clicks; one
    // at (18, 10) is 8 away and loses them.
    case UiEventKind::pointer_button:
        // A release ends a click only near its press; farther away the press was a drag.
        if (!ev.pressed && ev.clicks > 0 && w.press_pos &&
            std::hypot(ev.pos.x - w.press_pos->x, ev.pos.y - w.press_pos->y) > kClickSlop)
            ev.clicks = 0;
        w.buttons_down[button_index(ev.button)] = ev.pressed;
        w.pointer = ev.pos;
        if (ev.pressed) w.press_pos = ev.pos;
        w.held = ev.mods;
        break;
    default:
        break;
    }
    // Command+C, X and V also ask to copy, cut and paste; the key press stays in the list.
    std::optional<UiEventKind> clip;
    // Decided before the event is moved into the list, as its key can't be relied on afterwards.
    // Alt or Shift held as well rules the shortcut out.
    if (ev.kind == UiEventKind::key && ev.pressed && ev.mods.command && !ev.mods.alt && !ev.mods.shift) {
        if (ev.key == "C") clip = UiEventKind::copy;
        else if (ev.key == "X") clip = UiEventKind::cut;
        else if (ev.key == "V") clip = UiEventKind::paste;
    }
    w.incoming.push_back(std::move(ev));
    if (clip) {
        // `ev` has been moved from, so the modifiers come from `held`, which the key case above
        // has just set.
        UiEvent c;
        c.kind = *clip;
        c.mods = w.held;
        w.incoming.push_back(std::move(c));
    }
}

void ui_push_raw_motion(UiContext& ctx, std::uint32_t window, UiVec2 delta) {
    UiWindowFrame& w = ctx.window(window);
    UiVec2 sum = w.incoming_raw.value_or(UiVec2{});
    w.incoming_raw = UiVec2{sum.x + delta.x, sum.y + delta.y};
}

// Repeated requests before a frame begins count as one.
void ui_push_close_request(UiContext& ctx, std::uint32_t window) {
    ctx.window(window).incoming_close = true;
}

void ui_window_state_set(UiContext& ctx, std::uint32_t window, bool maximized, bool fullscreen, bool focused,
                         UiRect screen, float pixels_per_point) {
    UiWindowFrame& w = ctx.window(window);
    w.maximized = maximized;
    w.fullscreen = fullscreen;
    w.focused = focused;
    w.screen = screen;
    // Zero, a negative number and NaN all fail the test and become 1.
    w.pixels_per_point = pixels_per_point > 0 ? pixels_per_point : 1;
}

void ui_widget_add(UiContext& ctx, const UiWidget& widget) {
    ctx.current().widgets.push_back(widget);
}

// Reads the previous frame's list, so it can answer before the widget is added again in this one.
std::optional<UiWidget> ui_widget_info(UiContext& ctx, UiId id) {
    UiWindowFrame* w = ctx.find_window(ctx.current_window());
    if (!w) return std::nullopt;
    for (const UiWidget& x : w->prev_widgets)
        if (x.id == id) return x;
    return std::nullopt;
}

// Empty until the widget is added in this frame; if it was added more than once, the last
// rectangle counts.
std::optional<UiRect> ui_widget_rect_now(UiContext& ctx, UiId id) {
    UiWindowFrame* w = ctx.find_window(ctx.current_window());
    if (!w) return std::nullopt;
    std::optional<UiRect> r;
    for (const UiWidget& x : w->widgets)
        if (x.id == id) r = x.rect;
    return r;
}

void ui_area_set(UiContext& ctx, UiId id, UiRect rect) {
    ctx.current().areas[id] = rect;
}

}  // namespace zelto
