/*
 * SDL, the OpenGL context and ImGui are brought up in two steps, with the caller making the window
 * in between, and taken down together in reverse. Failures are printed under the program's name
 * and reported by the return value.
 */
#include "zelto/ui/host/sdl_start.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdio>

#include "zelto/ui/host/kept_vertices.hpp"

namespace zelto {

bool ui_sdl_start(const char* program) {
    // Long input-method compositions arrive whole, not cut to the fixed event's 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s: can't start the window system: %s\n", program, SDL_GetError());
        return false;
    }
    // These must be set before the window is made, as SDL reads them then. Core 3.2 matches the
    // "#version 150" shaders asked for below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return true;
}

void* ui_toolkit_start(const char* program, SDL_Window* window) {
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        std::fprintf(stderr, "%s: can't create the OpenGL context: %s\n", program, SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, gl);
    SDL_GL_SetSwapInterval(1);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing of the toolkit's is kept between runs
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init("#version 150");
    ui_kept_vertices_on_gpu(true);
    return gl;
}

// The context goes last, since the shutdowns before it still delete GL objects. A null gl skips
// the toolkit, so this also cleans up after a failed ui_toolkit_start.
void ui_sdl_stop(SDL_Window* window, void* gl) {
    if (gl) {
        ui_kept_vertices_on_gpu(false);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        SDL_GL_DeleteContext(gl);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace zelto
