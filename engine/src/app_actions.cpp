/*
 * Turns the names of keys and the text of shortcuts into chords, finds the action that a key press
 * runs, and writes a shortcut out for display. Text from the action table and a pressed key both
 * go through engine_shortcut_key, so either side of a comparison has the same spelling of a key.
 * The table is parsed once into a list that runs parallel to engine_app_actions, and lookups walk
 * the two by index. Display works on the shortcut's text itself and not on a parsed chord.
 */
#include "zelto/engine/app_actions.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

// `from` is replaced by `to`; `shift` tells that the name stands for a key typed with Shift held.
struct Rewrite {
    std::string_view from;
    std::string_view to;
    bool shift;
};

// Symbols named by the key that types them on a US layout: `?` becomes `/` with Shift. A symbol
// that isn't listed, such as `@`, stays as it is with no Shift implied.
constexpr Rewrite kShifted[] = {
    {"!", "1", true}, {"\"", "'", true}, {"+", "=", true}, {":", ";", true}, {"<", ",", true}, {">", ".", true},
    {"?", "/", true}, {"_", "-", true},  {"{", "[", true}, {"|", "\\", true}, {"}", "]", true},
};

// Matched with exact case. `Plus` has to exist as a word because `+` separates the pieces of a
// shortcut: `Ctrl+Plus` parses to Ctrl, Shift and `=`, while `Ctrl++` has no key. Backspace and
// Delete become one key.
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

// Matched in any case and kept in the caller's spelling, so chords have to be compared without
// regard to case.
constexpr std::string_view kNamedKeys[] = {"Tab", "Space", "PageUp", "PageDown", "Home", "End",
                                           "F1",  "F2",    "F3",     "F4",       "F5",   "F6",
                                           "F7",  "F8",    "F9",     "F10",      "F11",  "F12"};

// Calls `f` on the pieces between plus signs, empty ones included: `Ctrl++` gives `Ctrl` and two
// empty pieces, and empty text gives one empty piece.
template <class F>
void split_plus(std::string_view text, F&& f) {
    std::size_t start = 0;
    while (true) {
        auto p = text.find('+', start);
        f(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
}

// The alternative list replaces the main one off the Mac; an action without alternatives falls
// back to its main list.
std::span<const std::string_view> chosen_list(const AppAction& a, bool not_mac) {
    if (not_mac && a.alt_count > 0) return a.alt_shortcuts();
    return a.shortcuts();
}

}  // namespace

// The tables come before the one-character test, since `?` is itself one character and would
// otherwise lose its implied Shift.
std::optional<ShortcutKey> engine_shortcut_key(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (const auto& r : kShifted)
        if (name == r.from) return ShortcutKey{r.to, true};
    for (const auto& r : kNames)
        if (name == r.from) return ShortcutKey{r.to, r.shift};
    // Counted in characters, not bytes, so a letter like `é` is a key too. A capital implies no
    // Shift: `K` stays `K`.
    if (utf8_count(name) == 1) return ShortcutKey{name, false};
    if (name.size() <= 15)
        for (auto k : kNamedKeys)
            if (ascii_iequal(name, k)) return ShortcutKey{name, false};
    return std::nullopt;
}

// Takes modifiers in any order and exactly one key: `Ctrl+?` gives Ctrl, Shift and `/`. Modifiers
// alone, a second key or an unknown piece give nothing. Modifier names are case-sensitive, so
// `ctrl` is refused.
std::optional<KeyChord> engine_parse_shortcut(std::string_view text) {
    KeyChord chord;
    bool have_key = false;
    bool bad = false;
    split_plus(text, [&](std::string_view tok) {
        // split_plus can't be stopped early, so the pieces after a failure are skipped here.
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
            // Joined with what is already set, so that a plain key doesn't clear a Shift written
            // before it.
            chord.shift = chord.shift || k->implied_shift;
        }
    });
    if (bad || !have_key) return std::nullopt;
    return chord;
}

