// The variables window in whole headless frames: opening, creating and renaming collections, modes and
// variables, editing values in the cells, the picker an alias opens, and closing.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "fixtures/ui_events.hpp"
#include "panels/right/section_frames.hpp"
#include "variables/kit_library.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/variables/window.hpp"

namespace zelto::shell {
namespace {

struct VariablesFrames : test::SectionFrames {
    VariablesFrames() { ImGui::GetIO().DisplaySize = ImVec2(1600, 1000); }
    UiVec2 origin() {
        const ImGuiWindow* w = ImGui::FindWindowByName("Local variables###variables_window");
        EXPECT_TRUE(w && w->Active) << "the variables window is not drawn";
        return w ? UiVec2{w->Pos.x, w->Pos.y} : UiVec2{};
    }
    // The centre of row `row` (0-based, no group headers above) of the table, in mode column `mode`
    // at `dx` from the column's left edge.
    UiVec2 cell(std::size_t row, std::size_t mode, float dx) {
        const UiVec2 o = origin();
        return {o.x + 201 + 240 + 200 * static_cast<float>(mode) + dx, o.y + 44 + 40 + 32 + 36 * static_cast<float>(row) + 18};
    }
    Json run(std::string_view id, Json args) {
        auto r = ui.engine.execute(id, std::move(args));
        EXPECT_TRUE(r.has_value()) << id;
        return r ? *r : Json();
    }
    const Variables& vars() { return *tab().document->variables; }
    // A collection "Brand" with one mode and the variables given as (type, name).
    std::string brand(std::initializer_list<std::pair<const char*, const char*>> variables) {
        const std::string id = run("variable.createCollection", Json{{"name", "Brand"}, {"modes", Json::array({"Mode 1"})}})["id"];
        for (const auto& [type, name] : variables) run("variable.create", Json{{"collection", id}, {"name", name}, {"type", type}});
        return id;
    }
    void type_enter(std::string_view text) {
        type(text);
        enter();
    }
    void escape() {
        frame(std::nullopt, false, {zelto::test::key("Escape")});
        frame();
    }
    void right_click(UiVec2 at) {
        frame(at, false, {zelto::test::moved(at)});
        ImGui::GetIO().MouseDown[1] = true;
        frame(at);
        ImGui::GetIO().MouseDown[1] = false;
        frame(at);
        frame(at);
    }
    // A click on the window's title, outside every menu.
    void close_menu() {
        const UiVec2 o = origin();
        click_at({o.x + 200, o.y + 22});
    }
    // The centre of mode column `mode`'s label in the table's header.
    UiVec2 mode_header(std::size_t mode) {
        const UiVec2 o = origin();
        return {o.x + 201 + 240 + 200 * static_cast<float>(mode) + 12, o.y + 44 + 40 + 16};
    }
    // Which of `labels` are drawn now.
    std::vector<std::string> shown(std::initializer_list<const char*> labels) {
        std::vector<std::string> out;
        for (const char* l : labels)
            if (find(l)) out.emplace_back(l);
        return out;
    }
    // A collection "Base" (one mode) and "Themed", which extends it with the modes Light and Dark:
    // "Inherited" comes from Base with Light overridden, "Plain" comes from Base with nothing
    // overridden, and "Own" is Themed's own. Themed is selected.
    struct Extended {
        std::string themed, light, dark, inherited, plain, own;
    };
    Extended extended() {
        const std::string base = brand({{"color", "Inherited"}, {"color", "Plain"}});
        const std::string themed = run("variable.createCollection",
                                       Json{{"name", "Themed"}, {"modes", Json::array({"Light", "Dark"})}})["id"];
        run("variable.create", Json{{"collection", themed}, {"name", "Own"}, {"type", "color"}});
        Variables& v = doc_mut(tab()).variables.mut();
        Collection& c = v.collections[1];
        c.extends = base;
        Extended e{themed, c.modes[0].id, c.modes[1].id, {}, {}, v.variables[2].id};
        for (std::size_t i = 0; i < 2; ++i) {
            Variable copy = v.variables[i];
            copy.id = v.variables[i].id + "-themed";
            copy.collection = themed;
            copy.extends = v.variables[i].id;
            copy.values = {{e.light, Color{1, 0, 0, 1}}, {e.dark, Color{0, 0, 1, 1}}};
            if (i == 0) copy.overrides = {e.light};
            (i == 0 ? e.inherited : e.plain) = copy.id;
            v.variables.push_back(std::move(copy));
        }
        variables_window_open(ui);
        ui.win().variables->collection = themed;
        return e;
    }
};

TEST_F(VariablesFrames, TheEmptyViewCreatesACollectionNamedAtOnceAndTheRailOpensTheWindow) {
    started();
    variables_window_open(ui);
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
    ASSERT_TRUE(ui.win().variables);
    EXPECT_EQ(ui.win().variables->collection, c.id);
    type_enter("Brand");
    EXPECT_EQ(vars().collections[0].name, "Brand");
    EXPECT_FALSE(ui.win().variables->rename.has_value());
    // A second one from the column's button takes the next free name.
    press("Create collection", 0);
    ASSERT_EQ(vars().collections.size(), 2u);
    EXPECT_EQ(vars().collections[1].name, "Collection");
    // Escape leaves the name and the window.
    escape();
    EXPECT_EQ(vars().collections[1].name, "Collection");
    EXPECT_TRUE(ui.win().variables.has_value());
    EXPECT_FALSE(ui.win().variables->rename.has_value());
    // The close button drops the state; reopening starts afresh.
    ui.win().variables->search = "abc";
    press("Close");
    EXPECT_FALSE(ui.win().variables.has_value());
    variables_window_open(ui);
    EXPECT_EQ(ui.win().variables->search, "");
}

// A rename sends the text as committed: an unchanged name and a blank one reach their commands, which
// keep the name or refuse the blank one with their own message.
TEST_F(VariablesFrames, ARenameSendsTheCommittedTextEvenUnchangedOrBlank) {
    started();
    variables_window_open(ui);
    frame();
    press("Create collection", 1);  // its rename opens with the field focused
    ASSERT_TRUE(ui.win().variables->rename.has_value());
    std::size_t n = ui.engine.command_log.size();
    enter();
    ASSERT_EQ(ui.engine.command_log.size(), n + 1) << "the unchanged name was not sent";
    EXPECT_EQ(last().id, "variable.renameCollection");
    EXPECT_EQ(args().at("name"), "Collection");
    EXPECT_FALSE(ui.win().variables->rename.has_value());
    press("Add mode");
    ASSERT_TRUE(ui.win().variables->rename.has_value());
    n = ui.engine.command_log.size();
    type_enter("  ");
    EXPECT_EQ(ui.engine.command_log.size(), n) << "a refused rename changes nothing";
    ASSERT_TRUE(ui.last_error.has_value()) << "the blank name was not sent";
    EXPECT_NE(ui.last_error->find("empty"), std::string::npos) << *ui.last_error;
    EXPECT_EQ(vars().collections[0].modes[1].name, "Mode");
    EXPECT_FALSE(ui.win().variables->rename.has_value()) << "a refused name does not reopen the field";
}

TEST_F(VariablesFrames, AddModeCreateVariableAndTheCellsSendTheirValues) {
    const std::string c = brand({{"number", "Gap"}, {"boolean", "On"}, {"string", "Label"}});
    started();
    variables_window_open(ui);
    frame();
    press("Add mode");
    ASSERT_EQ(vars().collections[0].modes.size(), 2u);
    EXPECT_EQ(vars().collections[0].modes[1].name, "Mode");
    type_enter("Dark");
    EXPECT_EQ(vars().collections[0].modes[1].name, "Dark");
    // "+ Create variable" → Color makes "Color" and opens its rename.
    press("+ Create variable");
    press_last("Color");  // the menu's row, below the Design tab's "Color"
    ASSERT_EQ(vars().variables.size(), 4u);
    EXPECT_EQ(vars().variables[3].name, "Color");
    EXPECT_EQ(ui.win().variables->rename, RenameTarget{rename_target::Variable{vars().variables[3].id}});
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
    EXPECT_FALSE(ui.win().variables->drag.has_value());
    EXPECT_EQ(engine_undo_labels(ui.engine, 1).front(), "Edit variable");
    (void)c;
}

TEST_F(VariablesFrames, CreateAliasOpensThePickerAndARowAliasesTheValue) {
    brand({{"color", "Primary"}, {"color", "Accent"}, {"number", "Gap"}});
    started();
    variables_window_open(ui);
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

// The mode menu shows only the entries the column's place allows, and moving sends the new place.
TEST_F(VariablesFrames, TheModeMenuOffersWhatTheColumnAllows) {
    const std::string single = brand({});
    const std::string three =
        run("variable.createCollection", Json{{"name", "Three"}, {"modes", Json::array({"A", "B", "C"})}})["id"];
    started();
    variables_window_open(ui);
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
        ui.win().variables->collection = c.collection;
        frame();
        right_click(mode_header(c.column));
        EXPECT_EQ(shown(entries), c.want);
        EXPECT_FALSE(ui.win().context_menu.has_value()) << "the canvas under the window opened its menu too";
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
    doc_mut(tab()).variables.mut().variables[3].overrides = {e.dark};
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
        LibraryCacheStandInFill fill(ui.engine);
        test::kit_load(fill, doc_mut(tab()));
        started();
        variables_window_open(ui);
        frame();
        EXPECT_TRUE(find("Kit")) << "no row for the library";
        EXPECT_TRUE(find("Brand"));
        EXPECT_FALSE(find("Draft")) << "an unpublished collection is listed";
        EXPECT_TRUE(find("Add mode"));
        press("Colours");
        ASSERT_TRUE(ui.win().variables.has_value());
        EXPECT_EQ(ui.win().variables->library, "kit");
        EXPECT_EQ(ui.win().variables->collection, "k-colours");
        frame();
        EXPECT_FALSE(find("Add mode")) << "a library's collection offers editing";
        EXPECT_FALSE(find("+ Create variable"));
    }
    frame();
    frame();
    ASSERT_TRUE(ui.win().variables.has_value());
    EXPECT_FALSE(ui.win().variables->library.has_value());
    EXPECT_EQ(ui.win().variables->collection, vars().collections[0].id);
    EXPECT_TRUE(find("Add mode"));
}

TEST_F(VariablesFrames, ThePickerClosesOnEscapeWithoutACommand) {
    brand({{"color", "Primary"}});
    started();
    var_picker_open(ctx, std::vector<NodeId>{}, "opacity", VariableType::number, {100, 100});
    frame();
    EXPECT_TRUE(drawn("variable_picker_area"));
    EXPECT_TRUE(var_picker_request(ctx).has_value());
    const std::size_t n = ui.engine.command_log.size();
    escape();
    EXPECT_FALSE(var_picker_request(ctx).has_value());
    EXPECT_EQ(ui.engine.command_log.size(), n);
}

}  // namespace
}  // namespace zelto::shell
