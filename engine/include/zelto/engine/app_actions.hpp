#pragma once
// The compiled-in table of keyboard-reachable actions and the lookup of an action by its key.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/shortcut_text.hpp"

namespace zelto {

struct AppAction {
    std::string_view id;                      // command id the action runs
    std::optional<std::string_view> title;    // display label; absent: the menu or catalogue title
    std::array<std::string_view, 3> shortcut_slots{};
    std::uint8_t shortcut_count = 0;
    std::array<std::string_view, 2> alt_slots{};
    std::uint8_t alt_count = 0;
    std::uint8_t group = 0;  // section 0..11
    std::uint8_t scope = 0;  // 0: not while editing text, 1: only while editing text, 2: both

    // The macOS binding, and the binding everywhere when alt_shortcuts is empty.
    std::span<const std::string_view> shortcuts() const { return {shortcut_slots.data(), shortcut_count}; }
    // Used instead of shortcuts() on every other platform when not empty.
    std::span<const std::string_view> alt_shortcuts() const { return {alt_slots.data(), alt_count}; }
};

// The 151 rows in table order; the first matching row wins.
std::span<const AppAction> engine_app_actions();

struct PressedMods {
    bool shift = false;
    bool alt = false;
    bool cmd = false;
    bool ctrl = false;
};

// `not_mac`: true on every platform except macOS. `editing_text`: a text is being edited.
const AppAction* engine_action_for_key(bool not_mac, bool editing_text, std::string_view key, PressedMods mods);
std::optional<std::string_view> engine_action_shortcut(std::string_view id, bool not_mac);
// The same over another table (a changed or trimmed copy of the compiled-in one).
std::optional<std::string_view> engine_action_shortcut_in(std::span<const AppAction> actions, std::string_view id,
                                                          bool not_mac);
}  // namespace zelto
