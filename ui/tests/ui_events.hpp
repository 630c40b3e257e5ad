/*
 * Builds input events from a default UiEvent by setting the fields that belong to the event's
 * kind, then queues a test's events on window 1 and begins its frame. Nothing here ends that
 * frame.
 */
#pragma once
// Small builders of input events for the host context's tests.
#include <string>

#include "zelto/ui/context.hpp"

namespace zelto::test {

inline UiMods mods(bool ctrl = false, bool shift = false, bool alt = false) {
    UiMods m;
    m.ctrl = ctrl;
    // Ctrl sets command too, so a shortcut that looks at either flag sees the same key press.
    m.command = ctrl;
    m.shift = shift;
    m.alt = alt;
    return m;
}

inline UiEvent key(std::string name, UiMods m = {}, bool pressed = true, std::string physical = {}) {
    UiEvent e;
    e.kind = UiEventKind::key;
    e.key = std::move(name);
    e.physical = std::move(physical);
    e.pressed = pressed;
    e.mods = m;
    return e;
}

inline UiEvent button(UiButton b, bool pressed, UiVec2 at, std::uint8_t clicks = 0) {
    UiEvent e;
    e.kind = UiEventKind::pointer_button;
    e.button = b;
    e.pressed = pressed;
    e.pos = at;
    e.clicks = clicks;
    return e;
}

inline UiEvent moved(UiVec2 at) {
    UiEvent e;
    e.kind = UiEventKind::pointer_moved;
    e.pos = at;
    return e;
}

inline UiEvent touch(std::optional<float> force) {
    UiEvent e;
    e.kind = UiEventKind::touch;
    e.force = force;
    return e;
}

// Pushes the events into window 1 and begins its frame.
template <class... E>
void frame(UiContext& ctx, E... events) {
    (ui_push_event(ctx, 1, std::move(events)), ...);
    // The fold above pushes from left to right, so events arrive in argument order, and all are
    // queued before the frame begins.
    ui_frame_begin(ctx, 1, 0, false);
}

}  // namespace zelto::test
