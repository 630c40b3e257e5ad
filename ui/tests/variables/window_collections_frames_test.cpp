// The variables window's collections in whole headless frames: the mode menu, an extended collection's
// overrides and menus, and a loaded library's collections in the list.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "variables/kit_library.hpp"
#include "variables/window_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/variables/window.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

using test::VariablesFrames;

// The mode menu shows only the entries the column's place allows, and moving sends the new place.
TEST_F(VariablesFrames, TheModeMenuOffersWhatTheColumnAllows) {
    const std::string single = brand({});
    const std::string three =
        run("variable.createCollection", Json{{"name", "Three"}, {"modes", Json::array({"A", "B", "C"})}})["id"];
    started();
    variables_window_open(main_window_frame(ui));
    const auto entries = {"Rename mode", "Duplicate mode", "Set as default", "Move column left", "Move column right",
                          "Delete mode"};
    struct Case {
        std::string collection;
        std::size_t column;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {single, 0, {"Rename mode", "Duplicate mode"}},
        {three, 0, {"Rename mode", "Duplicate mode", "Move column right", "Delete mode"}},
        {three, 1, {"Rename mode", "Duplicate mode", "Set as default", "Move column left", "Move column right", "Delete mode"}},
        {three, 2, {"Rename mode", "Duplicate mode", "Set as default", "Move column left", "Delete mode"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.collection << " column " << c.column);
        ui.main_window.pickers.variables->collection = c.collection;
        frame();
        right_click(mode_header(c.column));
        EXPECT_EQ(shown(entries), c.want);
        EXPECT_FALSE(ui.main_window.menus.context_menu.has_value()) << "the canvas under the window opened its menu too";
        close_menu();
        EXPECT_EQ(shown(entries), std::vector<std::string>{}) << "the menu stayed open";
    }
    right_click(mode_header(1));
    press("Move column right");
    EXPECT_EQ(last().id, "variable.moveMode");
    EXPECT_EQ(args().at("to"), Json(2u));
    EXPECT_EQ(vars().collections[1].modes[2].name, "B");
}

// An extended collection: its modes are fixed (no "Add mode", no mode menu); an overridden value
// shows the accent bar and, hovered, the reset button, which resets that mode only; the variable
// menu follows whether the variable is inherited and has overrides.
TEST_F(VariablesFrames, OverridesAndTheMenusOfAnExtendedCollection) {
    const Extended e = extended();
    started();
    frame();
    EXPECT_FALSE(find("Add mode"));
    right_click(mode_header(0));
    EXPECT_FALSE(find("Rename mode")) << "an extended collection's modes have no menu";
    // Rows in document order: Own, Inherited, Plain.
    const UiVec2 light = cell(1, 0, 100), dark = cell(1, 1, 100);
    const Tokens t = ui_tokens_light();
    const auto bar = [&](UiVec2 p) { return UiRect{p.x - 100, p.y - 9, p.x - 98, p.y + 9}; };
    EXPECT_TRUE(drawn_anywhere(t.accent, bar(light))) << "the overridden value has no bar";
    EXPECT_FALSE(drawn_anywhere(t.accent, bar(dark)));
    EXPECT_FALSE(drawn_anywhere(t.accent, bar(cell(2, 0, 100)))) << "nothing is overridden in Plain";
    frame(dark);
    frame(dark);
    EXPECT_FALSE(find("Reset to the inherited value")) << "a value that is not overridden offers a reset";
    frame(light);
    frame(light);
    press("Reset to the inherited value");
    EXPECT_EQ(last().id, "variable.resetOverride");
    EXPECT_EQ(args(), (Json{{"mode", e.light}, {"variable", e.inherited}}));
    const auto entries = {"Edit variable", "Rename", "Reset overrides", "Duplicate", "Delete variable"};
    // The reset dropped Inherited's only override; give it one again for the menu.
    doc_mut(tab()).variables.mut().variables.mut(3).overrides = {e.dark};
    struct Case {
        std::size_t row;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {0, {"Edit variable", "Rename", "Duplicate", "Delete variable"}},  // Own
        {1, {"Edit variable", "Reset overrides", "Duplicate"}},            // Inherited, overridden
        {2, {"Edit variable", "Duplicate"}},                               // Plain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        right_click(cell(c.row, 0, -150));
        EXPECT_EQ(shown(entries), c.want);
        close_menu();
    }
    right_click(cell(1, 0, -150));
    press("Reset overrides");
    EXPECT_EQ(last().id, "variable.resetOverride");
    EXPECT_EQ(args(), (Json{{"variable", e.inherited}})) << "every mode: no mode is sent";
    (void)e.plain;
    (void)e.own;
}

// A library the cache holds loaded shows under its name with its published collections; a click
// selects one, read-only; once it is no longer loaded the selection falls back to the file's own.
TEST_F(VariablesFrames, ALoadedLibrarysCollectionsAreListedAndSelectable) {
    brand({{"color", "Primary"}});
    {
        zelto::test::TempDir dir;
        test::LibraryCacheFill fill(ui.engine);
        test::kit_load(fill, doc_mut(tab()), dir.path);
        started();
        variables_window_open(main_window_frame(ui));
        frame();
        EXPECT_TRUE(find("Kit")) << "no row for the library";
        EXPECT_TRUE(find("Brand"));
        EXPECT_FALSE(find("Draft")) << "an unpublished collection is listed";
        EXPECT_TRUE(find("Add mode"));
        press("Colours");
        ASSERT_TRUE(ui.main_window.pickers.variables.has_value());
        EXPECT_EQ(ui.main_window.pickers.variables->library, "kit");
        EXPECT_EQ(ui.main_window.pickers.variables->collection, "k-colours");
        frame();
        EXPECT_FALSE(find("Add mode")) << "a library's collection offers editing";
        EXPECT_FALSE(find("+ Create variable"));
    }
    frame();
    frame();
    ASSERT_TRUE(ui.main_window.pickers.variables.has_value());
    EXPECT_FALSE(ui.main_window.pickers.variables->library.has_value());
    EXPECT_EQ(ui.main_window.pickers.variables->collection, vars().collections[0].id);
    EXPECT_TRUE(find("Add mode"));
}

}  // namespace
}  // namespace zelto::shell
