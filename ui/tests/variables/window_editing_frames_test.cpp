// The variables window's editing in whole headless frames: opening, creating and renaming collections,
// modes and variables, editing values in the cells, the picker an alias opens, and closing.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "variables/window_frames.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/variables.hpp"
#include "zelto/ui/variables/window.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

using test::VariablesFrames;

TEST_F(VariablesFrames, TheEmptyViewCreatesACollectionNamedAtOnceAndTheRailOpensTheWindow) {
    started();
    variables_window_open(main_window_frame(ui));
    frame();
    const UiVec2 o = origin();
    EXPECT_FLOAT_EQ(o.x, 360);  // 880 x 480, centred in 1600 x 1000
    EXPECT_FLOAT_EQ(o.y, 260);
    press("Create collection", 1);
    ASSERT_EQ(vars().collections.size(), 1u);
    const Collection& c = vars().collections[0];
    EXPECT_EQ(c.name, "Collection");
    ASSERT_EQ(c.modes.size(), 1u);
    EXPECT_EQ(c.modes[0].name, "Mode 1");
    ASSERT_TRUE(ui.main_window.pickers.variables);
    EXPECT_EQ(ui.main_window.pickers.variables->collection, c.id);
    type_enter("Brand");
    EXPECT_EQ(vars().collections[0].name, "Brand");
    EXPECT_FALSE(ui.main_window.pickers.variables->rename.has_value());
    // A second one from the column's button takes the next free name.
    press("Create collection", 0);
    ASSERT_EQ(vars().collections.size(), 2u);
    EXPECT_EQ(vars().collections[1].name, "Collection");
    // Escape leaves the name and the window.
    escape();
    EXPECT_EQ(vars().collections[1].name, "Collection");
    EXPECT_TRUE(ui.main_window.pickers.variables.has_value());
    EXPECT_FALSE(ui.main_window.pickers.variables->rename.has_value());
    // The close button drops the state; reopening starts afresh.
    ui.main_window.pickers.variables->search = "abc";
    press("Close");
    EXPECT_FALSE(ui.main_window.pickers.variables.has_value());
    variables_window_open(main_window_frame(ui));
    EXPECT_EQ(ui.main_window.pickers.variables->search, "");
}

// A rename sends the text as committed: an unchanged name and a blank one reach their commands, which
// keep the name or refuse the blank one with their own message.
TEST_F(VariablesFrames, ARenameSendsTheCommittedTextEvenUnchangedOrBlank) {
    started();
    variables_window_open(main_window_frame(ui));
    frame();
    press("Create collection", 1);  // its rename opens with the field focused
    ASSERT_TRUE(ui.main_window.pickers.variables->rename.has_value());
    std::size_t n = engine_command_log(ui.engine).size();
    enter();
    ASSERT_EQ(engine_command_log(ui.engine).size(), n + 1) << "the unchanged name was not sent";
    EXPECT_EQ(last().id, "variable.renameCollection");
    EXPECT_EQ(args().at("name"), "Collection");
    EXPECT_FALSE(ui.main_window.pickers.variables->rename.has_value());
    press("Add mode");
    ASSERT_TRUE(ui.main_window.pickers.variables->rename.has_value());
    n = engine_command_log(ui.engine).size();
    type_enter("  ");
    EXPECT_EQ(engine_command_log(ui.engine).size(), n) << "a refused rename changes nothing";
    ASSERT_TRUE(ui.last_error.has_value()) << "the blank name was not sent";
    EXPECT_NE(ui.last_error->find("empty"), std::string::npos) << *ui.last_error;
    EXPECT_EQ(vars().collections[0].modes[1].name, "Mode 2");
    EXPECT_FALSE(ui.main_window.pickers.variables->rename.has_value()) << "a refused name does not reopen the field";
}

