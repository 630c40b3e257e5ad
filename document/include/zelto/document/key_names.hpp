#pragma once
// Key-combination texts of key-press triggers and game-controller buttons, and matching them.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/document/prototype.hpp"

namespace zelto {

struct Document;

struct KeyCombo {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool cmd = false;
    std::string_view key;  // borrows from the parsed text, case kept

    friend bool operator==(const KeyCombo&, const KeyCombo&) = default;
};

struct KeyModifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool cmd = false;

    friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

std::string doc_key_combo_text(bool ctrl, bool alt, bool shift, bool cmd, std::string_view key);
KeyCombo doc_parse_key_combo(std::string_view text);
std::optional<std::string_view> doc_key_canonical_name(std::string_view key);
bool doc_key_trigger_matches(std::optional<std::string_view> trigger_key, std::string_view pressed_key,
                             KeyModifiers pressed);
// A key-press trigger against a pressed key and its modifiers; any other trigger never matches.
bool doc_trigger_matches_key(const Trigger& trigger, std::string_view pressed_key, KeyModifiers pressed);
bool doc_key_is_gamepad_button(std::string_view text);
// The game-controller button names in button-code order ("Gamepad A" is button 0).
std::span<const std::string_view> doc_gamepad_buttons();
// Whether any node of the node map has a key-press trigger on a game-controller button.
bool doc_uses_gamepad_keys(const Document& doc);

}  // namespace zelto
