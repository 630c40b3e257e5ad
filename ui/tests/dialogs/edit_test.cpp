// Find and replace, and rename layers: arguments, the live preview and the dialogs' buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/dialog_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "a11y/node.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

using test::DialogFrames;

// Tests renaming and find-and-replace at two levels: the functions that turn a dialog's state into
// command arguments, preview rows or a start number, and whole frames in which the buttons are
// pressed by label. Each dialog's state is an optional in the main window, which is both its open
// flag and its contents, so the tests fill in texts there directly and see a closed dialog as an
// empty optional. The fixture adds layers named Card 1, Card 2 and so on, and reads names back
// from the tab's current document to see whether a command really ran.
struct RenameFrames : DialogFrames {
    // The rectangles are 5 wide and 10 apart, so they don't overlap. Ids come back in the order of
    // creation, which the tests also take as tree order.
    std::vector<NodeId> layers(std::size_t n) {
        std::vector<NodeId> ids;
        for (std::size_t i = 0; i < n; ++i) {
            ids.push_back(add(RectangleKind{}, 10.0 * static_cast<double>(i), 0, 5, 5));
            doc_node_mut_opt(doc_mut(tab()), ids.back())->name = "Card " + std::to_string(i + 1);
        }
        return ids;
    }
    std::string name_of(NodeId id) { return doc_node(*tab().document, id)->name; }
};

TEST(FindReplaceDialog, Arguments) {
    EXPECT_EQ(find_replace_args("", "x", false), std::nullopt);
    EXPECT_EQ(find_replace_args("", "x", true), std::nullopt);
    // The last argument chooses between finding and replacing. Finding asks for layer names and
    // carries no replacement; replacing turns layer names off. An empty find text gives no
    // arguments either way.
    EXPECT_EQ(find_replace_args("cat", "dog", false), (Json{{"find", "cat"}, {"layerNames", true}}));
    EXPECT_EQ(find_replace_args("cat", "dog", true), (Json{{"find", "cat"}, {"replace", "dog"}, {"layerNames", false}}));
}