TEST_F(VariablesFrames, AddModeCreateVariableAndTheCellsSendTheirValues) {
    const std::string c = brand({{"number", "Gap"}, {"boolean", "On"}, {"string", "Label"}});
    started();
    variables_window_open(main_window_frame(ui));
    frame();
    press("Add mode");
    ASSERT_EQ(vars().collections[0].modes.size(), 2u);
    EXPECT_EQ(vars().collections[0].modes[1].name, "Mode 2") << "numbered on from the first mode's \"Mode 1\"";
    type_enter("Dark");
    EXPECT_EQ(vars().collections[0].modes[1].name, "Dark");
    // "+ Create variable" → Color makes "Color" and opens its rename.
    press("+ Create variable");
    press_last("Color");  // the menu's row, below the Design tab's "Color"
    ASSERT_EQ(vars().variables.size(), 4u);
    EXPECT_EQ(vars().variables[3].name, "Color");
    EXPECT_EQ(ui.main_window.pickers.variables->rename, RenameTarget{rename_target::Variable{vars().variables[3].id}});
    escape();
    EXPECT_EQ(vars().variables[3].name, "Color");
    // Rows: Gap, On, Label, Color (no groups). The hex field of Color's first mode.
    click_at(cell(3, 0, 60));
    type_enter("FF0000");
    const Variable& color = vars().variables[3];
    ASSERT_TRUE(std::holds_alternative<Color>(color.values.at(vars().collections[0].modes[0].id)));
    EXPECT_EQ(doc_color_hex(std::get<Color>(color.values.at(vars().collections[0].modes[0].id))), "#FF0000");
    // The boolean cell's box flips the value (a new boolean is true).
    const std::string mode0 = vars().collections[0].modes[0].id;
    click_at(cell(1, 0, 18));
    EXPECT_EQ(std::get<bool>(vars().variables[1].values.at(mode0)), false);
    EXPECT_TRUE(find("False"));
    // A number drag is one undo step "Edit variable".
    const std::size_t before = depth();
    drag(cell(0, 0, 6), cell(0, 0, 46));
    EXPECT_EQ(depth(), before + 1);
    EXPECT_GT(std::get<double>(vars().variables[0].values.at(mode0)), 0.0);
    EXPECT_FALSE(ui.main_window.pickers.variables->drag.has_value());
    EXPECT_EQ(engine_undo_labels(ui.engine, window_tab_id(ui, 0), 1).front(), "Edit variable");
    (void)c;
}

TEST_F(VariablesFrames, CreateAliasOpensThePickerAndARowAliasesTheValue) {
    brand({{"color", "Primary"}, {"color", "Accent"}, {"number", "Gap"}});
    started();
    variables_window_open(main_window_frame(ui));
    frame();
    const std::string mode0 = vars().collections[0].modes[0].id;
    // Hover the Primary cell, then its "Create alias" button.
    frame(cell(0, 0, 100));
    frame(cell(0, 0, 100));
    ASSERT_TRUE(find("Create alias")) << "the hovered cell offers no alias";
    press("Create alias");
    auto req = var_picker_request(ctx);
    ASSERT_TRUE(req.has_value());
    EXPECT_EQ(req->kind, VarPickerKind::AliasValue);
    EXPECT_EQ(req->first, vars().variables[0].id);
    frame();
    // Only Accent fits: same type, not the holder itself.
    EXPECT_FALSE(find("Primary", 0) && find("Gap"));
    press("Accent");
    EXPECT_FALSE(var_picker_request(ctx).has_value());
    const auto& value = vars().variables[0].values.at(mode0);
    ASSERT_TRUE(std::holds_alternative<VariableAlias>(value));
    EXPECT_EQ(std::get<VariableAlias>(value).id, vars().variables[1].id);
    // "Detach alias" writes what the alias yields.
    frame(cell(0, 0, 100));
    press("Detach alias");
    EXPECT_TRUE(std::holds_alternative<Color>(vars().variables[0].values.at(mode0)));
}

TEST_F(VariablesFrames, ThePickerClosesOnEscapeWithoutACommand) {
    brand({{"color", "Primary"}});
    started();
    var_picker_open(ctx, std::vector<NodeId>{}, "opacity", VariableType::number, {100, 100});
    frame();
    EXPECT_TRUE(drawn("variable_picker_area"));
    EXPECT_TRUE(var_picker_request(ctx).has_value());
    const std::size_t n = engine_command_log(ui.engine).size();
    escape();
    EXPECT_FALSE(var_picker_request(ctx).has_value());
    EXPECT_EQ(engine_command_log(ui.engine).size(), n);
}

}  // namespace
}  // namespace zelto::shell
