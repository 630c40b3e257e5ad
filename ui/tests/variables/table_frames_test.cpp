// The variables table by source: a library's collection is read-only (no add-mode button, no mode or
// row menus, no renames, cells without editors or alias buttons, no create-variable row), while the
// same collection of the file offers all of them.
#include <gtest/gtest.h>

#include <imgui.h>

#include "fixtures/a11y_find.hpp"
#include "fixtures/shell_fixture.hpp"
#include "fixtures/widget_fixture.hpp"
#include "variables/parts.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

Variable variable(std::string id, std::string name, VariableType type, VariableValue value) {
    Variable v;
    v.id = id;
    v.name = std::move(name);
    v.collection = "C";
    v.resolvedType = type;
    v.values = {{"m1", value}, {"m2", std::move(value)}};
    return v;
}

struct TableFrames : test::ShellFixture {
    zelto::test::WidgetHarness h;
    VariablesWindowState st;
    Collection collection{"C", "Brand", {{"m1", "Light"}, {"m2", "Dark"}}, {}};
    Variables store;
    TableFrames() {
        h.a11y = true;
        store.collections = {collection};
        store.variables = {variable("v1", "Primary", VariableType::color, Color{1, 0, 0, 1}),
                           variable("v2", "Accent", VariableType::color, VariableAlias{"v1"}),
                           variable("v3", "Gap", VariableType::number, 8.0),
                           variable("v4", "Label", VariableType::string, std::string("Hi")),
                           variable("v5", "On", VariableType::boolean, true)};
    }
    void draw(bool library) {
        VariablesView view;
        view.store = &store;
        view.collections = {&store.collections[0]};
        for (const Variable& v : store.variables) view.variables.push_back(&v);
        if (library) {
            view.library_key = "lib";
            view.library_name = "Kit";
        }
        h.frame([&] { variables_table(main_window_frame(ui), h.ctx, view, store.collections[0], st, 880, view.variables, ""); });
    }
    bool labelled(std::string_view text) {
        return !test::a11y_known_as(h.ctx, text).empty();
    }
    // Row `row`, at `dx` from the table's left edge (the harness window pads by 8).
    static UiVec2 at(std::size_t row, float dx) { return {8 + dx, 8 + 32 + 36 * static_cast<float>(row) + 18}; }
    void hover(bool library, UiVec2 p) {
        h.move(p.x, p.y);
        for (int i = 0; i < 3; ++i) draw(library);
    }
};

TEST_F(TableFrames, ALibrarysCollectionOffersNothingThatEdits) {
    for (bool library : {true, false}) {
        SCOPED_TRACE(library ? "library" : "own");
        st = {};
        hover(library, at(0, 240 + 100));  // Primary's Light cell
        EXPECT_EQ(labelled("Add mode"), !library);
        EXPECT_EQ(labelled("+ Create variable"), !library);
        EXPECT_EQ(labelled("Edit colour"), !library) << "the swatch's popup";
        EXPECT_EQ(labelled("Create alias"), !library) << "the hovered cell's alias button";
        EXPECT_EQ(labelled("Change alias"), !library) << "Accent's alias chip";
        EXPECT_EQ(labelled("True"), !library) << "the boolean's check box";
        hover(library, at(1, 240 + 100));
        EXPECT_EQ(labelled("Detach alias"), !library);
        // A double click on a name starts no rename; a secondary click opens no menu.
        const UiVec2 name = at(2, 100);
        h.move(name.x, name.y);
        draw(library);
        for (int i = 0; i < 2; ++i) {
            h.press();
            draw(library);
            h.release();
            draw(library);
        }
        EXPECT_EQ(st.rename.has_value(), !library);
        st.rename.reset();
        h.press(UiButton::secondary);
        draw(library);
        h.release(UiButton::secondary);
        draw(library);
        draw(library);
        EXPECT_EQ(labelled("Edit variable"), !library);
        h.move(600, 590);
        h.press();
        draw(library);
        h.release();
        draw(library);
    }
}

}  // namespace
}  // namespace zelto::shell
