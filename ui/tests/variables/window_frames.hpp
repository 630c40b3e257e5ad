#pragma once
// The variables window in whole headless frames: where its cells, mode headers and title are on screen,
// a right-click and Escape, and collections made through the commands for the tests to start from.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixtures/ui_events.hpp"
#include "panels/right/design/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/variables/window.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell::test {

struct VariablesFrames : SectionFrames {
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
        auto r = ui_engine(ui).execute(id, std::move(args));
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
        variables_window_open(main_window_frame(ui));
        main_window_frame(ui).win.pickers.variables->collection = themed;
        return e;
    }
};

}  // namespace zelto::shell::test
