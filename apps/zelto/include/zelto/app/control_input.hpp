#pragma once
// Input that control requests queue for a window: the toolkit sees it in that window's next frames,
// after the platform's own events, and each press and release in a frame of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto {

class UiSdlInputQueue;

struct SyntheticMods {
    bool alt = false;
    bool shift = false;
    bool ctrl = false;  // also Command
    friend bool operator==(const SyntheticMods&, const SyntheticMods&) = default;
};

struct SyntheticEvent {
    enum class Kind : std::uint8_t { move, press, release, key, text, wheel, leave, mods };
    Kind kind = Kind::move;
    float x = 0, y = 0;      // the pointer (move, press, release) or the wheel's delta in points
    bool secondary = false;  // the secondary button (press, release)
    std::string key;         // a key name of the window's input (key)
    std::string text;        // typed text (text)
    SyntheticMods mods;      // the modifiers the event carries; for mods, those held from now on
    friend bool operator==(const SyntheticEvent&, const SyntheticEvent&) = default;
};

// A window's waiting synthetic input and the modifiers a "hold" left held.
struct SyntheticInput {
    std::vector<SyntheticEvent> events;
    SyntheticMods held;
};

// True when `name` names a key of the window's input ("A", "7", "/", "Enter", "ArrowUp", "F5" ...).
bool control_key_name_known(std::string_view name);

// Hands the events to the platform input queue of `sdl_window`, as the platform's own events would
// arrive; `last_pointer` keeps the pointer place from call to call (relative motion).
void control_input_to_sdl(UiSdlInputQueue& queue, std::uint32_t sdl_window, const std::vector<SyntheticEvent>& events,
                          std::optional<std::pair<float, float>>& last_pointer);

}  // namespace zelto
