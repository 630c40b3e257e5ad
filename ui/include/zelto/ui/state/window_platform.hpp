#pragma once
// What the shell asks of the platform's native windows. Window 0 is the main window; every other id is
// a secondary window the shell declared this frame. The program implements it over its windowing
// loop; without one, the shell keeps every document as a tab of the one window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/window_ids.hpp"

namespace zelto::shell {

struct UiState;

// A secondary native window as declared for one frame.
struct NativeWindowDesc {
    std::string title;
    std::optional<UiVec2> position;  // top-left corner of the native window, points
    UiVec2 inner_size{1280, 800};    // content area, points
    UiVec2 min_inner_size{800, 500};
    bool drop_files = true;
    // 0 the system frame, 1 no system decorations (the program draws its edges), 2 content under a
    // hidden system title bar.
    std::uint8_t title_bar_style = 0;
};

class WindowPlatform {
public:
    virtual ~WindowPlatform() = default;
    // All windows live inside one native window (files then open as tabs).
    virtual bool single_native_window() const { return false; }
    // A screen reader is being served for the window: files then open as tabs of the main window.
    virtual bool screen_reader_active() const { return false; }
    // Keeps the secondary window `id` open for this frame, creating it when new; a window not
    // declared in a frame closes.
    virtual void declare(ShellWindowId id, const NativeWindowDesc& desc) = 0;
    virtual void repaint(ShellWindowId id) = 0;
    virtual void focus(ShellWindowId id) = 0;
    virtual bool has_focus(ShellWindowId id) const = 0;
    // Screen rectangles in points: the native window with its frame, and its content area.
    virtual std::optional<UiRect> outer_rect(ShellWindowId id) const = 0;
    virtual std::optional<UiRect> inner_rect(ShellWindowId id) const = 0;
    // The part of the screen window `id` stands on that windows may cover (without the desktop's panels),
    // points; none when the platform can't tell.
    virtual std::optional<UiRect> work_area(ShellWindowId) const { return std::nullopt; }
    // The user asked to close the window during this frame; cancelling keeps it open.
    virtual bool close_requested(ShellWindowId id) const = 0;
    virtual void cancel_close(ShellWindowId id) = 0;
    virtual bool maximized(ShellWindowId id) const = 0;
    virtual bool fullscreen(ShellWindowId id) const = 0;
    virtual void set_fullscreen(ShellWindowId id, bool on) = 0;
    // The main (root) window: closing it for good, moving and sizing it.
    virtual void close_root() = 0;
    virtual void move_root(UiVec2 top_left) = 0;
    virtual void resize_root(UiVec2 inner_size) = 0;
    // A failure was caught inside a window's frame: the program logs it and writes the recovery
    // copies at once.
    virtual void panic_reported(UiState& ui, std::string_view message) = 0;
};

}  // namespace zelto::shell
