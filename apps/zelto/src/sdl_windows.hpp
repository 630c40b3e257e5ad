#pragma once
// The program's native windows: the main (root) SDL window and one SDL window per secondary window the
// shell declares, each with its own toolkit context. All share one OpenGL context, one font atlas and
// one renderer; events reach the window their SDL id names; each window keeps its own repaint debt and
// deadline. A secondary window is created after the main window's frame declared it, and destroyed
// after a main frame in which it was not declared.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/ui/host/frame_memory.hpp"
#include "zelto/ui/host/kept_frame.hpp"
#include "zelto/ui/state/window_platform.hpp"

struct ImGuiContext;

namespace zelto {

class A11yBridge;

class SdlWindows final : public shell::WindowPlatform {
public:
    struct Native {
        ShellWindowId id = 0;
        SDL_Window* sdl = nullptr;
        SystemWindowId sdl_id = 0;
        ImGuiContext* imgui = nullptr;
        int frames_owed = 2;  // the toolkit settles a new window over two frames
        double wake_at = INFINITY;
        bool declared = false;
        bool close_asked = false;
        // Where its frame was asked to stand, checked over its first frames: the window manager may
        // have put the client area there instead.
        std::optional<UiVec2> place;
        int place_checks = 0;
        std::string title;
        UiFrameMemory frame;
        UiKeptFrame kept;
    };

    // `wake_main(delay)` asks the main window for a frame, from any thread.
    SdlWindows(SDL_Window* root, void* gl, ImGuiContext* root_imgui, std::function<void(double)> wake_main,
               const A11yBridge* a11y, bool root_frameless);
    ~SdlWindows() override;
    SdlWindows(const SdlWindows&) = delete;
    SdlWindows& operator=(const SdlWindows&) = delete;

    // shell::WindowPlatform
    bool screen_reader_active() const override;
    void declare(ShellWindowId id, const shell::NativeWindowDesc& desc) override;
    void repaint(ShellWindowId id) override;
    void focus(ShellWindowId id) override;
    bool has_focus(ShellWindowId id) const override;
    std::optional<UiRect> outer_rect(ShellWindowId id) const override;
    std::optional<UiRect> inner_rect(ShellWindowId id) const override;
    std::optional<UiRect> work_area(ShellWindowId id) const override;
    bool close_requested(ShellWindowId id) const override;
    void cancel_close(ShellWindowId id) override;
    bool maximized(ShellWindowId id) const override;
    bool fullscreen(ShellWindowId id) const override;
    void set_fullscreen(ShellWindowId id, bool on) override;
    void close_root() override {}
    void move_root(UiVec2 top_left) override;
    void resize_root(UiVec2 inner_size) override;
    void panic_reported(shell::UiState& ui, std::string_view message) override;

    // The loop's side.
    // Before the main window's frame: every window waits to be declared again.
    void begin_declarations();
    // After it: new windows are made, windows not declared are closed (their SDL ids are returned). The
    // root context is current again afterwards.
    std::vector<std::uint32_t> end_declarations();
    Native* by_sdl_id(SystemWindowId sdl_id);
    Native* by_id(ShellWindowId id);
    const std::vector<std::unique_ptr<Native>>& natives() const { return natives_; }
    // A close request of the main window (the platform's quit or its close button).
    void ask_main_close() { main_close_asked_ = true; }
    // The requests of a frame are answered in that frame: the next frame starts without them.
    void frame_done(ShellWindowId id);
    // A failure caught in a window's frame: the program's log line and recovery copies.
    std::function<void(shell::UiState&, std::string_view)> on_panic;

private:
    SDL_Window* window_of(ShellWindowId id) const;
    void create(ShellWindowId id, const shell::NativeWindowDesc& desc);
    void destroy(Native& n);
    void settle_place(Native& n);

    SDL_Window* root_;
    void* gl_;
    ImGuiContext* root_imgui_;
    std::function<void(double)> wake_main_;
    const A11yBridge* a11y_;
    bool main_close_asked_ = false;
    std::vector<std::unique_ptr<Native>> natives_;
    std::map<std::uint64_t, shell::NativeWindowDesc> to_create_;
};

// SDL's hit test for a frameless window: the eight resize bands, none while maximized or fullscreen.
SDL_HitTestResult sdl_window_edge_hit(SDL_Window* window, const SDL_Point* point, void* data);

}  // namespace zelto
