// The windowing loop: the main SDL2 window and the secondary ones, one OpenGL 3 context for all, and a
// Dear ImGui context per window over one font atlas.
#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>

#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "sdl_windows.hpp"
#include "zelto/base/path_text.hpp"
#include "zelto/app/command_line.hpp"
#include "zelto/app/gui_app.hpp"
#include "zelto/app/shell_host_adapter.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/frame_memory.hpp"
#include "zelto/ui/host/kept_frame.hpp"
#include "zelto/ui/host/sdl_start.hpp"
#include "zelto/ui/host/sdl_wait.hpp"
#include "zelto/ui/host/window_settle.hpp"
#include "zelto/ui/a11y/bridge.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/host/sdl_input.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
namespace {

double now_seconds() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

// The window icon, drawn rather than decoded: a rounded blue square with a white bar.
SDL_Surface* make_icon(std::vector<std::uint32_t>& pixels) {
    constexpr int n = 256;
    pixels.assign(n * n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = std::max({40.0 - x, x - 215.0, 0.0}), dy = std::max({40.0 - y, y - 215.0, 0.0});
            if (std::hypot(dx, dy) > 40.0) continue;  // rounded corners
            bool bar = y > 110 && y < 146 && x > 64 && x < 192;
            pixels[static_cast<std::size_t>(y * n + x)] = bar ? 0xFFFFFFFFu : 0xFF0D99FFu;  // ARGB
        }
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), n, n, 32, n * 4, SDL_PIXELFORMAT_ARGB8888);
}

// Without a display SDL falls back to a driver that draws nowhere, and the program would run unseen:
// such a driver is only taken when SDL_VIDEODRIVER asks for it.
bool has_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string_view d = driver;
    if (d != "offscreen" && d != "dummy" && d != "evdev") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::string_view(asked).find(d) != std::string_view::npos;
}

// The fonts a frame chose are installed between frames (the toolkit's atlas is locked inside one),
// and the GPU copy of the atlas is made again.
void install_pending_fonts(GuiApp& app, float pixels_per_point) {
    std::optional<shell::UiFontSet> set;
    if (UiBorrow ui(app); ui) set = std::exchange(ui->fonts_pending, std::nullopt);
    if (!set) {
        // Characters first seen this frame go into the built atlas; only its texture is made again.
        if (shell::ui_fonts_add_pending(app.ui_context()).texture_changed) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
            ui_texture_changed();
        }
        return;
    }
    if (!shell::ui_fonts_build(app.ui_context(), *ImGui::GetIO().Fonts, *set, pixels_per_point, text_font_db()))
        log_window()->warn("fonts: the interface fonts could not be built; the built-in font stays");
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    ui_texture_changed();
}

// This frame's accessibility tree of the window, handed to the screen-reader bridge.
void publish_a11y(A11yBridge& bridge, UiContext& ctx, SDL_Window* window, const std::string& title) {
    const std::uint32_t id = SDL_GetWindowID(window);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const bool focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    const UiId canvas = ui_a11y_focus_get(ctx), focus = ui_focused_widget(ctx);
    bridge.publish(a11y_publish(*ctx.window(id).a11y, id, title, UiRect{0, 0, float(w), float(h)}, focused, canvas, focus),
                   x, y);
}

// Lays out the toolkit's frame. A broken frame is logged and dropped (false); the next one starts clean.
bool render_toolkit_frame(UiFrameMemory& memory) {
    try {
        ImGui::Render();
    } catch (const std::exception& e) {
        log_window()->error("UI panic: {}", e.what());
        ImGui::ErrorCheckEndFrameRecover(nullptr);
        ui_frame_forget(memory);
        return false;
    }
    return true;
}

// Draws what the rendered frame changes into the window's kept pixels and copies them to the window (false:
// nothing to swap in, nothing changed or the window shows the copy already). Outside the changed box every
// command's clip keeps the pixels of earlier frames.
bool draw_toolkit_frame(UiFrameMemory& memory, UiKeptFrame& kept) {
    ImDrawData& data = *ImGui::GetDrawData();
    const int fw = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int fh = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (fw <= 0 || fh <= 0) return false;
    if (!kept.bind(fw, fh)) ui_frame_forget(memory);
    const std::optional<UiRect> box = ui_frame_changed_box(memory, data);
    if (!box) {
        UiKeptFrame::unbind();
        return false;
    }
    ui_frame_clip_to(data, *box);
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    const int x0 = static_cast<int>(std::lround((box->x0 - o.x) * s.x)), x1 = static_cast<int>(std::lround((box->x1 - o.x) * s.x));
    const int y0 = static_cast<int>(std::lround((box->y0 - o.y) * s.y)), y1 = static_cast<int>(std::lround((box->y1 - o.y) * s.y));
    glViewport(0, 0, fw, fh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, fh - y1, x1 - x0, y1 - y0);
    glClearColor(8 / 255.f, 8 / 255.f, 8 / 255.f, 180 / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    return kept.show(x0, fh - y1, x1, fh - y0);
}

// The window's kept pixels, as the last frame left them; none before a frame was drawn.
std::optional<ScreenshotImage> read_kept_frame(const UiKeptFrame& kept) {
    std::vector<std::uint8_t> pixels = kept.read();
    if (pixels.empty()) return std::nullopt;
    return screenshot_from_back_buffer(std::move(pixels), static_cast<std::uint32_t>(kept.width()),
                                       static_cast<std::uint32_t>(kept.height()));
}

}  // namespace

