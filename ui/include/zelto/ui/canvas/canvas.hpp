#pragma once
// The canvas: the central area of the main window that shows the current page as the render worker's
// image and turns pointer input into view changes (wheel and pinch zoom, scrolling, panning, the zoom
// tool) or into pointer events for the canvas tools, after the overlays that own controls on the canvas
// had their chance.
#include <optional>

#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/ui/canvas/hooks.hpp"
#include "zelto/ui/host/event.hpp"
#include "zelto/ui/state/canvas.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// Screen points per wheel step when the wheel scrolls, and the zoom factor of one step with Ctrl held.
inline constexpr float kCanvasWheelStep = 50;
inline constexpr float kCanvasWheelZoom = 1.1f;

// One frame's input as the canvas reads it.
struct CanvasInput {
    std::optional<UiVec2> pointer;
    bool shift = false, alt = false, command = false, ctrl = false;
    bool space_held = false;
    bool z_held = false;
    UiVec2 scroll;           // points; positive moves the content right and down
    float zoom_factor = 1;   // the pinch's factor, or Ctrl + wheel's
    bool any_pressed = false;  // a press of any button this frame
    bool primary_pressed = false;
    bool primary_double_pressed = false;  // that press was the second of a double click
    bool primary_released = false;
    bool primary_down = false;
    bool middle_down = false;
    bool any_down = false;
    bool secondary_clicked = false;
    bool long_touch = false;
    std::optional<float> force;  // newest touch or pen force above 0 this frame
    std::optional<UiVec2> press_at;  // where this frame's first primary or middle press happened
    bool keyboard_busy = false;
};

// Wheel steps and the first press of a frame from the window's event list, in the order they came: each
// wheel step zooms when Ctrl (or Command) was held at that moment (the newest key event before it says
// so; else the step's own modifiers), so a Ctrl let go in the same batch as its wheel step still zooms.
struct CanvasEventInput {
    bool wheel_seen = false;
    UiVec2 scroll;
    float zoom_factor = 1;
    std::optional<UiVec2> press_at;
};
CanvasEventInput canvas_event_input(const std::vector<UiEvent>& events);

// The whole canvas for one frame in the toolkit's available area of the current window.
void canvas_show(WindowFrame wf, UiContext& ctx, RenderWorkerHandle& worker,
                 const CanvasHooks& hooks = canvas_hooks_default());

// The canvas area of the main layout: starts this window's render worker when it has none, lends it to
// `canvas_show` for the frame and puts it back.
void canvas_area_show(WindowFrame wf, UiContext& ctx, const CanvasHooks& hooks = canvas_hooks_default());
// Starts this window's render worker when it has none; it wakes the window through the host.
void canvas_worker_ensure(WindowFrame wf);

// The pointer routing of one frame (view changes, zoom tool, pan, overlays, context click, tool events).
// True when an overlay took the pointer.
bool canvas_route_pointer(WindowFrame wf, UiContext& ctx, const CanvasInput& in, bool hovered, UiRect rect,
                          const CanvasHooks& hooks);
// Space pan armed: Space held and the keyboard not busy.
void canvas_arm_space_pan(CanvasUiState& canvas, const CanvasInput& in);
// Keeps the named tab's view size (a window's own) equal to the canvas; a view still at its initial
// 1200 × 800 is fitted to its page once (a tab is fitted only once, even if a resize brings its view
// back to that size).
void canvas_fit_view_size(Engine& engine, TabId tab, CanvasUiState& canvas, float width, float height);
// Chooses the cursor, shows it and records it (none when the canvas is not hovered).
void canvas_cursor_step(WindowFrame wf, UiContext& ctx, const CanvasInput& in, bool hovered, bool overlay_took,
                        const CanvasHooks& hooks);
// The zoom-area rectangle while a zoom drag is open (wider or taller than 4 points).
void canvas_zoom_rect_draw(const CanvasUiState& canvas, std::optional<UiVec2> pointer);

}  // namespace zelto::shell
