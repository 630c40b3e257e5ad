/*
 * Turns shortcut text such as "Ctrl+Shift+Up" into a chord of modifiers and one key, and turns
 * shortcut text into a label for display. Both directions cut the text at each plus sign and treat
 * a token that is not a modifier as the key. Parsing is strict and passes its key through the
 * rewrite tables, which reduce aliases and shifted characters to one base key. Formatting rejects
 * nothing and does not consult those tables, so it recognises just the spellings it compares
 * against.
 */
#include "zelto/base/shortcut_text.hpp"

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

// One rule: the spelling from stands for the key to, and shift tells whether that spelling implies
// Shift.
struct Rewrite {
    std::string_view from;
    std::string_view to;
    bool shift;
};

// Characters typed with Shift, each mapped to its unshifted key: "?" becomes "/" with Shift
// implied.
constexpr Rewrite kShifted[] = {
    {"!", "1", true}, {"\"", "'", true}, {"+", "=", true}, {":", ";", true}, {"<", ",", true}, {">", ".", true},
    {"?", "/", true}, {"_", "-", true},  {"{", "[", true}, {"|", "\\", true}, {"}", "]", true},
};

// Key names, matched with exact case. Names that need no change are listed too, because a name
// longer than one character that is in neither this table nor kNamedKeys is refused.
constexpr Rewrite kNames[] = {
    {"Up", "ArrowUp", false},
    {"ArrowUp", "ArrowUp", false},
    {"Down", "ArrowDown", false},
    {"ArrowDown", "ArrowDown", false},
    {"Left", "ArrowLeft", false},
    {"ArrowLeft", "ArrowLeft", false},
    {"Right", "ArrowRight", false},
    {"ArrowRight", "ArrowRight", false},
    {"Del", "Delete", false},
    {"Delete", "Delete", false},
    {"Backspace", "Delete", false},
    {"Esc", "Escape", false},
    {"Escape", "Escape", false},
    {"Enter", "Enter", false},
    {"Return", "Enter", false},
    {"Minus", "-", false},
    {"Equals", "=", false},
    {"Period", ".", false},
    {"Comma", ",", false},
    {"Quote", "'", false},
    {"Slash", "/", false},
    {"Backslash", "\\", false},
    {"Semicolon", ";", false},
    {"Backtick", "`", false},
    {"OpenBracket", "[", false},
    {"CloseBracket", "]", false},
    {"Plus", "=", true},
    {"Pipe", "\\", true},
    {"Colon", ";", true},
    {"Questionmark", "/", true},
    {"Exclamationmark", "1", true},
    {"OpenCurlyBracket", "[", true},
    {"CloseCurlyBracket", "]", true},
};

// Keys accepted in any letter case and passed on under the spelling the caller used.
constexpr std::string_view kNamedKeys[] = {"Tab", "Space", "PageUp", "PageDown", "Home", "End",
                                           "F1",  "F2",    "F3",     "F4",       "F5",   "F6",
                                           "F7",  "F8",    "F9",     "F10",      "F11",  "F12"};

template <class F>
void split_plus(std::string_view text, F&& f) {
    // Empty pieces are reported too: "" gives one empty token, and "Ctrl++" gives "Ctrl", "" and
    // "".
    std::size_t start = 0;
    while (true) {
        auto p = text.find('+', start);
        f(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
}

}  // namespace

// The order matters: the shifted table must come before the one-character test, or "?" would be
// returned as itself without its implied Shift. Any other single character, ASCII or not, is its
// own key.
std::optional<ShortcutKey> engine_shortcut_key(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (const auto& r : kShifted)
        if (name == r.from) return ShortcutKey{r.to, true};
    for (const auto& r : kNames)
        if (name == r.from) return ShortcutKey{r.to, r.shift};
    if (utf8_count(name) == 1) return ShortcutKey{name, false};
    if (name.size() <= 15)
        for (auto k : kNamedKeys)
            if (ascii_iequal(name, k)) return ShortcutKey{name, false};
    return std::nullopt;
}

// Gives a chord only when the text holds exactly one key and no unknown token. Modifiers may come
// in any order and may repeat. A plus sign cannot be written as itself, since "Ctrl++" yields an
// empty token, which is refused; "Ctrl+Plus" works and gives the key "=" with Ctrl and Shift.
std::optional<KeyChord> engine_parse_shortcut(std::string_view text) {
    KeyChord chord;
    bool have_key = false;
    bool bad = false;
    split_plus(text, [&](std::string_view tok) {
        // The split cannot be stopped early, so the tokens after a bad one are skipped here.
        if (bad) return;
        if (tok == "Ctrl") chord.ctrl = true;
        else if (tok == "Shift") chord.shift = true;
        else if (tok == "Alt" || tok == "Option") chord.alt = true;
        else if (tok == "Cmd") chord.cmd = true;
        else {
            if (have_key) {
                bad = true;
                return;
            }
            auto k = engine_shortcut_key(tok);
            if (!k) {
                bad = true;
                return;
            }
            have_key = true;
            chord.key = k->key;
            // Shift may be written out or implied by the key, so neither source may clear the
            // other: "Shift+/" and "?" give the same chord.
            chord.shift = chord.shift || k->implied_shift;
        }
    });
    if (bad || !have_key) return std::nullopt;
    return chord;
}

// With words set, "Cmd+Shift+ArrowUp" becomes "Ctrl+Shift+↑"; without it, "⇧⌘↑". No text gives an
// empty label, and if several tokens are not modifiers the last one is shown.
std::string format_shortcut(std::optional<std::string_view> text, bool words) {
    if (!text) return {};
    bool ctrl = false, shift = false, cmd = false, alt = false;
    std::string_view key;
    split_plus(*text, [&](std::string_view tok) {
        if (tok == "Ctrl") ctrl = true;
        else if (tok == "Shift") shift = true;
        else if (tok == "Cmd") cmd = true;
        else if (tok == "Alt" || tok == "Option") alt = true;
        else key = tok;
    });
    // The "=" key is shown as "+", and Shift is dropped from the label: "Ctrl+Shift+=" reads
    // "Ctrl++" in words.
    if (key == "=") {
        key = "+";
        shift = false;
    } else if (key == "Escape") key = "Esc";
    else if (key == "ArrowUp") key = "↑";
    else if (key == "ArrowDown") key = "↓";
    else if (key == "ArrowLeft") key = "←";
    else if (key == "ArrowRight") key = "→";
    else if (words) {
        if (key == "PageUp") key = "PgUp";
        else if (key == "PageDown") key = "PgDn";
        else if (key == "Delete") key = "Backspace";
    } else {
        if (key == "Tab") key = "⇥";
        else if (key == "Enter") key = "↵";
        else if (key == "Delete") key = "⌫";
        else if (key == "PageUp") key = "⇞";
        else if (key == "PageDown") key = "⇟";
    }
    std::string out;
    if (words) {
        auto part = [&](std::string_view p) {
            if (!out.empty()) out += '+';
            out += p;
        };
        // In words Ctrl and Cmd share one name, so a shortcut with both shows it once.
        if (ctrl || cmd) part("Ctrl");
        if (alt) part("Alt");
        if (shift) part("Shift");
        if (!key.empty()) part(key);
    } else {
        if (ctrl) out += "⌃";
        if (alt) out += "⌥";
        if (shift) out += "⇧";
        if (cmd) out += "⌘";
        out += key;
    }
    return out;
}

}  // namespace zelto
