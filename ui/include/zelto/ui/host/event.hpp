#pragma once
// One input event as the host hands it to a window, and the modifiers held with it.
#include <cstdint>
#include <optional>
#include <string>

#include "zelto/ui/host/geometry.hpp"

namespace zelto {

// Modifiers held with a key press. `command` is Ctrl except on macOS, where it is `mac_cmd`.
struct UiMods {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;
    bool command = false;
    bool any() const { return alt || ctrl || shift || mac_cmd || command; }
    friend bool operator==(const UiMods&, const UiMods&) = default;
};

enum class UiButton : std::uint8_t { primary, secondary, middle, extra1, extra2 };

enum class UiEventKind : std::uint8_t {
    key,             // press (also an auto-repeat) or release
    text,            // typed text
    ime,             // text being composed or committed by an input method
    pointer_moved,
    pointer_button,  // press or release; a release that completed a click carries its count
    wheel,
    touch,           // touch or pen, with an optional force
    copy,            // made from Command+C
    cut,             // made from Command+X
    paste,           // made from Command+V; `text` holds the clipboard text when the host had one
};

struct UiEvent {
    UiEventKind kind = UiEventKind::key;
    // key: the key's name as the engine's shortcut texts write it ("A", "/", "ArrowUp", "Escape");
    // physical: the name of the key at that place on a US layout, empty when unknown.
    std::string key;
    std::string physical;
    bool pressed = false;
    bool repeat = false;
    UiMods mods;
    std::string text;
    // ime: the composition's cursor, characters into `text` (none: at its end).
    std::optional<std::uint64_t> ime_cursor;
    UiButton button = UiButton::primary;
    UiVec2 pos;
    std::uint8_t clicks = 0;  // 1, 2 or 3 on a release that completed a click
    std::optional<float> force;
    int toolkit_key = -1;  // the toolkit's key slot, to hide a consumed press from it
};

}  // namespace zelto