int run_window_loop(const WindowOptions& opts, std::unique_ptr<GuiApp> app) {
    if (!ui_sdl_start("zelto")) return 1;
    if (!has_display()) {
        std::fputs("zelto: can't open the window: no display (DISPLAY and WAYLAND_DISPLAY name none that answers; "
                   "SDL_VIDEODRIVER=offscreen runs without one)\n",
                   stderr);
        SDL_Quit();
        return 1;
    }
    // Gamepads are optional: a missing joystick subsystem must not stop the program.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!opts.decorated) flags |= SDL_WINDOW_BORDERLESS;
    // On a screen smaller than the window, fit it so its own title bar stays reachable.
    int width = opts.width, height = opts.height;
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        width = std::max(opts.min_width, std::min(width, usable.w));
        height = std::max(opts.min_height, std::min(height, usable.h));
    }
    SDL_Window* window = SDL_CreateWindow("Zelto", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        std::fprintf(stderr, "zelto: can't create the window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, opts.min_width, opts.min_height);
    std::vector<std::uint32_t> icon_pixels;
    if (SDL_Surface* icon = make_icon(icon_pixels)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_GLContext gl = ui_toolkit_start("zelto", window);
    if (!gl) {
        ui_sdl_stop(window, nullptr);
        return 1;
    }
    ImGui::StyleColorsLight();
    UiContext& ctx = app->ui_context();
    ctx.set_imgui(ImGui::GetCurrentContext());

    // Repaint requests from any thread: the wake event owes a frame; a delayed request sets a deadline,
    // and only when it brings the deadline nearer does a second event make the loop recompute its wait
    // (owing no frame, or every frame that asks for a later one would draw another at once).
    const Uint32 wake_event = SDL_RegisterEvents(2);
    const Uint32 deadline_event = wake_event + 1;
    auto wake_at = std::make_shared<std::atomic<double>>(INFINITY);
    auto repaint = [wake_event, deadline_event, wake_at](double delay) {
        SDL_Event e{};
        if (delay <= 0) {
            e.type = wake_event;
            SDL_PushEvent(&e);
            return;
        }
        const double at = now_seconds() + delay;
        double cur = wake_at->load();
        bool nearer = false;
        while (at < cur && !(nearer = wake_at->compare_exchange_weak(cur, at))) {}
        if (!nearer) return;
        e.type = deadline_event;
        SDL_PushEvent(&e);
    };
    auto repaint_now = [repaint] { repaint(0); };
    app->set_control_waker([deadline_event] {
        SDL_Event e{};
        e.type = deadline_event;
        SDL_PushEvent(&e);
    });
    // The render worker wakes the loop with the same event.
    if (UiBorrow ui(*app); ui)
        if (auto* host = dynamic_cast<HostShellAdapter*>(ui->host.get()))
            host->set_repaint_waker(shell::render_worker_sdl_waker(wake_event, SDL_GetWindowID(window)));
    auto set_title = [window](const std::string& t) { SDL_SetWindowTitle(window, t.c_str()); };
    ImGuiContext* const root_imgui = ImGui::GetCurrentContext();

    // The window's input and frame bookkeeping go by SDL's id of the window, as its events name it.
    const std::uint32_t main_id = SDL_GetWindowID(window);
    // Screen readers see the window while the desktop has assistive technologies enabled.
    std::unique_ptr<A11yBridge> a11y = a11y_bridge_start("Zelto", kVersionNumber);
    bool a11y_was_on = false;
    // The secondary windows, declared by the shell every main frame.
    auto windows = std::make_shared<SdlWindows>(window, gl, root_imgui, repaint, a11y.get(), !opts.decorated);
    windows->on_panic = [](shell::UiState& ui, std::string_view message) {
        if (log_window()->should_log(spdlog::level::err)) log_window()->error("UI panic: {}", message);
        if (HostServices* host = app_host_services(ui)) host->snapshot_now(ui.engine);
    };
    if (UiBorrow ui(*app); ui) ui->windows_platform = windows;

    int frames_owed = 2;  // ImGui settles layout over a couple of frames
    UiFrameMemory main_frame;
    auto main_kept = std::make_unique<UiKeptFrame>();
    // Each window's input waits for its frame, which takes it up to a button change: every press and
    // release reaches the toolkit in a frame of its own, at its own place.
    UiSdlInputQueue input;
    // Control requests' input joins each window's after the platform's, where its pointer last was.
    std::map<std::uint64_t, std::optional<std::pair<float, float>>> synthetic_pointer;
    bool running = true;
    // Physical pixels per point of the window, for the pointer positions the host context keeps.
    auto pixel_scale = [window] {
        int w = 0, dw = 0, h = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return w > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
    };
    // The SDL window an event names; 0 for events of no window. A multi-touch gesture names none: it
    // belongs to the window of the finger moves that make it.
    std::uint32_t touch_window = 0;
    auto event_window = [&touch_window](const SDL_Event& ev) -> std::uint32_t {
        switch (ev.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return touch_window = ev.tfinger.windowID;
        case SDL_MULTIGESTURE: return touch_window;
        case SDL_WINDOWEVENT: return ev.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return ev.key.windowID;
        case SDL_TEXTINPUT: return ev.text.windowID;
        case SDL_TEXTEDITING: return ev.edit.windowID;
        case SDL_MOUSEMOTION: return ev.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return ev.button.windowID;
        case SDL_MOUSEWHEEL: return ev.wheel.windowID;
        case SDL_DROPFILE:
        case SDL_DROPBEGIN:
        case SDL_DROPCOMPLETE: return ev.drop.windowID;
        default: return 0;
        }
    };
    auto handle = [&](const SDL_Event& ev) {
        // A wake-up (the render worker, a control request) may concern any window's canvas.
        if (ev.type == wake_event)
            for (const auto& n : windows->natives()) n->frames_owed = std::max(n->frames_owed, 1);
        // A secondary window's events go to its own toolkit context and frame debt.
        if (SdlWindows::Native* n = windows->by_sdl_id(event_window(ev))) {
            if (!input.push(ev, n->sdl_id)) {
                ImGui::SetCurrentContext(n->imgui);
                ImGui_ImplSDL2_ProcessEvent(&ev);  // focus changes
                ImGui::SetCurrentContext(root_imgui);
                ui_push_sdl_event(ctx, ev, pixel_scale());
                if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_LEAVE) input.pointer_left(n->sdl_id);
            }
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) n->close_asked = true;
            if (ev.type == SDL_WINDOWEVENT) ui_frame_forget(n->frame);
            if (ev.type == SDL_DROPFILE) SDL_free(ev.drop.file);
            n->frames_owed = std::max(n->frames_owed, 2);
            return;
        }
        if (ev.type == SDL_WINDOWEVENT && ev.window.windowID == main_id) ui_frame_forget(main_frame);
        // Input of the main window (or of no window) waits for the main frame that takes it.
        if (!input.push(ev, main_id)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);  // focus changes
            ui_push_sdl_event(ctx, ev, pixel_scale());
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_LEAVE &&
                ev.window.windowID == main_id)
                input.pointer_left(main_id);
        }
        if (ev.type == SDL_QUIT ||
            (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE &&
             ev.window.windowID == SDL_GetWindowID(window))) {
            if (UiBorrow ui(*app); ui) windows->ask_main_close();
            else running = false;
        } else if (ev.type == SDL_DROPFILE) {
            std::string path = ev.drop.file ? ev.drop.file : "";
            SDL_free(ev.drop.file);
            // The dropped name goes on as it is or not at all: a repaired name would be another file.
            if (UiBorrow ui(*app); ui && !path.empty()) {
                if (auto text = path_bytes_to_utf8(path)) shell::shell_run_file_command_then(shell::main_window_frame(*ui), "file.open", Json{{"path", *text}}, nullptr);
                else shell::set_status(*ui, text.error());
            }
        }
        // Input needs a second frame for the toolkit to settle; a wake-up (control request, repaint) needs one.
        if (ev.type != deadline_event) frames_owed = std::max(frames_owed, ev.type == wake_event ? 1 : 2);
    };
    // One frame of a secondary window: its GL surface and toolkit context, the shell's frame for it,
    // its screenshot, and what it asked of the others.
    // The secondary windows whose trees readers were given, so a closed one's goes too.
    std::set<std::uint32_t> published;
    auto secondary_frame = [&](SdlWindows::Native& n, double now) {
        SDL_GL_MakeCurrent(n.sdl, gl);
        // The fonts and look are the main window's (one atlas; the theme is set in the frame).
        ImFont* font = ImGui::GetIO().FontDefault;
        const float font_scale = ImGui::GetIO().FontGlobalScale;
        const ImGuiStyle style = ImGui::GetStyle();
        ImGui::SetCurrentContext(n.imgui);
        ctx.set_imgui(n.imgui);
        ImGui::GetIO().FontDefault = font;
        ImGui::GetIO().FontGlobalScale = font_scale;
        ImGui::GetStyle() = style;
        ui_sdl_window_state(ctx, n.sdl);
        control_input_to_sdl(input, n.sdl_id, app->take_synthetic_input(n.id), synthetic_pointer[n.id]);
        const UiToolkitInput in = input.take(ctx, n.sdl_id, pixel_scale());
        if (input.pending(n.sdl_id)) n.frames_owed = std::max(n.frames_owed, 2);
        // A window of its own on the reader's bus, with its own tree, like the main one.
        const bool tree = a11y && a11y->enabled();
        ui_frame_begin(ctx, n.sdl_id, now, tree);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ui_toolkit_input_apply(ImGui::GetIO(), in);
        ImGui::NewFrame();
        app->draw_window_frame(n.id, now);
        if (tree) {
            publish_a11y(*a11y, ctx, n.sdl, n.title);
            published.insert(n.sdl_id);
        }
        if (render_toolkit_frame(n.frame)) {
            const bool settling = ui_toolkit_windows_settling();
            if (settling) n.frames_owed = std::max(n.frames_owed, 1);
            const bool shot_wanted = !settling && app->screenshot_wanted(n.id);
            const bool drawn = draw_toolkit_frame(n.frame, n.kept);
            if (shot_wanted) {
                if (auto shot = read_kept_frame(n.kept)) {
                    app->deliver_screenshot(std::move(*shot), n.id);
                    n.frames_owed = std::max(n.frames_owed, 1);
                }
            }
            if (drawn) SDL_GL_SwapWindow(n.sdl);
        }
        ui_sdl_apply_output(ctx, n.sdl_id);
        windows->frame_done(n.id);
        const shell::RepaintAsk ask = app->last_ask();
        if (ask.now) n.frames_owed = std::max(n.frames_owed, 1);
        if (ask.after) n.wake_at = std::min(n.wake_at, now + *ask.after);
        if (ask.other_windows) {
            repaint_now();
            for (const auto& other : windows->natives())
                if (other.get() != &n) other->frames_owed = std::max(other->frames_owed, 1);
        }
        ImGui::SetCurrentContext(root_imgui);
        ctx.set_imgui(root_imgui);
        SDL_GL_MakeCurrent(window, gl);
    };

    // Commands a script ran between frames are drawn once it pauses, or at the latest a while after the
    // first: a stream of edits shows as it goes without a frame per edit.
    constexpr double kEditsQuiet = 0.004;
    constexpr double kEditsUndrawnAtMost = 0.05;
    std::optional<std::pair<double, double>> edits_undrawn;  // the first and the last
    while (running) {
        // An idle wait still looks up twice a second: should a wake-up pushed from another thread be
        // lost on its way into the platform's wait, a queued control request is only briefly late.
        constexpr double kLongestWait = 0.5;
        double soonest = wake_at->load();
        if (edits_undrawn)
            soonest = std::min(soonest, std::min(edits_undrawn->second + kEditsQuiet, edits_undrawn->first + kEditsUndrawnAtMost));
        bool secondary_owed = false;
        for (const auto& n : windows->natives()) {
            soonest = std::min(soonest, n->wake_at);
            secondary_owed = secondary_owed || n->frames_owed > 0;
        }
        const double wait =
            frames_owed > 0 || secondary_owed ? 0.0 : std::clamp(soonest - now_seconds(), 0.0, kLongestWait);
        SDL_Event ev;
        if (ui_sdl_wait_event(&ev, static_cast<int>(wait * 1000.0)) == 1) {
            handle(ev);
            while (SDL_PollEvent(&ev)) handle(ev);
        }
        // A request the loop couldn't answer between frames wakes every window, as a repaint does: it
        // may be any window's, or need one to show what it changes.
        const GuiApp::BetweenFrames between = app->answer_between_frames(now_seconds());
        if (between.edited) {
            const double at = now_seconds();
            edits_undrawn = {edits_undrawn ? edits_undrawn->first : at, at};
        }
        const bool edits_due = edits_undrawn && (now_seconds() >= edits_undrawn->second + kEditsQuiet ||
                                                 now_seconds() >= edits_undrawn->first + kEditsUndrawnAtMost);
        if (between.waiting || edits_due) {
            frames_owed = std::max(frames_owed, 1);
            for (const auto& n : windows->natives()) n->frames_owed = std::max(n->frames_owed, 1);
        }
        // A reader's press acts in the next frame; a reader that just arrived needs a tree at once.
        const bool a11y_on = a11y && a11y->enabled();
        if (a11y_on != a11y_was_on) {
            frames_owed = std::max(frames_owed, 1);
            for (const auto& n : windows->natives()) n->frames_owed = std::max(n->frames_owed, 1);
        }
        a11y_was_on = a11y_on;
        if (a11y)
            for (const A11yActionRequest& r : a11y->take_requests()) {
                ui_a11y_activate(ctx, r);
                frames_owed = std::max(frames_owed, 2);
            }
        if (wake_at->load() <= now_seconds()) {
            wake_at->store(INFINITY);
            frames_owed = std::max(frames_owed, 1);
        }
        for (const auto& n : windows->natives())
            if (n->wake_at <= now_seconds()) {
                n->wake_at = INFINITY;
                n->frames_owed = std::max(n->frames_owed, 1);
            }
        // The secondary windows draw after the main window's frame, which declares them.
        auto draw_secondary = [&] {
            for (std::size_t i = 0; i < windows->natives().size(); ++i) {
                SdlWindows::Native& n = *windows->natives()[i];
                if (n.frames_owed <= 0) continue;
                --n.frames_owed;
                secondary_frame(n, now_seconds());
            }
        };
        if (frames_owed <= 0) {
            draw_secondary();
            continue;
        }
        --frames_owed;
        // This frame shows what commands changed between frames.
        edits_undrawn.reset();

        const double now = now_seconds();
        windows->begin_declarations();
        app->prepare_frame(repaint, set_title, now);
        ui_sdl_window_state(ctx, window);
        control_input_to_sdl(input, main_id, app->take_synthetic_input(0), synthetic_pointer[0]);
        const UiToolkitInput in = input.take(ctx, main_id, pixel_scale());
        if (input.pending(main_id)) frames_owed = std::max(frames_owed, 2);
        ui_frame_begin(ctx, main_id, now, a11y_on);
        install_pending_fonts(*app, pixel_scale());
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ui_toolkit_input_apply(ImGui::GetIO(), in);
        ImGui::NewFrame();
        app->draw_frame(repaint_now, now);
        if (a11y_on) publish_a11y(*a11y, ctx, window, app->last_title());
        // The frame declared the windows: a closed one's tree leaves the bus.
        if (a11y)
            std::erase_if(published, [&](std::uint32_t id) {
                if (windows->by_sdl_id(id)) return false;
                a11y->withdraw(id);
                return true;
            });
        if (!render_toolkit_frame(main_frame)) continue;
        const bool settling = ui_toolkit_windows_settling();
        if (settling) frames_owed = std::max(frames_owed, 1);
        // A screenshot is what the window shows after this frame, once nothing waits to be measured: read from
        // its kept pixels, handed to the next frame.
        const bool shot_wanted = !settling && app->screenshot_wanted(0);
        const bool drawn = draw_toolkit_frame(main_frame, *main_kept);
        if (shot_wanted) {
            if (auto shot = read_kept_frame(*main_kept)) {
                app->deliver_screenshot(std::move(*shot));
                repaint_now();
            }
        }
        if (drawn) SDL_GL_SwapWindow(window);
        ui_sdl_apply_output(ctx, main_id);
        windows->frame_done(0);
        if (app->last_ask().other_windows)
            for (const auto& n : windows->natives()) n->frames_owed = std::max(n->frames_owed, 1);
        if (app->may_close()) running = false;
        // Windows declared in this frame open; those no longer declared close, and their input (a text
        // field's wish for text input among it) goes with them.
        for (std::uint32_t closed : windows->end_declarations()) input.forget(ctx, closed);
        ctx.set_imgui(root_imgui);
        if (running) draw_secondary();
    }

    app->on_exit();
    app->leaving("closing the windows and their workers");
    {
        auto state = app->uninstall_ui_state();
    }
    windows.reset();
    main_kept.reset();  // while the OpenGL context lives
    ui_sdl_stop(window, gl);
    return 0;
}

}  // namespace zelto
