#include "zelto/ui/canvas/canvas.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "canvas/draw/cursor.hpp"
#include "canvas/image.hpp"
#include "zelto/ui/host/pinch.hpp"
#include "canvas/region.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/state.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto::shell {

namespace {

// How far a double click's second press may drift before it is a drag (the toolkit's drag distance).
constexpr float kDoubleClickDrift = 6.0f;
constexpr UiColor kZoomRectFill{1, 15, 26, 26};

bool inside(UiRect r, UiVec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

void bump(DocTab& tab) { ++tab.revision; }

// The vector edit hover highlight goes when the pointer leaves the canvas.
void clear_vector_hover(WindowFrame wf) {
    DocTab* tab = wf.tab();
    if (!tab || !tab->vector_edit) return;
    wf.app.engine.clear_vector_hover();
    bump(*tab);
}

void zoom_drag_close(WindowFrame wf, const CanvasInput& in, UiVec2 pointer) {
    CanvasUiState& c = wf.win.canvas;
    c.zoom_drag_active = false;
    const float x0 = std::min(c.zoom_drag_start.x, pointer.x), x1 = std::max(c.zoom_drag_start.x, pointer.x);
    const float y0 = std::min(c.zoom_drag_start.y, pointer.y), y1 = std::max(c.zoom_drag_start.y, pointer.y);
    Json args = Json::object();
    if (x1 - x0 > 4 && y1 - y0 > 4) {
        const auto [px0, py0] = screen_to_page(wf, x0, y0);
        const auto [px1, py1] = screen_to_page(wf, x1, y1);
        args["x"] = finite_or_null(px0);
        args["y"] = finite_or_null(py0);
        args["width"] = finite_or_null(px1 - px0);
        args["height"] = finite_or_null(py1 - py0);
    } else {
        const auto [px, py] = screen_to_page(wf, pointer.x, pointer.y);
        args["x"] = finite_or_null(px);
        args["y"] = finite_or_null(py);
        args["out"] = in.alt;
    }
    shell_run_command(wf, "view.zoomAt", args);
}

void pan_move(WindowFrame wf, UiVec2 pointer) {
    CanvasUiState& c = wf.win.canvas;
    DocTab* tab = wf.tab();
    if (!tab) return;
    const double z = std::max(tab->viewport.zoom, 1e-6);
    tab->viewport.cx = c.pan_start_centre.first - double(pointer.x - c.pan_start_pointer.x) / z;
    tab->viewport.cy = c.pan_start_centre.second - double(pointer.y - c.pan_start_pointer.y) / z;
    bump(*tab);
}

PointerEvent pointer_event(WindowFrame wf, const CanvasInput& in, UiVec2 pointer, PointerKind kind) {
    const CanvasUiState& c = wf.win.canvas;
    PointerEvent ev;
    ev.pressure = c.pressure;
    const auto [px, py] = screen_to_page(wf, pointer.x, pointer.y);
    ev.x = px;
    ev.y = py;
    ev.screen_x = pointer.x;
    ev.screen_y = pointer.y;
    const DocTab* tab = wf.tab();
    ev.zoom = tab ? tab->viewport.zoom : 1;
    ev.shift = in.shift;
    ev.alt = in.alt;
    ev.command = in.command;
    ev.ctrl = in.ctrl;
    ev.kind = kind;
    return ev;
}

void send_to_tools(WindowFrame wf, const CanvasHooks& hooks, const PointerEvent& ev) {
    if (!hooks.tool_pointer) return;
    // On the window's own document, whatever tab the engine has current.
    const CmdStatus r = hooks.tool_pointer(wf.app.engine, wf.tab_id(), ev);
    if (!r) set_status(wf.app, cmd_error_fmt(r.error()));
}

// The first part of the routing: wheel and pinch, the zoom tool, the pan. True when the frame's routing
// ends there.
bool route_view(WindowFrame wf, const CanvasInput& in, bool hovered, UiVec2 pointer) {
    CanvasUiState& c = wf.win.canvas;
    WindowUi& w = wf.win;
    if (hovered) {
        if (in.any_pressed) {
            w.canvas.select_area.reset();
            w.layers->keyboard_focus = false;
        }
        if (std::abs(in.zoom_factor - 1) > 1e-4f) {
            if (DocTab* tab = wf.tab()) {
                const auto [px, py] = screen_to_page(wf, pointer.x, pointer.y);
                engine_viewport_zoom_at(tab->viewport, tab->viewport.zoom * double(in.zoom_factor), px, py);
                bump(*tab);
            }
        } else if (in.scroll.x != 0 || in.scroll.y != 0) {
            const UiVec2 d = in.shift && in.scroll.x == 0 ? UiVec2{in.scroll.y, 0} : in.scroll;
            if (DocTab* tab = wf.tab()) {
                if (std::isfinite(d.x) && std::isfinite(d.y)) {
                    const double z = std::max(tab->viewport.zoom, 1e-6);
                    tab->viewport.cx -= double(d.x) / z;
                    tab->viewport.cy -= double(d.y) / z;
                }
                bump(*tab);
            }
        }
    }

    if (in.keyboard_busy || in.ctrl) c.zoom_tool_mode = ZoomToolMode::off;
    else if (in.z_held) c.zoom_tool_mode = in.alt ? ZoomToolMode::out : ZoomToolMode::in;
    else c.zoom_tool_mode = ZoomToolMode::off;
    const bool mode_on = c.zoom_tool_mode != ZoomToolMode::off;
    if (mode_on && !c.zoom_drag_active && in.primary_pressed && hovered) {
        c.zoom_drag_active = true;
        c.zoom_drag_start = in.press_at.value_or(pointer);
    }
    if (c.zoom_drag_active && !in.primary_down) {
        zoom_drag_close(wf, in, pointer);
        return true;  // the frame that closes the drag does nothing else
    }
    if (mode_on || c.zoom_drag_active) return true;

    const bool wants_pan = in.middle_down || (c.space_pan_armed && in.primary_down);
    if (wants_pan && (hovered || c.pan_active)) {
        if (!c.pan_active) {
            c.pan_active = true;
            // From the press itself: motion that came in the same batch already moves the view.
            c.pan_start_pointer = in.press_at.value_or(pointer);
            if (const DocTab* tab = wf.tab()) c.pan_start_centre = {tab->viewport.cx, tab->viewport.cy};
        }
        pan_move(wf, pointer);
        return true;
    }
    if (c.pan_active) {
        // Space or the middle button let go first: the pan follows whichever button is still down.
        pan_move(wf, pointer);
        if (!in.middle_down && !in.primary_down) c.pan_active = false;
        return true;
    }
    return false;
}

}  // namespace

void canvas_arm_space_pan(CanvasUiState& canvas, const CanvasInput& in) {
    canvas.space_pan_armed = in.space_held && !in.keyboard_busy;
}

bool canvas_route_pointer(WindowFrame wf, UiContext& ctx, const CanvasInput& in, bool hovered, UiRect rect,
                          const CanvasHooks& hooks) {
    CanvasUiState& c = wf.win.canvas;
    if (!in.pointer) return false;
    const UiVec2 pointer = *in.pointer;
    // A gesture begun on the canvas follows the pointer out of it, so that its release is never lost.
    const bool gesture_open = c.canvas_press || c.pan_active || c.zoom_drag_active;
    if (!inside(rect, pointer) && !gesture_open) {
        if (!c.canvas_press && c.hover_sent) {
            c.hover_sent = false;
            clear_vector_hover(wf);
        }
        return false;
    }

    if (route_view(wf, in, hovered, pointer)) return false;

    if (!c.canvas_press) {
        const bool pin_held = hooks.comment_pin_pressed && hooks.comment_pin_pressed(wf);
        if ((hovered || pin_held) && hooks.comment_pins_pointer && hooks.comment_pins_pointer(wf, ctx, pointer))
            return true;
        if (hovered && hooks.guides_pointer && hooks.guides_pointer(wf, ctx, pointer)) return true;
        if (hovered && hooks.handles_pointer && hooks.handles_pointer(wf, ctx, pointer)) return true;
    }

    // Only over the canvas: a secondary click on a window floating above it is that window's.
    if (hovered && (in.long_touch || in.secondary_clicked)) {
        if (hooks.context_click) hooks.context_click(wf, ctx, pointer, in.ctrl);
        return false;
    }

    if (in.primary_released && c.canvas_press && c.double_click_press) {
        // The second click's release is the double click: no release event follows it.
        send_to_tools(wf, hooks, pointer_event(wf, in, pointer, PointerKind::DoubleClick));
        c.canvas_press = false;
        c.double_click_press = false;
        return false;
    }

    PointerKind kind;
    if (hovered && in.primary_pressed) {
        c.canvas_press = true;
        c.double_click_press = in.primary_double_pressed;
        c.double_click_at = pointer;
        wf.win.menus.context_menu.reset();
        wf.win.menus.open_flyout.reset();
        ui_focus_clear(ctx);
        kind = PointerKind::Press;
    } else if (in.primary_released && c.canvas_press) {
        c.canvas_press = false;
        c.double_click_press = false;
        kind = PointerKind::Release;
    } else if (in.primary_down && c.canvas_press) {
        if (c.double_click_press &&
            std::hypot(pointer.x - c.double_click_at.x, pointer.y - c.double_click_at.y) > kDoubleClickDrift)
            c.double_click_press = false;
        kind = PointerKind::Move;
    } else if (hovered) {
        c.hover_sent = true;
        kind = PointerKind::Hover;
    } else {
        if (c.hover_sent) {
            c.hover_sent = false;
            clear_vector_hover(wf);
        }
        c.last_pointer_page.reset();
        return false;
    }
    if (in.force) c.pressure = std::min(*in.force, 1.0f);
    // A press is where the button went down, even when motion came in the same batch.
    const UiVec2 at = kind == PointerKind::Press ? in.press_at.value_or(pointer) : pointer;
    const PointerEvent ev = pointer_event(wf, in, at, kind);
    if (kind == PointerKind::Release) c.pressure.reset();
    c.last_pointer_page = std::pair{ev.x, ev.y};
    send_to_tools(wf, hooks, ev);
    shell_apply_effects(wf);
    return false;
}

void canvas_fit_view_size(Engine& engine, TabId tab_id, CanvasUiState& canvas, float width, float height) {
    DocTab* tab = engine.tab_by_id(tab_id);
    if (!tab) return;
    Viewport& vp = tab->viewport;
    if (std::abs(vp.vw - double(width)) <= 0.5 && std::abs(vp.vh - double(height)) <= 0.5) return;
    const bool initial = vp.vw == 1200 && vp.vh == 800;
    vp.vw = width;
    vp.vh = height;
    if (initial && canvas.fitted_tabs.insert(tab->id).second) engine_tab_fit_page(*tab);
}

void canvas_cursor_step(WindowFrame wf, UiContext& ctx, const CanvasInput& in, bool hovered, bool overlay_took,
                        const CanvasHooks& hooks) {
    CanvasUiState& c = wf.win.canvas;
    c.cursor_code = kCursorKindNone;
    wf.win.canvas.cursor = kCursorKindNone;
    if (!hovered || !in.pointer || overlay_took) return;
    const ToolCursor hint = hooks.tool_cursor_hint ? hooks.tool_cursor_hint(wf.app.engine) : ToolCursor{};
    const std::uint64_t code = canvas_cursor_choose(c.pan_active || c.space_pan_armed, in.any_down, c.zoom_tool_mode, hint);
    if (hooks.cursor_show) hooks.cursor_show(ctx, code, *in.pointer);
    c.cursor_code = code;
    wf.win.canvas.cursor = cursor_code_kind(code);
}

void canvas_zoom_rect_draw(const CanvasUiState& canvas, std::optional<UiVec2> pointer) {
    if (!canvas.zoom_drag_active || !pointer) return;
    const UiVec2 a = canvas.zoom_drag_start, b = *pointer;
    const ImVec2 lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
    if (hi.x - lo.x <= 4 && hi.y - lo.y <= 4) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(lo, hi, ui_color_to_toolkit(kZoomRectFill));
    draw->AddRect(lo, hi, ui_color_to_toolkit(kAccent), 0, 0, 1);
}

CanvasEventInput canvas_event_input(const std::vector<UiEvent>& events) {
    CanvasEventInput out;
    std::optional<UiMods> held;  // as the newest key event left them
    for (const UiEvent& e : events) {
        if (e.kind == UiEventKind::key) {
            held = e.mods;
        } else if (e.kind == UiEventKind::wheel) {
            out.wheel_seen = true;
            const UiMods m = held.value_or(e.mods);
            if (m.ctrl || m.command) {
                out.zoom_factor *= std::pow(kCanvasWheelZoom, e.pos.y);
            } else {
                out.scroll.x += e.pos.x * kCanvasWheelStep;
                out.scroll.y += e.pos.y * kCanvasWheelStep;
            }
        } else if (e.kind == UiEventKind::pointer_button && e.pressed && !out.press_at &&
                   (e.button == UiButton::primary || e.button == UiButton::middle)) {
            out.press_at = e.pos;
        }
    }
    return out;
}

namespace {

// This frame's input from the toolkit (pointer, buttons, keys, wheel) and the host context (pen force,
// keyboard focus).
CanvasInput read_input(WindowFrame wf, UiContext& ctx) {
    const ImGuiIO& io = ImGui::GetIO();
    CanvasInput in;
    if (ImGui::IsMousePosValid()) in.pointer = UiVec2{io.MousePos.x, io.MousePos.y};
    in.shift = io.KeyShift;
    in.alt = io.KeyAlt;
    in.ctrl = io.KeyCtrl;
    in.command = io.KeyCtrl;
    const auto key_down = [](ImGuiKey key) {
        const int index = ImGui::GetKeyIndex(key);
        return index >= 0 && ImGui::IsKeyDown(index);
    };
    in.space_held = key_down(ImGuiKey_Space);
    in.z_held = key_down(ImGuiKey_Z);
    if (io.KeyCtrl) {
        if (io.MouseWheel != 0) in.zoom_factor = std::pow(kCanvasWheelZoom, io.MouseWheel);
    } else {
        in.scroll = UiVec2{io.MouseWheelH * kCanvasWheelStep, io.MouseWheel * kCanvasWheelStep};
    }
    for (int b = 0; b < 3; ++b) {
        in.any_pressed |= ImGui::IsMouseClicked(b);
        in.any_down |= ImGui::IsMouseDown(b);
    }
    in.primary_pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    in.primary_double_pressed = in.primary_pressed && ImGui::GetMouseClickedCount(ImGuiMouseButton_Left) == 2;
    in.primary_released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    in.primary_down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    in.middle_down = ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    // A secondary click: released where it was pressed, not dragged.
    in.secondary_clicked = ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
                           io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] <= 6.0f * 6.0f;
    // The window's own event list keeps each event's place in the batch; the toolkit sums a frame's wheel
    // under the modifiers held at its end. Headless frames without host events keep the toolkit's values.
    CanvasEventInput host;
    if (const UiWindowFrame* w = ctx.find_window(ctx.current_window())) host = canvas_event_input(w->events);
    if (host.wheel_seen) {
        in.scroll = host.scroll;
        in.zoom_factor = host.zoom_factor;
    }
    // A pinch going on gives the zoom factor; like the wheel's, it zooms about the pointer.
    if (const auto pinch = canvas_pinch_of(canvas_pinch_take(ctx, ctx.current_window())))
        in.zoom_factor = pinch->factor;
    in.press_at = host.press_at;
    in.force = ui_pen_pressure(ctx);
    const DocTab* tab = wf.tab();
    const UiId focused = ui_focused_widget(ctx);
    in.keyboard_busy = (tab && tab->text_edit) || (focused != 0 && focused != ui_a11y_focus_get(ctx)) ||
                       io.WantTextInput;
    return in;
}

// Vector edit mode as a reader follows it on the canvas: the mode, the point the keyboard is on (the
// one Tab reached, else the only one selected) and how many points are selected.
std::optional<std::string> vector_edit_description(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->vector_edit || !tab->document) return std::nullopt;
    const VectorEditSession& s = *tab->vector_edit;
    const Node* n = doc_node(*tab->document, s.node);
    const VectorKind* v = n ? n->as<VectorKind>() : nullptr;
    const std::size_t count = v ? v->network.vertices.size() : 0;
    std::string out(ui_tr_text("Vector edit mode"));
    std::optional<std::uint64_t> at;
    const ToolOverlay& o = wf.app.engine.tools().overlay;
    if (o.vector_hover && o.vector_hover_on == s.node)
        if (const auto* h = std::get_if<VectorHoverVertex>(&*o.vector_hover)) at = h->index;
    if (!at && s.selected_vertices.size() == 1) at = s.selected_vertices.front();
    if (at && *at < count)
        out += ", " + ui_tr_fmt("point {n} of {count}", {{"n", *at + 1}, {"count", count}});
    out += ", " + ui_tr_plural("{n} points selected", s.selected_vertices.size());
    return out;
}

