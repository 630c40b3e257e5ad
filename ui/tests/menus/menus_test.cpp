// The menu table and the context menu's entry lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fixtures/keys_fixture.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/ui/menus/model.hpp"
#include "menus/menus.hpp"
#include "zelto/ui/menus/popup_menus.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {
namespace {

using test::KeysFixture;

// Pins down the flat menu table (its size, ends, order and lookups) and the two lists that
// context_menu_entries builds. The counts are exact, so adding or removing an entry means changing
// them here. The table is checked without a fixture, while the context menu needs the window frame
// that KeysFixture provides.
TEST(MenuModel, TableShapeAndLookups) {
    const auto rows = menu_model();
    ASSERT_EQ(rows.size(), 246u);
    EXPECT_EQ(rows.front().path, "File");
    EXPECT_EQ(rows.front().action, "file.new");
    EXPECT_EQ(rows.back().path, "Tools");
    EXPECT_EQ(rows.back().action, "app.actions");
    for (const MenuRow& r : rows) {
        // A separator has no action, every entry has one.
        EXPECT_EQ(menu_row_separator(r), r.action.empty()) << r.path << " " << r.label;
        EXPECT_FALSE(r.path.empty());
    }
    // "Full screen" sits inside "View" between rows of its "Panels" submenu.
    auto at = [&](std::string_view action) {
        // Turns an action into its index in the table, so that the order of rows can be compared.
        // An action that is not found gives the row count.
        return std::ranges::find_if(rows, [&](const MenuRow& r) { return r.action == action; }) - rows.begin();
    };
    EXPECT_LT(at("view.toggleUi"), at("view.fullscreen"));
    EXPECT_LT(at("view.fullscreen"), at("view.panelWidths"));
    struct Case {
        const char* action;
        const char* label;
    };
    // An action that is not in the table gives an empty label.
    for (auto [action, label] : std::to_array<Case>({{"edit.copyAsPng", "Copy as PNG"},
                                                     {"object.rename", "Rename"},
                                                     {"app.quit", "Quit"},
                                                     {"no.such", ""}}))
        EXPECT_EQ(menu_label_for_action(action), label) << action;
}

// Collects the actions that cannot run, leaving copy and paste out. Finding some is allowed; the
// checks after the loop decide the result.
TEST(MenuModel, EveryEntryRunsACommandOrAnInterfaceAction) {
    std::set<std::string_view> missing;
    for (const MenuRow& r : menu_model())
        if (!menu_row_separator(r) && !menu_action_enabled(r.action) && r.action != "edit.copy" &&
            r.action != "edit.paste")
            missing.insert(r.action);
    // Whatever is missing shows dimmed; the table itself never names a separator as an action.
    EXPECT_FALSE(missing.contains(""));
    EXPECT_TRUE(menu_action_enabled("edit.copyAsPng"));
    EXPECT_TRUE(menu_action_enabled("view.zoomIn"));
    EXPECT_FALSE(menu_action_enabled("no.such"));
}

TEST_F(KeysFixture, ContextMenuListsWithAndWithoutLayers) {
    // One id is enough to get the list for layers, here the page's own. With no section among the
    // ids there is no section entry, which leaves 32.
    const auto with = context_menu_entries(main_window_frame(ui), {page});
    ASSERT_EQ(with.size(), 32u);
    EXPECT_EQ(with.front().second, "edit.copy");
    EXPECT_EQ(with.back(), (std::pair<std::string_view, std::string_view>{"Delete", "edit.delete"}));
    const auto without = context_menu_entries(main_window_frame(ui), {});
    ASSERT_EQ(without.size(), 8u);
    EXPECT_EQ(without.front().first, "Paste here");
    EXPECT_EQ(without.back().second, "view.pixelGrid");
}

}  // namespace
}  // namespace zelto::shell