TEST_F(RenameFrames, PreviewFollowsThePlanner) {
    const auto ids = layers(12);
    // Taken after the layers are added and named, so it refers to the document that holds them.
    const Document& doc = *tab().document;
    struct Case {
        const char* name;
        std::string find, to;
        bool regex;
        bool valid;
        bool error;
        std::vector<std::string> first_two;
        std::size_t more;
    };
    // With 12 layers and a start of 1, $N begins at 1 + 12 - 1 = 12 and falls to 1 at the last
    // layer. $& puts in the old name. With a find text only the matched part changes: (\d+) and
    // #$1 turn Card 1 into Card #1. In the valid cases 7 of the 12 layers are left without a row.
    const Case cases[] = {
        {"both empty: nothing to rename by", "", "", false, false, false, {}, 0},
        {"a whole-name pattern counting up", "", "Item $n", false, true, false, {"Item 1", "Item 2"}, 7},
        {"counting down stops at start", "", "$N-$&", false, true, false, {"12-Card 1", "11-Card 2"}, 7},
        {"a match replaced", "Card", "Tile", false, true, false, {"Tile 1", "Tile 2"}, 7},
        {"a regular expression with a group", "(\\d+)", "#$1", true, true, false, {"Card #1", "Card #2"}, 7},
        {"an invalid expression", "(", "x", true, false, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchRename r;
        r.ids = ids;
        r.find = c.find;
        r.replace = c.to;
        r.regex = c.regex;
        const RenamePreview p = rename_preview(r, &doc);
        EXPECT_EQ(p.valid, c.valid);
        EXPECT_EQ(p.error.has_value(), c.error);
        // The invalid cases have no expected names, so the checks below would index an empty list.
        if (!c.valid) {
            EXPECT_TRUE(p.rows.empty());
            continue;
        }
        ASSERT_EQ(p.rows.size(), kRenamePreviewRows);
        EXPECT_EQ(p.rows[0], (std::pair<std::string, std::string>{"Card 1", c.first_two[0]}));
        EXPECT_EQ(p.rows[1].second, c.first_two[1]);
        EXPECT_EQ(p.more, c.more);
    }
    // Without a document there is a plan but no rows.
    BatchRename r;
    r.ids = ids;
    r.replace = "x";
    EXPECT_TRUE(rename_preview(r, nullptr).valid);
    EXPECT_TRUE(rename_preview(r, nullptr).rows.empty());
}

TEST(RenameDialog, ArgumentsFollowTheMatchText) {
    BatchRename r;
    r.ids = {4, 9};
    r.replace = "Tile $n";
    r.start = 3;
    // With no find text the replacement is sent as a whole-name pattern under "name"; once there
    // is one, the two go as "find" and "replace". The regex flag and the start are sent both ways.
    EXPECT_EQ(rename_args(r), (Json{{"ids", {4u, 9u}}, {"regex", false}, {"start", 3u}, {"name", "Tile $n"}}));
    r.find = "Card";
    r.regex = true;
    EXPECT_EQ(rename_args(r),
              (Json{{"ids", {4u, 9u}}, {"regex", true}, {"start", 3u}, {"find", "Card"}, {"replace", "Tile $n"}}));
}

TEST_F(RenameFrames, ButtonsOfTheRenameDialog) {
    const auto ids = layers(3);
    auto open_dialog = [&](Json list) {
        (void)shell_run_command(main_window_frame(ui), "object.rename", Json{{"ids", std::move(list)}});
        // A fatal check inside a lambda only leaves the lambda; the test itself carries on.
        ASSERT_TRUE(ui.main_window.dialogs.batch_rename.has_value());
    };
    // The ids are passed out of order on purpose: numbering follows the list, so the dialog must
    // put it into tree order.
    open_dialog(Json::array({ids[2], ids[0], ids[1]}));
    EXPECT_EQ(ui.main_window.dialogs.batch_rename->ids, ids);  // tree order
    // Nothing to rename by yet: Rename is disabled.
    frame();
    // The dialog needs two frames to be laid out before its widgets can be looked up; press() runs
    // them itself.
    frame();
    ASSERT_NE(node("Rename", "###Rename layers"), nullptr);
    EXPECT_TRUE(node("Rename", "###Rename layers")->disabled);
    // The code buttons append their codes (the rename-to input then has the keyboard).
    EXPECT_TRUE(press("Number ↓", "###Rename layers"));
    EXPECT_TRUE(press("Number ↓", "###Rename layers"));
    ASSERT_TRUE(ui.main_window.dialogs.batch_rename.has_value());
    EXPECT_EQ(ui.main_window.dialogs.batch_rename->replace, "$N$N");
    // Cancel drops the texts and renames nothing.
    EXPECT_TRUE(press("Cancel", "###Rename layers"));
    EXPECT_FALSE(ui.main_window.dialogs.batch_rename.has_value());
    EXPECT_EQ(name_of(ids[0]), "Card 1");
    // Rename runs the command with what the dialog holds, and closes it.
    open_dialog(Json::array({ids[0], ids[1], ids[2]}));
    ui.main_window.dialogs.batch_rename->replace = "Box $n";
    // The frames that press() draws before clicking let the button see the new text and become
    // enabled.
    EXPECT_TRUE(press("Rename", "###Rename layers"));
    EXPECT_FALSE(ui.main_window.dialogs.batch_rename.has_value());
    EXPECT_EQ(name_of(ids[0]), "Box 1");
    EXPECT_EQ(name_of(ids[2]), "Box 3");
}

TEST(RenameDialog, StartNumbersFromTheField) {
    // 2.9 loses its fraction, -3 is raised to 0, 5e9 is held at the largest 32-bit value, and NaN
    // becomes 0. A bare cast of the last three would be undefined behaviour.
    const std::pair<double, std::uint32_t> cases[] = {{2.9, 2},  {0, 0}, {-3, 0}, {1e6, 1'000'000},
                                                      {5e9, 4'294'967'295u}, {std::nan(""), 0}};
    for (const auto& [field, start] : cases) EXPECT_EQ(rename_start_value(field), start) << field;
}

TEST_F(RenameFrames, TokensAppendAtTheEndAndEnterRenamesOnlyFromTheRenameToField) {
    const auto ids = layers(2);
    (void)shell_run_command(main_window_frame(ui), "object.rename", Json{{"ids", Json::array({ids[0], ids[1]})}});
    EXPECT_TRUE(press("Number ↑", "###Rename layers"));
    EXPECT_TRUE(press("Number ↑", "###Rename layers"));
    EXPECT_EQ(ui.main_window.dialogs.batch_rename->replace, "$n$n");
    // The token button gave the Rename-to field the keyboard: Enter there renames.
    ui.main_window.dialogs.batch_rename->replace = "Tile $n";
    // Draws the field with the new text before the key arrives.
    frame();
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    EXPECT_FALSE(ui.main_window.dialogs.batch_rename.has_value());
    EXPECT_EQ(name_of(ids[1]), "Tile 2");
    // Enter with focus elsewhere does nothing.
    (void)shell_run_command(main_window_frame(ui), "object.rename", Json{{"ids", Json::array({ids[0], ids[1]})}});
    ASSERT_TRUE(ui.main_window.dialogs.batch_rename.has_value());
    ui.main_window.dialogs.batch_rename->replace = "Other";
    frame();
    // Takes the keyboard away from every field, so the Enter below cannot come from the rename-to
    // field.
    ui_focus_clear(ctx);
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    EXPECT_TRUE(ui.main_window.dialogs.batch_rename.has_value());
    // Still the name from the first rename, so Other was not applied.
    EXPECT_EQ(name_of(ids[0]), "Tile 1");
}

TEST_F(RenameFrames, FindCountsMatchesAndStaysOpen) {
    layers(3);
    ui.main_window.dialogs.find_replace = std::pair<std::string, std::string>{"Card", ""};
    EXPECT_TRUE(press("Find", "###Find and replace"));
    // Guards the dereference in the next line.
    ASSERT_TRUE(ui.status.has_value());
    EXPECT_EQ(ui.status->text, "3 matches");
    EXPECT_TRUE(ui.main_window.dialogs.find_replace.has_value());
    ui.main_window.dialogs.find_replace = std::pair<std::string, std::string>{"Nothing like it", ""};
    EXPECT_TRUE(press("Find", "###Find and replace"));
    EXPECT_EQ(ui.status->text, "0 matches");
    // An empty find sends nothing.
    ui.status.reset();
    // Both texts are empty but the optional is set, so the dialog is open.
    ui.main_window.dialogs.find_replace = std::pair<std::string, std::string>{};
    // press() reports only that the widget was found and clicked, not that anything ran; the
    // status cleared above shows that.
    EXPECT_TRUE(press("Find", "###Find and replace"));
    EXPECT_FALSE(ui.status.has_value());
}

}  // namespace
}  // namespace zelto::shell