namespace {

// The compiled-in table's chords, parsed once: a frame may look up a thousand queued keys.
struct ParsedChords {
    // Text that doesn't parse keeps an empty entry, which the lookup steps over.
    std::vector<std::optional<KeyChord>> main;
    std::vector<std::optional<KeyChord>> alt;
};

// Entry i belongs to action i of engine_app_actions; skipping an action while building would pair
// chords with the wrong action.
const std::vector<ParsedChords>& parsed_table() {
    static const std::vector<ParsedChords> table = [] {
        std::vector<ParsedChords> out;
        for (const AppAction& a : engine_app_actions()) {
            ParsedChords p;
            for (auto text : a.shortcuts()) p.main.push_back(engine_parse_shortcut(text));
            for (auto text : a.alt_shortcuts()) p.alt.push_back(engine_parse_shortcut(text));
            out.push_back(std::move(p));
        }
        return out;
    }();
    return table;
}

}  // namespace

// The first match in table order wins, so the order of the table decides between actions that
// share a chord.
const AppAction* engine_action_for_key(bool not_mac, bool editing_text, std::string_view key, PressedMods mods) {
    auto pressed = engine_shortcut_key(key);
    if (!pressed) return nullptr;
    const std::uint8_t state = editing_text ? 1 : 0;
    // A `?` counts as shifted whether or not the caller also reports Shift, and so matches a chord
    // written `Shift+/`.
    const bool shift = mods.shift || pressed->implied_shift;
    const auto actions = engine_app_actions();
    const auto& parsed = parsed_table();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const AppAction& a = actions[i];
        // Scope 0 is for when no text is being edited, 1 for while it is, and 2 for both.
        if (a.scope != 2 && a.scope != state) continue;
        const auto& chords = not_mac && a.alt_count > 0 ? parsed[i].alt : parsed[i].main;
        for (const auto& chord : chords) {
            if (!chord) continue;
            if (!ascii_iequal(chord->key, pressed->key)) continue;
            if (chord->shift != shift || chord->alt != mods.alt) continue;
            if (not_mac) {
                // Off the Mac, Cmd and Ctrl count as one modifier: a chord written `Cmd+K` answers
                // to Ctrl+K. On the Mac the two must match separately.
                if ((chord->cmd || chord->ctrl) != (mods.cmd || mods.ctrl)) continue;
            } else if (chord->cmd != mods.cmd || chord->ctrl != mods.ctrl) {
                continue;
            }
            return &a;
        }
    }
    return nullptr;
}

std::optional<std::string_view> engine_action_shortcut(std::string_view id, bool not_mac) {
    return engine_action_shortcut_in(engine_app_actions(), id, not_mac);
}

// An entry with the id but no shortcut doesn't end the search; a later entry with the same id may
// still supply one.
std::optional<std::string_view> engine_action_shortcut_in(std::span<const AppAction> actions, std::string_view id,
                                                          bool not_mac) {
    for (const AppAction& a : actions) {
        if (a.id != id) continue;
        auto list = chosen_list(a, not_mac);
        if (!list.empty()) return list.front();
    }
    return std::nullopt;
}

// With `words`, `Cmd+Shift+K` becomes `Ctrl+Shift+K`; without, `⇧⌘K`. No text gives an empty
// string.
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
    // Zooming in reads better as plus: `Cmd+=` and `Cmd+Shift+=` both come out as `⌘+`, without
    // the Shift.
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
        // Ctrl and Cmd print as a single Ctrl, in line with how engine_action_for_key treats them
        // off the Mac.
        if (ctrl || cmd) part("Ctrl");
        if (alt) part("Alt");
        if (shift) part("Shift");
        if (!key.empty()) part(key);
    } else {
        // The usual macOS order of modifier symbols, whatever order the text had.
        if (ctrl) out += "⌃";
        if (alt) out += "⌥";
        if (shift) out += "⇧";
        if (cmd) out += "⌘";
        out += key;
    }
    return out;
}

}  // namespace zelto
