// The keyboard shortcuts window: sizes, categories, search and the gesture rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "zelto/engine/app_actions.hpp"
#include "dialogs/shortcuts.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {
namespace {

bool has_label(const std::vector<ShortcutRow>& rows, std::string_view label) {
    return std::ranges::any_of(rows, [&](const ShortcutRow& r) { return r.label == label; });
}

TEST(ShortcutsWindow, SizesKeepTheWindowStill) {
    // The body is the window less 48, held between 480 and 1040: 1000 gives 952, 400 would give
    // 352 and is raised to 480, 2000 would give 1952 and is cut to 1040. 528 and 1088 are the
    // windows that meet the two limits exactly.
    const std::pair<float, float> widths[] = {{1000, 952}, {400, 480}, {2000, 1040}, {528, 480}, {1088, 1040}};
    for (const auto& [window, body] : widths) EXPECT_EQ(shortcuts_body_width(window), body) << window;
    // View has the most rows: 24 actions and 3 gestures make 9 rows of three.
    EXPECT_EQ(shortcuts_rows_height(), 252);
    // The rows are shared among three columns and rounded up: 15 rows need 5 in each, and a 16th
    // raises the limit to 6.
    const std::pair<std::size_t, std::size_t> per_column[] = {{0, 0}, {1, 1}, {15, 5}, {16, 6}, {27, 9}, {28, 10}};
    for (const auto& [rows, per] : per_column) EXPECT_EQ(shortcuts_rows_per_column(rows), per) << rows;
}

TEST(ShortcutsWindow, RowsAreCutIntoConsecutiveColumns) {
    std::vector<ShortcutRow> rows(7);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].label = std::to_string(i);
    // The count must not exceed the 7 rows made above, since first() takes that many from the
    // span.
    auto sizes = [&](std::size_t count, std::size_t per) {
        std::vector<std::size_t> out;
        for (auto slice : shortcuts_column_slices(std::span(rows).first(count), per)) out.push_back(slice.size());
        return out;
    };
    EXPECT_EQ(sizes(7, shortcuts_rows_per_column(7)), (std::vector<std::size_t>{3, 3, 1}));
    // The limit here is 4 / 3 rounded up, 2, so four rows fill two columns and no empty third
    // slice comes back.
    EXPECT_EQ(sizes(4, shortcuts_rows_per_column(4)), (std::vector<std::size_t>{2, 2}));
    EXPECT_TRUE(sizes(0, 1).empty());
    EXPECT_EQ(sizes(3, 0), (std::vector<std::size_t>{1, 1, 1})) << "0 rows per column counts as 1";
    const auto slices = shortcuts_column_slices(rows, 3);
    // Columns fill downwards: with 3 per column the second starts at row 3. Filling across would
    // put row 1 there.
    EXPECT_EQ(slices[1].front().label, "3") << "consecutive rows";
}

TEST(ShortcutsWindow, CategoriesAndGestures) {
    // Essential: its 16 actions, no gestures, six rows in each column.
    const auto essential = shortcuts_window_rows(false, 0, "");
    EXPECT_EQ(essential.size(), 16u);
    EXPECT_TRUE(std::ranges::all_of(essential, [](const ShortcutRow& r) { return r.action && r.action->group == 0; }));

    ASSERT_EQ(gesture_shortcuts().size(), 23u);
    std::array<std::size_t, kShortcutCategories> gestures{};
    // The category is an unchecked array index, so each table entry's category must stay below
    // kShortcutCategories.
    for (const GestureShortcut& g : gesture_shortcuts()) ++gestures[g.category];
    // 3 + 3 + 3 + 2 + 1 + 5 + 6 makes the 23 asserted above, so adding a gesture to the table
    // changes both expectations.
    EXPECT_EQ(gestures, (std::array<std::size_t, kShortcutCategories>{0, 3, 3, 3, 0, 0, 2, 1, 5, 0, 0, 6}));
    EXPECT_EQ(shortcut_category_label(11), "Prototype");

    // After a category's actions come its gestures, in table order, with the platform's text.
    struct Case {
        bool not_mac;
        const char* key;
    };
    for (const Case c : {Case{false, "\u2318 scroll"}, Case{true, "Ctrl+scroll"}}) {
        const auto zoom = shortcuts_window_rows(c.not_mac, 3, "");
        ASSERT_GE(zoom.size(), 3u);
        EXPECT_EQ(zoom.back().label, "Zoom around the pointer");
        ASSERT_EQ(zoom.back().shortcuts.size(), 1u);
        EXPECT_EQ(zoom.back().shortcuts.front(), c.key);
        EXPECT_EQ(zoom.back().action, nullptr);
        EXPECT_NE(zoom.front().action, nullptr);
    }
}

TEST(ShortcutsWindow, SearchCrossesCategories) {
    // A query searches every category and ignores the chip; blank space is no query.
    const auto zoom = shortcuts_window_rows(true, 0, "  zoom ");
    // The chip passed in is category 0, so an action of group 3 in the result shows that the chip
    // was not applied.
    EXPECT_TRUE(std::ranges::any_of(zoom, [](const ShortcutRow& r) { return r.action && r.action->group == 3; }));
    EXPECT_TRUE(has_label(zoom, "Zoom tool: zoom out"));
    EXPECT_TRUE(std::ranges::all_of(zoom, [](const ShortcutRow& r) {
        std::string l = r.label;
        std::ranges::transform(l, l.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        // A row may match through its action's id alone, so a label without the word is still a
        // valid result.
        return l.find("zoom") != std::string::npos || (r.action && r.action->id.find("zoom") != std::string_view::npos);
    }));
    EXPECT_EQ(shortcuts_window_rows(true, 0, "   ").size(), shortcuts_window_rows(true, 0, "").size());
    EXPECT_TRUE(shortcuts_window_rows(true, 4, "no such shortcut at all").empty());
    // Key texts are not searched.
    EXPECT_FALSE(has_label(shortcuts_window_rows(true, 0, "ctrl+scroll"), "Zoom around the pointer"));

    // In another language the English words still find the rows.
    std::uint8_t de = 0;
    for (std::size_t i = 0; i < ui_languages().size(); ++i)
        if (ui_languages()[i].code == "de") de = static_cast<std::uint8_t>(i);
    // Index 0 doubles as "not found", so this holds only while German is not the first language in
    // the list.
    ASSERT_NE(de, 0);
    // The current language outlives this test, so it is put back before the result is checked. The
    // expected label is looked up while German is still current and kept as a string for the
    // comparison.
    const std::uint8_t was = ui_current_language();
    ui_set_current_language(de);
    const auto found = shortcuts_window_rows(true, 0, "deep select");
    const std::string shown(ui_tr_text("Deep select"));
    ui_set_current_language(was);
    EXPECT_TRUE(has_label(found, shown));
}

}  // namespace
}  // namespace zelto::shell
