#pragma once
// Waiting for the window system's next event without polling where its video driver can't block.
union SDL_Event;

namespace zelto {

// The next event into `ev` (1), or none within `timeout_ms` (0), like SDL's wait. Where the video driver
// has no blocking wait of its own (the offscreen and dummy drivers, whose events all come from
// SDL_PushEvent), SDL's wait looks at the queue every millisecond; this one sleeps until an event is
// pushed, from any thread, or the time is up.
int ui_sdl_wait_event(SDL_Event* ev, int timeout_ms);

}  // namespace zelto