// Entering and leaving the mode is told once, when the window's document changes mode.
void announce_vector_mode(UiContext& ctx, bool editing) {
    bool& was = ctx.store().get_or_create<bool>(ui_id("vector_mode_told", ctx.current_window()));
    if (was == editing) return;
    was = editing;
    ui_a11y_announce(editing ? ui_tr_text("Vector edit mode") : ui_tr_text("Vector edit mode left"));
}

}  // namespace

void canvas_show(WindowFrame wf, UiContext& ctx, RenderWorkerHandle& worker, const CanvasHooks& hooks) {
    UiState& ui = wf.app;
    CanvasUiState& c = wf.win.canvas;
    const ImGuiIO& io = ImGui::GetIO();

    // The canvas rect, first thing: every conversion and overlay reads it.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const UiRect rect{pos.x, pos.y, pos.x + std::max(avail.x, 0.0f), pos.y + std::max(avail.y, 0.0f)};
    wf.win.canvas.canvas_rect = rect;
    const float ppp = std::isfinite(io.DisplayFramebufferScale.x) && io.DisplayFramebufferScale.x > 0
                          ? io.DisplayFramebufferScale.x
                          : 1.0f;

    // One widget that senses clicks and drags and can take the keyboard.
    ImGui::InvisibleButton("canvas", ImVec2(std::max(rect.width(), 1.0f), std::max(rect.height(), 1.0f)),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    const bool hovered = ImGui::IsItemHovered();
    const UiId widget = ui_toolkit_item_id();
    UiWidget info;
    info.id = widget;
    info.layer = UiLayer{UiOrder::background, ui_toolkit_window_id()};
    info.rect = rect;
    info.click = info.drag = info.focusable = true;
    ui_widget_add(ctx, info);
    std::optional<A11yBox> box;
    if (const auto& a = wf.win.canvas.select_area) box = A11yBox{a->x0, a->y0, a->x1, a->y1};
    const std::function<std::string()> summary = [&] {
        if (auto vector = vector_edit_description(wf)) return std::move(*vector);
        return hooks.a11y_description ? hooks.a11y_description(wf) : std::string();
    };
    {
        const DocTab* shown = wf.tab();
        announce_vector_mode(ctx, shown && shown->vector_edit);
    }
    canvas_region_record(wf.extra.regions_recording, ctx, widget, rect, ui_has_focus_id(ctx, widget), box, summary);
    // A text layer being edited is followed as a text field holding the keyboard: the caret's line is
    // its value, so a reader hears what is typed.
    if (const DocTab* edited = wf.tab(); edited && edited->text_edit && edited->document)
        if (const Node* n = doc_node(*edited->document, edited->text_edit->node))
            if (const auto* text = n->as<TextData>()) {
                const UiId field = ui_id_child(widget, "text_edit");
                ui_a11y_text_input(ctx, field, rect, n->name.empty() ? ui_tr_text("Text") : std::string_view(n->name),
                                   ui_a11y_line_at(text->characters, edited->text_edit->caret));
                ui_a11y_focus_stand_in(ctx, widget, field);
            }

    // The view follows the canvas's size.
    canvas_fit_view_size(ui.engine, wf.tab_id(), c, rect.width(), rect.height());

    // 4 to 7. The prototype connection drag first, then this frame's input and the routing.
    const CanvasInput in = read_input(wf, ctx);
    bool overlay_took = false;
    const bool proto_used = hooks.proto_canvas_drag && hooks.proto_canvas_drag(wf, ctx, hovered);
    if (!proto_used) {
        canvas_arm_space_pan(c, in);
        if (hooks.import_dropped_files) hooks.import_dropped_files(wf, ctx, rect);
        overlay_took = canvas_route_pointer(wf, ctx, in, hovered, rect, hooks);
    }

    // Passes after the pointer handling.
    if (hooks.live_canvas_pass) hooks.live_canvas_pass(wf, ctx);
    if (hooks.ime_preview_refresh) hooks.ime_preview_refresh(wf);

    // The request for this view, the newest finished image, and the image under everything.
    if (const DocTab* tab = wf.tab()) {
        std::shared_ptr<const Document> doc = hooks.ime_preview_doc ? hooks.ime_preview_doc(wf) : nullptr;
        const CanvasImageSize size = canvas_image_size(tab->viewport, rect, ppp);
        if (auto key = canvas_render_key(ui.engine, wf.tab_id(), size, std::move(doc))) {
            const std::uint32_t limit = hooks.texture_limit ? hooks.texture_limit() : kUiTextureSideMax;
            canvas_image_request(c, worker, *key, size, canvas_request_side_max(limit));
        }
    }
    canvas_image_receive(wf, worker, hooks);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    canvas_image_draw(wf, ctx, draw, rect);

    // The canvas overlays; the frame-title areas they drew are what the tools hit-test.
    if (hooks.overlays)
        if (std::optional<std::vector<LabelArea>> areas = hooks.overlays(wf, ctx, rect))
            ui.engine.set_label_areas(std::move(*areas));

    // The zoom rectangle, then the other layers, each above the one before.
    canvas_zoom_rect_draw(c, in.pointer);
    for (const CanvasDrawHook* layer : {&hooks.dev_overlays, &hooks.handles_paint, &hooks.paint_comment_pins,
                                        &hooks.live_peer_text_overlay, &hooks.live_overlays,
                                        &hooks.show_comment_popups, &hooks.banners, &hooks.dev_focus_bar})
        if (*layer) (*layer)(wf, ctx, rect);

    // The cursor.
    canvas_cursor_step(wf, ctx, in, hovered, overlay_took, hooks);
}

void canvas_worker_ensure(WindowFrame wf) {
    UiState& ui = wf.app;
    if (wf.win.canvas.render_worker) return;
    RenderWorkerConfig config;
    if (ui.host) config.wake = ui.host->repaint_waker();
    ShellHost* host = ui.host.get();
    config.log_error = [host](std::string_view line) {
        if (host) host->log_warning("zelto_ui::render_worker", line);
    };
    config.failures = ui.worker_failures;
    wf.win.canvas.render_worker = render_worker_handle(std::move(config));
}

void canvas_area_show(WindowFrame wf, UiContext& ctx, const CanvasHooks& hooks) {
    canvas_worker_ensure(wf);
    RenderWorkerHandle worker = std::move(*wf.win.canvas.render_worker);
    wf.win.canvas.render_worker.reset();
    canvas_show(wf, ctx, worker, hooks);
    wf.win.canvas.render_worker = std::move(worker);
}

}  // namespace zelto::shell
