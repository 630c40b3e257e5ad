// Synthetic input as platform events: the same SDL events a keyboard and a mouse would send, pushed
// into the window's input queue, which hands them to the frames one press or release at a time.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "zelto/app/control_input.hpp"
#include "zelto/ui/host/sdl_input.hpp"

namespace zelto {
namespace {

// Every key that has a name in the window's input, by that name.
const std::map<std::string, SDL_Keycode, std::less<>>& key_codes() {
    // Built on first use and kept for the life of the program, so the reference handed out stays
    // valid.
    static const std::map<std::string, SDL_Keycode, std::less<>> table = [] {
        std::map<std::string, SDL_Keycode, std::less<>> t;
        std::vector<SDL_Keycode> codes;
        for (SDL_Keycode c = 'a'; c <= 'z'; ++c) codes.push_back(c);
        for (SDL_Keycode c = '0'; c <= '9'; ++c) codes.push_back(c);
        for (SDL_Keycode c : {SDLK_SLASH, SDLK_BACKSLASH, SDLK_COMMA, SDLK_PERIOD, SDLK_MINUS, SDLK_EQUALS, SDLK_PLUS,
                              SDLK_SEMICOLON, SDLK_QUOTE, SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_BACKQUOTE,
                              SDLK_RETURN, SDLK_ESCAPE, SDLK_TAB, SDLK_BACKSPACE, SDLK_DELETE, SDLK_SPACE, SDLK_UP,
                              SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN,
                              SDLK_INSERT})
            codes.push_back(c);
        for (SDL_Keycode c = SDLK_F1; c <= SDLK_F12; ++c) codes.push_back(c);
        // Codes without a name are left out. emplace keeps the first entry, so if two codes share
        // a name the one listed earlier is sent.
        for (SDL_Keycode c : codes)
            if (std::string name = ui_sdl_key_name(c); !name.empty()) t.emplace(std::move(name), c);
        return t;
    }();
    return table;
}

std::uint16_t sdl_mod(const SyntheticMods& m) {
    unsigned mod = 0;
    if (m.shift) mod |= KMOD_LSHIFT;
    if (m.alt) mod |= KMOD_LALT;
    if (m.ctrl) mod |= KMOD_LCTRL;
    return static_cast<std::uint16_t>(mod);
}

// Not-a-number and infinity become 0, and the clamp keeps the value well inside 32 bits, since
// converting an out-of-range float would be undefined. Halves round away from zero: 2.5 gives 3.
Sint32 whole(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<Sint32>(std::lround(std::clamp(v, -1e9f, 1e9f)));
}

// Splits a text at character boundaries into pieces that fit an SDL text event.
std::vector<std::string> text_pieces(const std::string& text) {
    // One byte of SDL's fixed buffer is kept for the terminating zero.
    constexpr std::size_t kMax = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        // The cut moves back while it would land on a UTF-8 continuation byte. With 30 letters and
        // a two-byte character, the limit of 31 falls inside that character, so the pieces are 30
        // and 2 bytes long.
        std::size_t end = std::min(text.size(), start + kMax);
        while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // A run of nothing but continuation bytes moves the cut back to the start; cutting by size
        // then keeps the loop advancing.
        if (end == start) end = std::min(text.size(), start + kMax);
        out.push_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

}  // namespace

// Asks the same table that control_input_to_sdl looks keys up in, so a name accepted while a
// request is checked is also found when it is sent.
bool control_key_name_known(std::string_view name) { return key_codes().contains(name); }

// `last_pointer` belongs to the caller and carries the pointer's place from one call to the next;
// it is empty before the first motion and after a leave.
void control_input_to_sdl(UiSdlInputQueue& queue, std::uint32_t sdl_window, const std::vector<SyntheticEvent>& events,
                          std::optional<std::pair<float, float>>& last_pointer) {
    const Uint32 now = SDL_GetTicks();
    auto motion = [&](float x, float y, bool always) {
        // A press or release where the pointer already is needs no motion before it.
        if (!always && last_pointer && last_pointer->first == x && last_pointer->second == y) return;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.timestamp = now;
        e.motion.windowID = sdl_window;
        e.motion.x = whole(x);
        e.motion.y = whole(y);
        // Relative motion is measured from the previous place, so it must be worked out before
        // last_pointer changes: from (10, 10) to (13, 8) gives 3 and -2. A first motion has 0 and
        // 0.
        if (last_pointer) {
            e.motion.xrel = whole(x - last_pointer->first);
            e.motion.yrel = whole(y - last_pointer->second);
        }
        last_pointer = std::pair{x, y};
        queue.push(e, sdl_window);
    };
    for (const SyntheticEvent& s : events) {
        SDL_Event e{};
        switch (s.kind) {
        case SyntheticEvent::Kind::move: motion(s.x, s.y, true); break;
        case SyntheticEvent::Kind::press:
        case SyntheticEvent::Kind::release:
            // The pointer has to be at the spot before the button changes there, so a motion goes
            // first if it is elsewhere.
            motion(s.x, s.y, false);
            e.type = s.kind == SyntheticEvent::Kind::press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.timestamp = now;
            e.button.windowID = sdl_window;
            e.button.button = static_cast<Uint8>(s.secondary ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
            e.button.state = s.kind == SyntheticEvent::Kind::press ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = whole(s.x);
            e.button.y = whole(s.y);
            queue.push(e, sdl_window);
            break;
        case SyntheticEvent::Kind::key: {
            auto it = key_codes().find(s.key);
            if (it == key_codes().end()) break;
            e.key.timestamp = now;
            e.key.windowID = sdl_window;
            e.key.keysym.sym = it->second;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(it->second);
            e.key.keysym.mod = sdl_mod(s.mods);
            // One key entry is a full stroke: the same event is pushed as a press and then, with
            // only type and state changed, as a release.
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            queue.push(e, sdl_window);
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            queue.push(e, sdl_window);
            break;
        }
        case SyntheticEvent::Kind::text:
            for (const std::string& piece : text_pieces(s.text)) {
                SDL_Event t{};
                t.type = SDL_TEXTINPUT;
                t.text.timestamp = now;
                t.text.windowID = sdl_window;
                // A piece is at least one byte shorter than the buffer, and the zeroed event
                // supplies the terminator.
                std::copy(piece.begin(), piece.end(), t.text.text);
                queue.push(t, sdl_window);
            }
            break;
        case SyntheticEvent::Kind::wheel:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.timestamp = now;
            e.wheel.windowID = sdl_window;
            e.wheel.x = whole(s.x);
            e.wheel.y = whole(s.y);
            // The whole steps lose small amounts, so the exact ones go along: 0.4 gives y 0 and
            // preciseY 0.4.
            e.wheel.preciseX = s.x;
            e.wheel.preciseY = s.y;
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            queue.push(e, sdl_window);
            break;
        case SyntheticEvent::Kind::leave:
            queue.pointer_left(sdl_window);
            // Forgetting the place makes the next press send a motion even at the same
            // coordinates, which brings the pointer back into the window.
            last_pointer.reset();
            break;
        // A change of modifiers alone travels as a key release with no real key. The mark in the
        // spare field of the key symbol tells it from a genuine release, and `mod` holds the
        // complete new state, not a difference.
        case SyntheticEvent::Kind::mods:
            e.type = SDL_KEYUP;
            e.key.timestamp = now;
            e.key.windowID = sdl_window;
            e.key.keysym.scancode = SDL_SCANCODE_UNKNOWN;
            e.key.keysym.unused = kUiSyntheticModsMark;
            e.key.keysym.mod = sdl_mod(s.mods);
            queue.push(e, sdl_window);
            break;
        }
    }
}

}  // namespace zelto
