#pragma once
// The window system and the toolkit started one way for every program with a window: SDL's video and
// events, an OpenGL 3.2 core context with double buffering and vsync, the toolkit with its SDL and
// OpenGL back ends, and no toolkit storage on disk.
struct SDL_Window;

namespace zelto {

// SDL's video and events, and the OpenGL context every window asks for; false (the reason on standard
// error after `program`) when the window system does not start.
bool ui_sdl_start(const char* program);
// The window's OpenGL context, current, then the toolkit's context with its back ends on it; null (the
// reason on standard error) when no OpenGL context could be made.
void* ui_toolkit_start(const char* program, SDL_Window* window);
// Ends what the two started, the window too; either may be null.
void ui_sdl_stop(SDL_Window* window, void* gl);

}  // namespace zelto
