#pragma once
// Shortcut texts ("Ctrl+Shift+?"): key names normalised, parsed into chords, and shown in words or symbols.
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

struct KeyChord {
    bool shift = false;
    bool alt = false;
    bool cmd = false;
    bool ctrl = false;
    std::string_view key;  // normalised key text (points into the parsed text or static storage)
    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

struct ShortcutKey {
    std::string_view key;
    bool implied_shift = false;
    friend bool operator==(const ShortcutKey&, const ShortcutKey&) = default;
};

// Normalises a key name of a shortcut text or of a pressed key.
std::optional<ShortcutKey> engine_shortcut_key(std::string_view name);
std::optional<KeyChord> engine_parse_shortcut(std::string_view text);

// Words (Ctrl+Alt+Enter) when `words`, symbols (⌥⌘↵) otherwise.
std::string format_shortcut(std::optional<std::string_view> text, bool words);

}  // namespace zelto
