#pragma once
// The rows of the keyboard shortcuts window: every action of the action table with its label and
// the chords the dispatcher matches, filtered by group and by a search text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/engine/app_actions.hpp"

namespace zelto::shell {

struct ShortcutRow {
    const AppAction* action = nullptr;
    std::string label;                   // translated
    std::vector<std::string> shortcuts;  // one or two display texts
};

inline constexpr std::uint8_t kAllShortcutGroups = 255;

// Rows in table order, made one at a time. `search` is already trimmed and lower-cased.
class ShortcutRows {
public:
    ShortcutRows(bool not_mac, std::uint8_t group, std::string search);
    std::optional<ShortcutRow> next();

private:
    bool not_mac_;
    std::uint8_t group_;
    std::string search_;
    std::size_t at_ = 0;
};

ShortcutRows shortcut_rows(bool not_mac, std::uint8_t group, std::string search);

// The English label of an action: its own title, else its first menu entry's label, else its
// command's title, else its id.
std::string_view shortcut_english_label(const AppAction& a);

}  // namespace zelto::shell
