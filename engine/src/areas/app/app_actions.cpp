/*
 * Finds the action for a key press, and the shortcut text for an action's id. A key press is
 * normalised by engine_shortcut_key and compared with chords that engine_parse_shortcut made from
 * the action table on first use. The lookup by id skips the chords and returns the table's text.
 */
#include "zelto/engine/app_actions.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "zelto/base/ascii.hpp"

namespace zelto {

namespace {

// Keeps the choice of list the same as in engine_action_for_key: alternatives count off the Mac,
// and just when there are some.
std::span<const std::string_view> chosen_list(const AppAction& a, bool not_mac) {
    if (not_mac && a.alt_count > 0) return a.alt_shortcuts();
    return a.shortcuts();
}

}  // namespace

namespace {

// The compiled-in table's chords, parsed once: a frame may look up a thousand queued keys.
struct ParsedChords {
    std::vector<std::optional<KeyChord>> main;
    std::vector<std::optional<KeyChord>> alt;
};

// Built on the first call and kept for the life of the program. Its order must stay that of
// engine_app_actions, because the lookup uses one index for both.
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

const AppAction* engine_action_for_key(bool not_mac, bool editing_text, std::string_view key, PressedMods mods) {
    auto pressed = engine_shortcut_key(key);
    if (!pressed) return nullptr;
    const std::uint8_t state = editing_text ? 1 : 0;
    // Shift can come from the modifier or from the symbol itself.
    const bool shift = mods.shift || pressed->implied_shift;
    const auto actions = engine_app_actions();
    const auto& parsed = parsed_table();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const AppAction& a = actions[i];
        if (a.scope != 2 && a.scope != state) continue;
        const auto& chords = not_mac && a.alt_count > 0 ? parsed[i].alt : parsed[i].main;
        for (const auto& chord : chords) {
            // A shortcut that failed to parse matches no key.
            if (!chord) continue;
            if (!ascii_iequal(chord->key, pressed->key)) continue;
            if (chord->shift != shift || chord->alt != mods.alt) continue;
            if (not_mac) {
                // Either of Cmd and Ctrl satisfies a chord that asks for either.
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

// Takes the table as an argument, so it works on a list other than the compiled-in one. The first
// shortcut listed is the one returned.
std::optional<std::string_view> engine_action_shortcut_in(std::span<const AppAction> actions, std::string_view id,
                                                          bool not_mac) {
    for (const AppAction& a : actions) {
        if (a.id != id) continue;
        auto list = chosen_list(a, not_mac);
        if (!list.empty()) return list.front();
    }
    return std::nullopt;
}

}  // namespace zelto
