#pragma once
// The interface's host context: one per process, beside the GUI toolkit's context. It keeps, per window,
// the list of this frame's input events (the source of truth for the input queries), the widgets laid out
// in this and the previous frame, the areas, keyboard focus, the accessibility node tree and the
// platform output; for the whole program, the typed state store, the style and the interface fonts; and the
// bookkeeping the widgets keep for one frame. Only the interface thread touches it: there is no lock, and
// every access checks the thread (another one is an internal error).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "zelto/base/optional_box.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/event.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/host/style.hpp"
#include "zelto/ui/host/widget_record.hpp"
#include "zelto/ui/host/window_ids.hpp"

struct ImGuiContext;
struct ImGuiWindow;

namespace zelto {

// One window's frame: input, focus, widgets, areas, accessibility tree and platform output.
struct A11yTree;

struct UiWindowFrame {
    UiWindowFrame();  // with an empty accessibility tree
    std::vector<UiEvent> incoming;  // arrived since the frame began
    std::vector<UiEvent> events;    // this frame's input
    UiVec2 incoming_delta;          // pointer movement since the frame began
    std::optional<UiVec2> incoming_raw;
    bool incoming_close = false;
    // Pointer and keyboard state now.
    bool buttons_down[5] = {};
    std::optional<UiVec2> pointer;
    std::optional<UiVec2> press_pos;
    UiVec2 pointer_delta;
    std::optional<UiVec2> raw_motion;  // physical pixels, summed over the frame
    float pixels_per_point = 1;
    UiRect screen;
    UiMods held;
    double time = 0;
    // Window state as the platform reports it.
    bool maximized = false;
    bool fullscreen = false;
    bool focused = false;
    bool close_requested = false;
    // Keyboard focus and the pending focus move of this frame.
    UiId focus = 0;
    UiFocusMove focus_move = UiFocusMove::none;
    std::vector<UiWidget> widgets;       // this frame, in the order added
    std::vector<UiWidget> prev_widgets;  // the previous frame
    std::unordered_map<UiId, UiRect> areas;
    std::optional<std::string> open_popup;  // one open popup per window, by id text
    UiVec2 open_popup_pos;
    // Accessibility: built only while an assistive technology asked for a tree.
    bool a11y_active = false;
    // Always filled; boxed, so only the files that read the tree compile a11y/node.hpp.
    OptionalBox<A11yTree> a11y;
    // Platform output: where text is being typed.
    std::optional<UiRect> ime_area;
    std::optional<UiRect> ime_cursor;
};

// What the widgets keep for the frame being laid out; the counters start afresh every frame.
struct UiFrameScratch {
    int popup_depth = 0;  // popups open around the widget being laid out
    // Layout-order counters of the automatic widget ids, per toolkit window, for one context and frame.
    ImGuiContext* ids_context = nullptr;
    int ids_frame = -1;
    std::unordered_map<std::uint32_t, std::uint64_t> next_ids;
    std::vector<ImGuiWindow*> dialogs_drawn;  // the dialog windows drawn in this frame
};

class UiContext {
public:
    explicit UiContext(ImGuiContext* imgui = nullptr) : imgui_(imgui) {}
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    // The toolkit context whose key state consumed presses are hidden from; none in pure tests.
    ImGuiContext* imgui() const { return checked(imgui_); }
    void set_imgui(ImGuiContext* c) { checked(imgui_) = c; }

    UiStore& store() { return checked(store_); }
    const UiStore& store() const { return checked(store_); }
    UiStyle& style() { return checked(style_); }
    UiFonts& fonts() { return checked(fonts_); }
    UiFrameScratch& scratch() { return checked(scratch_); }

    // The window being drawn; every query reads it. Created on first use.
    UiWindowFrame& window(SystemWindowId id) { return checked(windows_)[id]; }
    UiWindowFrame* find_window(SystemWindowId id);
    // A closed window's record goes with it (the one being drawn stays: its frame still reads it).
    void forget_window(SystemWindowId id);
    std::uint32_t current_window() const { return checked(current_); }
    UiWindowFrame& current() { return checked(windows_)[current_]; }
    void set_current_window(SystemWindowId id) { checked(current_) = id; }

    // Throws an internal error unless called on the thread that made the context.
    void check_thread() const {
        if (std::this_thread::get_id() != owner_) [[unlikely]]
            off_thread();
    }

private:
    template <class T>
    T& checked(T& member) const {
        check_thread();
        return member;
    }
    template <class T>
    const T& checked(const T& member) const {
        check_thread();
        return member;
    }
    [[noreturn]] static void off_thread();

    std::thread::id owner_ = std::this_thread::get_id();
    ImGuiContext* imgui_;
    UiStore store_;
    UiStyle style_;
    UiFonts fonts_;
    UiFrameScratch scratch_;
    std::unordered_map<std::uint32_t, UiWindowFrame> windows_;
    std::uint32_t current_ = 0;
};

// Frame bookkeeping of one window, called by the host around the window's frame:
// begin makes the events that arrived since the last frame this frame's input, moves this frame's widgets
// to the previous frame and empties the accessibility tree; `a11y` says whether a tree is wanted now.
void ui_frame_begin(UiContext& ctx, SystemWindowId window, double time, bool a11y);
// Adds an event to the window's incoming list, keeping the pointer, button and modifier state: a
// Command+C, X or V press is followed by a copy, cut or paste event.
void ui_push_event(UiContext& ctx, SystemWindowId window, UiEvent event);
// Raw mouse motion in physical pixels; a close request; the window state the platform reports.
void ui_push_raw_motion(UiContext& ctx, SystemWindowId window, UiVec2 delta);
void ui_push_close_request(UiContext& ctx, SystemWindowId window);
void ui_window_state_set(UiContext& ctx, SystemWindowId window, bool maximized, bool fullscreen, bool focused,
                         UiRect screen, float pixels_per_point);
// Records a widget laid out in this frame of the current window.
void ui_widget_add(UiContext& ctx, const UiWidget& widget);
// A widget of the previous frame of the current window; its rectangle as added so far in this frame.
std::optional<UiWidget> ui_widget_info(UiContext& ctx, UiId id);
std::optional<UiRect> ui_widget_rect_now(UiContext& ctx, UiId id);
// Records where an area (popup, floating window) lies in the current window.
void ui_area_set(UiContext& ctx, UiId id, UiRect rect);

}  // namespace zelto
