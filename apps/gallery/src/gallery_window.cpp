/*
 * Opens a borderless SDL window with an OpenGL context and runs the gallery page in it until it is
 * closed, then returns the exit status. Start-up goes in order through SDL, the window, the
 * toolkit and the host context, then theme and fonts, and a failed step stops what was started
 * before it. The loop draws while frames_owed is above zero; events, input still queued and a
 * blinking caret raise that count, and without them it sleeps in the event wait.
 */
#include "gallery_window.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include <fmt/format.h>

#include "gallery_page.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/host/sdl_input.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/sdl_start.hpp"
#include "zelto/ui/host/sdl_wait.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::gallery {
namespace {

double now_seconds() {
    using namespace std::chrono;
    // Set by the first call, so times count from there. The steady clock doesn't jump when the
    // system's time is changed.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

// The interface's own faces at its size, or the toolkit's built-in font when the system has none.
void install_fonts(UiContext& ctx, float pixels_per_point) {
    const shell::UiFontSet set = shell::ui_font_set(shell::ui_interface_faces_system(), false, 0);
    // A failed build is reported and the gallery runs on.
    if (!shell::ui_fonts_build(ctx, *ImGui::GetIO().Fonts, set, pixels_per_point, text_font_db()))
        std::fputs("zelto-gallery: the interface fonts could not be built; the built-in font stays\n", stderr);
}

// The light theme into the host context and the toolkit's style, as the program sets it.
void install_theme(UiContext& ctx) {
    const Tokens& tokens = ui_tokens_light();
    ui_tokens_set(ctx, tokens);
    ui_look_apply(ui_visuals_from_tokens(tokens), ImGui::GetStyle());
    ui_style_install(ctx, true);
}

}  // namespace

// Returns 1 when SDL, the window or the toolkit doesn't start, and also when a frame throws.
int run_gallery_window(const std::function<void(std::string_view)>& report, bool report_frames) {
    constexpr const char* kProgram = "zelto-gallery";
    if (!ui_sdl_start(kProgram)) return 1;
    SDL_Window* window = SDL_CreateWindow("Widget gallery", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          static_cast<int>(kPageWidth), static_cast<int>(kPageHeight),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    if (!window) {
        std::fprintf(stderr, "%s: can't create the window: %s\n", kProgram, SDL_GetError());
        // The null arguments stand for the window and GL context that don't exist yet.
        ui_sdl_stop(nullptr, nullptr);
        return 1;
    }
    void* gl = ui_toolkit_start(kProgram, window);
    if (!gl) {
        ui_sdl_stop(window, nullptr);
        return 1;
    }
    // Wraps ImGui's current context, so the toolkit has to be started first.
    UiContext ctx(ImGui::GetCurrentContext());
    install_theme(ctx);
    install_fonts(ctx, 1);

    GalleryPage page(report);
    const std::uint32_t id = SDL_GetWindowID(window);
    std::uint64_t frames_drawn = 0;
    // Four also takes the page past its third frame, so its rectangles and "ready" arrive without
    // any input.
    int frames_owed = 4;  // the toolkit measures new windows over the first frames
    double wake_at = INFINITY;  // when a blinking caret wants its next frame
    bool running = true;
    // Input waits for the frame that takes it: each press and release gets a frame at its own place.
    UiSdlInputQueue input;
    auto handle = [&](const SDL_Event& ev) {
        // An event the queue takes is held for a later frame; the others go to ImGui and the host
        // context at once.
        if (!input.push(ev, id)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);  // focus changes
            ui_push_sdl_event(ctx, ev, 1);
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_LEAVE) input.pointer_left(id);
            // SDL allocates the dropped file's name and leaves freeing it to the receiver, so this
            // comes after the event has been passed on.
            if (ev.type == SDL_DROPFILE) SDL_free(ev.drop.file);
        }
        // The loop's body still finishes, so one last frame is drawn after a close.
        if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) running = false;
        frames_owed = std::max(frames_owed, 2);
    };
    int status = 0;
    while (running) {
        // Idle, the page waits for input or for the frame a caret asked for.
        const double wait = frames_owed > 0 ? 0 : std::clamp(wake_at - now_seconds(), 0.0, 0.5);
        SDL_Event ev;
        // With no caret waiting, wake_at is infinite and the clamp gives 500 ms; a caret due in
        // 0.2 s gives 200 ms.
        if (ui_sdl_wait_event(&ev, static_cast<int>(wait * 1000)) == 1) {
            handle(ev);
            while (SDL_PollEvent(&ev)) handle(ev);
        }
        if (wake_at <= now_seconds()) {
            wake_at = INFINITY;
            frames_owed = std::max(frames_owed, 1);
        }
        if (frames_owed <= 0) continue;
        --frames_owed;
        ui_sdl_window_state(ctx, window);
        const UiToolkitInput in = input.take(ctx, id);
        // More input is waiting for a frame of its own, so the next round must not sleep.
        if (input.pending(id)) frames_owed = std::max(frames_owed, 2);
        ui_frame_begin(ctx, id, now_seconds(), false);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // Comes after the SDL backend, which writes its own mouse state, and before NewFrame(),
        // which reads it.
        ui_toolkit_input_apply(ImGui::GetIO(), in);
        ImGui::NewFrame();
        try {
            page.draw(ctx);
            ImGui::Render();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zelto-gallery: %s\n", e.what());
            status = 1;
            // Leaves the loop instead of returning, so the window and GL context are still stopped
            // below.
            break;
        }
        const ImGuiIO& io = ImGui::GetIO();
        // The viewport is in pixels: 960 by 640 at a scale of 2 is 1920 by 1280.
        glViewport(0, 0, static_cast<int>(io.DisplaySize.x * io.DisplayFramebufferScale.x),
                   static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y));
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
        ui_sdl_apply_output(ctx, id);
        // The earlier time wins, so a later caret request can't put off one already due.
        if (auto caret = ui_caret_repaint_take(ctx)) wake_at = std::min(wake_at, now_seconds() + *caret);
        if (report_frames) report(fmt::format("frame {}{}", ++frames_drawn, frames_owed > 0 ? "" : " idle"));
    }
    ui_sdl_stop(window, gl);
    return status;
}

}  // namespace zelto::gallery
