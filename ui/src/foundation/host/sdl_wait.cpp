#include "zelto/ui/host/sdl_wait.hpp"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace zelto {
namespace {

// Counts the events pushed; a waiter sleeps until the count moves.
struct Pushed {
    std::mutex m;
    std::condition_variable cv;
    std::uint64_t count = 0;
};

Pushed& pushed() {
    static Pushed p;
    return p;
}

int count_pushed(void*, SDL_Event* e) {
    // Each poll pushes and takes back a marker of its own: not an event to wake for.
    if (e->type == SDL_POLLSENTINEL) return 0;
    Pushed& p = pushed();
    {
        std::lock_guard lock(p.m);
        ++p.count;
    }
    p.cv.notify_all();
    return 0;
}

bool driver_waits_itself() {
    const char* d = SDL_GetCurrentVideoDriver();
    return !d || (std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0);
}

}  // namespace

int ui_sdl_wait_event(SDL_Event* ev, int timeout_ms) {
    if (driver_waits_itself()) return SDL_WaitEventTimeout(ev, timeout_ms);
    if (timeout_ms <= 0) return SDL_PollEvent(ev);
    // Added afresh each time: SDL forgets its watchers when its events stop, and a second is never added.
    SDL_DelEventWatch(count_pushed, nullptr);
    SDL_AddEventWatch(count_pushed, nullptr);
    Pushed& p = pushed();
    std::uint64_t seen = 0;
    {
        std::lock_guard lock(p.m);
        seen = p.count;
    }
    if (SDL_PollEvent(ev)) return 1;
    {
        std::unique_lock lock(p.m);
        if (!p.cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return p.count != seen; })) return 0;
    }
    // SDL tells its watchers before the event joins the queue: the pusher is a moment from adding it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (!SDL_PollEvent(ev)) {
        if (std::chrono::steady_clock::now() >= until) return 0;
        std::this_thread::yield();
    }
    return 1;
}

}  // namespace zelto
