// Shortcut list rows, read from the same action table as the keyboard dispatcher.
#include "keyboard/shortcut_rows.hpp"

#include "zelto/engine/catalogue.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/menus/model.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

// Turns the engine's action table into display rows, one per call to next(), until the table runs
// out. A cursor kept between calls marks the next action to test against the group and the search
// text. An action that passes gets a translated label, built on the English one chosen here, and
// up to two chord texts.
std::string_view shortcut_english_label(const AppAction& a) {
    if (a.title) return *a.title;
    if (auto label = menu_label_for_action(a.id); !label.empty()) return label;
    if (const CommandSpec* c = engine_command_lookup(a.id)) return c->title;
    return a.id;
}

ShortcutRows::ShortcutRows(bool not_mac, std::uint8_t group, std::string search)
    : not_mac_(not_mac), group_(group), search_(std::move(search)) {}

std::optional<ShortcutRow> ShortcutRows::next() {
    const auto table = engine_app_actions();
    while (at_ < table.size()) {
        // The cursor moves before the filters run, so a skipped action is not tested again.
        const AppAction& a = table[at_++];
        if (group_ != kAllShortcutGroups && a.group != group_) continue;
        const std::string_view english = shortcut_english_label(a);
        const TrLabel shown = ui_tr_cmd_label(false, a.id, english);
        // Either language may match, so an English search word works in a translated interface.
        if (!search_.empty() && text_lower(shown.view()).find(search_) == std::string::npos &&
            text_lower(english).find(search_) == std::string::npos)
            continue;
        // Without alternative chords, the main list serves both platforms.
        const auto list = not_mac_ && !a.alt_shortcuts().empty() ? a.alt_shortcuts() : a.shortcuts();
        ShortcutRow row{&a, std::string(shown.view()), {}};
        for (std::size_t i = 0; i < list.size() && i < 2; ++i) {
            std::string text = format_shortcut(list[i], not_mac_);
            // Two chords can format to the same text, which is then shown once.
            if (i == 1 && text == row.shortcuts.front()) break;
            row.shortcuts.push_back(std::move(text));
        }
        return row;
    }
    return std::nullopt;
}

ShortcutRows shortcut_rows(bool not_mac, std::uint8_t group, std::string search) {
    return ShortcutRows(not_mac, group, std::move(search));
}

}  // namespace zelto::shell
