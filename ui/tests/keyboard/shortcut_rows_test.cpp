// Shortcut list rows: every action in table order, labels, the platform's chords, group and search.
#include <gtest/gtest.h>

#include <algorithm>

#include "keyboard/shortcut_rows.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {
namespace {

// Drains the row source into a vector: next() hands out one row at a time and an empty result ends
// the loop, so a search that matches nothing gives an empty vector.
std::vector<ShortcutRow> all(bool not_mac, std::uint8_t group, std::string search) {
    std::vector<ShortcutRow> out;
    auto rows = shortcut_rows(not_mac, group, std::move(search));
    while (auto r = rows.next()) out.push_back(std::move(*r));
    return out;
}

// The reference points into the caller's vector, so pass a named one that outlives its use. A
// missing id throws, which fails the test instead of dereferencing end().
const ShortcutRow& row_of(const std::vector<ShortcutRow>& rows, std::string_view id) {
    auto it = std::ranges::find_if(rows, [&](const ShortcutRow& r) { return r.action->id == id; });
    if (it == rows.end()) throw std::runtime_error("no row");
    return *it;
}

TEST(ShortcutRows, EveryActionInTableOrderWithThePlatformsChords) {
    const auto table = engine_app_actions();
    for (bool not_mac : {false, true}) {
        const auto rows = all(not_mac, kAllShortcutGroups, "");
        ASSERT_EQ(rows.size(), table.size());
        // Pins the table's size: adding or removing an action means changing this number too.
        ASSERT_EQ(rows.size(), 152u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Compares addresses, not ids: row i has to point at the table's own element i, which
            // checks the order and that no action is copied.
            EXPECT_EQ(rows[i].action, &table[i]);
            EXPECT_LE(rows[i].shortcuts.size(), 2u);
        }
    }
    struct Case {
        const char* id;
        bool not_mac;
        std::vector<std::string> want;
    };
    const auto mac = all(false, kAllShortcutGroups, "");
    const auto other = all(true, kAllShortcutGroups, "");
    // The expected chords go through format_shortcut with the same platform flag, so these cases
    // check which chords are listed and in what order, not how they are spelled. edit.pickColor
    // has two on the Mac and one elsewhere.
    for (const auto& [id, not_mac, want] : std::vector<Case>{
             {"edit.pickColor", false, {format_shortcut(std::string_view("I"), false),
                                        format_shortcut(std::string_view("Ctrl+C"), false)}},
             {"edit.pickColor", true, {format_shortcut(std::string_view("I"), true)}},
             {"view.fullscreen", true, {format_shortcut(std::string_view("F11"), true)}},
             {"view.fullscreen", false, {format_shortcut(std::string_view("Ctrl+Cmd+F"), false)}},
             {"view.zoomIn", true, {format_shortcut(std::string_view("Cmd+="), true),
                                     format_shortcut(std::string_view("Shift+="), true)}},  // never a third
         })
        EXPECT_EQ(row_of(not_mac ? other : mac, id).shortcuts, want) << id;
}

TEST(ShortcutRows, LabelsGroupsAndSearch) {
    // Label sources in their order: the action's title, the menu's entry, the command's title, the id.
    const auto table = engine_app_actions();
    auto english = [&](std::string_view id) {
        return shortcut_english_label(*std::ranges::find_if(table, [&](const AppAction& a) { return a.id == id; }));
    };
    EXPECT_EQ(english("tool.rectangle"), "Rectangle");
    EXPECT_EQ(english("edit.copy"), "Copy");
    for (const AppAction& a : engine_app_actions()) EXPECT_FALSE(shortcut_english_label(a).empty()) << a.id;

    const auto tools = all(true, 1, "");
    // all_of is true for an empty range, so without this check a group filter that returned
    // nothing would pass.
    ASSERT_FALSE(tools.empty());
    EXPECT_TRUE(std::ranges::all_of(tools, [](const ShortcutRow& r) { return r.action->group == 1; }));

    const auto found = all(true, kAllShortcutGroups, "rectangle");
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(std::ranges::any_of(found, [](const ShortcutRow& r) { return r.action->id == "tool.rectangle"; }));
    EXPECT_TRUE(all(true, kAllShortcutGroups, "no such label anywhere").empty());

    // Shown in German, still found by its English word.
    std::uint8_t de = 0;
    for (std::size_t i = 0; i < ui_languages().size(); ++i)
        if (ui_languages()[i].code == "de") de = static_cast<std::uint8_t>(i);
    // 0 doubles as "not found", so this also needs German to stay off the first place in the
    // language list.
    ASSERT_NE(de, 0);
    const std::uint8_t was = ui_current_language();
    ui_set_current_language(de);
    const auto undo = all(true, kAllShortcutGroups, "undo");
    // The language is shared state, so it is put back before the assertion below: a failing ASSERT
    // leaves the test at once and would leave later tests in German.
    ui_set_current_language(was);
    ASSERT_TRUE(std::ranges::any_of(undo, [](const ShortcutRow& r) { return r.action->id == "edit.undo"; }));
    // The label is still German after the switch back because all() built its rows while German
    // was current.
    EXPECT_EQ(row_of(undo, "edit.undo").label, "Rückgängig");
}

}  // namespace
}  // namespace zelto::shell
