/*
 * Turns key combinations into text and back, and decides whether a pressed key fires a trigger.
 * Matching parses the trigger's text into modifier flags and a key, requires the flags to agree
 * exactly, then compares the key directly and through the alias table. Gamepad buttons are
 * recognized by a separate fixed list of names.
 */
#include "zelto/document/key_names.hpp"

#include <utility>

#include "record_text.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto {

namespace {

// The text side is compared with lowercased input, so new entries must have their ASCII letters in
// lowercase or they can't match.
struct Alias {
    std::string_view text, canonical;
};
constexpr Alias kAliases[] = {
    {" ", "Space"},           {"space", "Space"},          {"up", "ArrowUp"},         {"\u2191", "ArrowUp"},
    {"arrowup", "ArrowUp"},   {"down", "ArrowDown"},       {"\u2193", "ArrowDown"},   {"arrowdown", "ArrowDown"},
    {"left", "ArrowLeft"},    {"\u2190", "ArrowLeft"},     {"arrowleft", "ArrowLeft"}, {"right", "ArrowRight"},
    {"\u2192", "ArrowRight"}, {"arrowright", "ArrowRight"}, {"esc", "Escape"},         {"escape", "Escape"},
    {"tab", "Tab"},           {"enter", "Enter"},          {"return", "Enter"},       {"delete", "Delete"},
    {"backspace", "Backspace"},
};

constexpr std::string_view kGamepadButtons[] = {
    "Gamepad A",  "Gamepad B",  "Gamepad X",    "Gamepad Y",    "Gamepad LB", "Gamepad RB",
    "Gamepad LT", "Gamepad RT", "Gamepad View", "Gamepad Menu", "Gamepad LS", "Gamepad RS",
    "Gamepad Up", "Gamepad Down", "Gamepad Left", "Gamepad Right", "Gamepad Home",
};

constexpr std::pair<std::string_view, std::string_view> kArrowNames[] = {
    {"Up", "ArrowUp"}, {"Down", "ArrowDown"}, {"Left", "ArrowLeft"}, {"Right", "ArrowRight"}};

// Which flag a modifier word sets: 0 ctrl, 1 alt, 2 shift, 3 cmd, -1 none.
int modifier_of(std::string_view lowered) {
    for (auto w : {"ctrl", "control", "\u2303"})
        if (lowered == w) return 0;
    for (auto w : {"alt", "opt", "option", "\u2325"})
        if (lowered == w) return 1;
    for (auto w : {"shift", "\u21e7"})
        if (lowered == w) return 2;
    for (auto w : {"cmd", "command", "meta", "super", "win", "\u2318"})
        if (lowered == w) return 3;
    return -1;
}

}  // namespace

// The modifier order is fixed, so equal combinations give equal text: ctrl and shift with K give
// "Ctrl+Shift+K".
std::string doc_key_combo_text(bool ctrl, bool alt, bool shift, bool cmd, std::string_view key) {
    std::string out;
    if (ctrl) out += "Ctrl+";
    if (alt) out += "Alt+";
    if (shift) out += "Shift+";
    if (cmd) out += "Cmd+";
    out += key;
    return out;
}

// Takes modifier words off the front one at a time; what is left when that stops is the key.
KeyCombo doc_parse_key_combo(std::string_view text) {
    KeyCombo combo;
    std::string_view rest = record_text::trim(text);
    while (true) {
        std::size_t plus = rest.find('+');
        // A plus at the very end is the key itself: "Ctrl++" gives ctrl and the key "+".
        if (plus == std::string_view::npos || plus + 1 == rest.size()) break;
        std::string_view word = record_text::trim(rest.substr(0, plus));
        if (word.empty()) break;
        int m = modifier_of(record_text::ascii_lower(word));
        // An unknown word ends the modifiers and stays in the key: "Ctrl+Foo+K" gives ctrl and
        // "Foo+K".
        if (m < 0) break;
        (m == 0 ? combo.ctrl : m == 1 ? combo.alt : m == 2 ? combo.shift : combo.cmd) = true;
        rest = record_text::trim(rest.substr(plus + 1));
    }
    combo.key = rest;
    return combo;
}

// Ignores ASCII case but does not trim, since a single space is itself an alias. Keys without an
// alias, such as "a", give none.
std::optional<std::string_view> doc_key_canonical_name(std::string_view key) {
    std::string lowered = record_text::ascii_lower(key);
    for (const auto& a : kAliases)
        if (a.text == lowered) return a.canonical;
    return std::nullopt;
}

bool doc_key_trigger_matches(std::optional<std::string_view> trigger_key, std::string_view pressed_key,
                             KeyModifiers pressed) {
    if (!trigger_key) return false;
    // Some inputs name the arrows "Up", "Down", "Left", "Right": the same keys as "ArrowUp" and the others.
    for (const auto& [short_name, name] : kArrowNames)
        if (pressed_key == short_name) pressed_key = name;
    KeyCombo c = doc_parse_key_combo(*trigger_key);
    // Extra modifiers fail as well: a trigger on "K" does not fire for Shift+K.
    if (c.ctrl != pressed.ctrl || c.alt != pressed.alt || c.shift != pressed.shift || c.cmd != pressed.cmd)
        return false;
    if (ascii_iequal(c.key, pressed_key)) return true;
    // Lets a trigger written "Esc" match a pressed "Escape". This comparison is case-sensitive,
    // unlike the one above.
    auto canonical = doc_key_canonical_name(c.key);
    return canonical && *canonical == pressed_key;
}

bool doc_trigger_matches_key(const Trigger& trigger, std::string_view pressed_key, KeyModifiers pressed) {
    const auto* key = std::get_if<TriggerKeyPress>(&trigger);
    return key && doc_key_trigger_matches(key->key, pressed_key, pressed);
}

// The span views a constant table, so it stays valid for the life of the program.
std::span<const std::string_view> doc_gamepad_buttons() { return kGamepadButtons; }

bool doc_key_is_gamepad_button(std::string_view text) {
    std::string_view t = record_text::trim(text);
    for (auto b : kGamepadButtons)
        if (ascii_iequal(t, b)) return true;
    return false;
}

}  // namespace zelto
