/*
 * Pins the keyboard action table from three sides: its shape, the lookup from a pressed key to an
 * action, and the lookup from an action id to its shortcut text. The table is read in place, so no
 * engine or document is set up. The expected ids and texts are literals, so a row that is added,
 * moved or rebound has to be changed here too.
 */
#include <gtest/gtest.h>

#include <set>

#include "zelto/engine/app_actions.hpp"

namespace zelto {
namespace {

std::string_view action(bool not_mac, bool editing, std::string_view key, PressedMods m) {
    const AppAction* a = engine_action_for_key(not_mac, editing, key, m);
    return a ? a->id : std::string_view("<none>");
}

TEST(AppActions, TableShape) {
    auto rows = engine_app_actions();
    ASSERT_EQ(rows.size(), 152u);
    EXPECT_EQ(rows.front().id, "app.actions");
    EXPECT_EQ(rows.back().id, "proto.preview");
    int assets = 0;
    // Starting at 0 lets any first group pass; after that a group may repeat or rise but not fall,
    // which keeps the rows of one group together.
    std::uint8_t last_group = 0;
    for (const auto& r : rows) {
        EXPECT_FALSE(r.shortcuts().empty()) << r.id;
        EXPECT_GE(r.group, last_group) << r.id;
        last_group = r.group;
        EXPECT_LE(r.scope, 2) << r.id;
        for (auto s : r.shortcuts()) EXPECT_TRUE(engine_parse_shortcut(s)) << r.id << " " << s;
        for (auto s : r.alt_shortcuts()) EXPECT_TRUE(engine_parse_shortcut(s)) << r.id << " " << s;
        // The id is not unique: two rows carry it, and the count below fixes that number.
        assets += r.id == "view.assets";
    }
    EXPECT_EQ(assets, 2);
    EXPECT_EQ(rows[149].title, "Insert a component (Assets)");
}

TEST(AppActions, LookupByChord) {
    // The flags are positional: shift is the first, Cmd the third and Ctrl the fourth.
    const PressedMods none{}, ctrl{false, false, false, true}, cmd{false, false, true, false};
    const PressedMods ctrl_shift{true, false, false, true};
    // Scope decides between app.actions and text.link.
    EXPECT_EQ(action(true, false, "K", ctrl), "app.actions");
    EXPECT_EQ(action(true, true, "K", ctrl), "text.link");
    EXPECT_EQ(action(true, false, "Q", ctrl), "app.quit");
    EXPECT_EQ(action(false, false, "Q", cmd), "app.quit");
    EXPECT_EQ(action(true, false, "]", ctrl), "arrange.forward");
    EXPECT_EQ(action(true, true, "]", ctrl), "text.listIndent");
    // The alternative list replaces the main one off macOS.
    EXPECT_EQ(action(true, false, "F11", none), "view.fullscreen");
    EXPECT_EQ(action(false, false, "F11", none), "<none>");
    // On macOS both modifiers must be held, matching the "Ctrl+Cmd+F" that the shortcut lookup
    // reports.
    EXPECT_EQ(action(false, false, "F", PressedMods{false, false, true, true}), "view.fullscreen");
    // Cmd and Ctrl are one modifier off macOS, apart on macOS.
    EXPECT_EQ(action(true, false, "S", ctrl), "file.save");
    EXPECT_EQ(action(false, false, "S", ctrl), "<none>");
    EXPECT_EQ(action(false, false, "S", cmd), "file.save");
    EXPECT_EQ(action(true, false, "G", ctrl), "object.group");
    // Implied shift of a key name.
    EXPECT_EQ(action(true, false, "Plus", none), "view.zoomIn");
    EXPECT_EQ(action(true, false, "/", ctrl_shift), "help.shortcuts");
    EXPECT_EQ(action(true, true, "/", ctrl_shift), "help.shortcuts");
    // Case of letters and named keys does not matter.
    EXPECT_EQ(action(true, false, "v", none), "tool.move");
    EXPECT_EQ(action(true, false, "f6", none), "view.nextRegion");
    EXPECT_EQ(action(true, false, "pagedown", none), "view.nextPage");
    // Delete aliases.
    EXPECT_EQ(action(true, false, "Backspace", none), "edit.delete");
    // Shift changes the action, so the alias has to keep the modifiers of the press.
    EXPECT_EQ(action(true, false, "Del", PressedMods{true, false, false, false}), "vector.deleteHeal");
    EXPECT_EQ(action(true, false, "Backspace", ctrl), "object.ungroup");
    EXPECT_EQ(action(true, false, "I", PressedMods{true, false, false, false}), "view.assets");
    EXPECT_EQ(action(true, false, "NotAKey", none), "<none>");
}

TEST(AppActions, ShortcutOfAction) {
    EXPECT_EQ(engine_action_shortcut("view.assets", true), "Alt+2");
    EXPECT_EQ(engine_action_shortcut("edit.pickColor", true), "I");
    EXPECT_EQ(engine_action_shortcut("edit.pickColor", false), "I");
    EXPECT_EQ(engine_action_shortcut("view.fullscreen", true), "F11");
    EXPECT_EQ(engine_action_shortcut("view.fullscreen", false), "Ctrl+Cmd+F");
    EXPECT_EQ(engine_action_shortcut("no.such", true), std::nullopt);
}

}  // namespace
}  // namespace zelto
