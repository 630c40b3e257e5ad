// The component panel's properties in whole frames: the editor creates a boolean property and flips
// its default, its menu fits the greyed instance-swap row, a variant axis gets a value an instance
// switches to, an instance's text property commits only a change, and a binding row creates a property
// under the next free name.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "zelto/engine/command_log.hpp"
#include "panels/right/design/component_panel_fixture.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/ui_engine.hpp"

namespace zelto::shell {
namespace {

using test::ComponentFrames;

TEST_F(ComponentFrames, TheEditorCreatesABooleanPropertyAndFlipsItsDefault) {
    show(card);
    press("Create component property");
    // The only component is the one edited: no instance-swap row.
    EXPECT_TRUE(find("Boolean"));
    EXPECT_FALSE(find("Instance swap"));
    press("Boolean");
    EXPECT_EQ(last_id(), "component.addProperty");
    EXPECT_EQ(args(), (Json{{"id", card}, {"name", "Property 1"}, {"type", "boolean"}, {"default", true}}));
    const Json listed = run("component.properties", Json{{"id", card}});
    EXPECT_NE(listed.dump().find("Property 1"), std::string::npos) << listed.dump();
    ASSERT_TRUE(std::holds_alternative<PropBoolean>(comp(card).props.at("Property 1")));
    frame();
    press("True");
    EXPECT_EQ(args(), (Json{{"id", card}, {"name", "Property 1"}, {"default", false}}));
    EXPECT_FALSE(std::get<PropBoolean>(comp(card).props.at("Property 1")).default_value);
    frame();
    press("Delete property");
    EXPECT_EQ(last_id(), "component.deleteProperty");
    EXPECT_TRUE(comp(card).props.empty());
}

TEST_F(ComponentFrames, TheGreyedInstanceSwapRowFitsInsideItsMenu) {
    show(card);
    press("Create component property");
    frame();  // the popup takes the size its rows asked for in the frame before
    const ImGuiWindow* menu = nullptr;
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && std::string_view(w->Name).starts_with("##popup_")) menu = w;
    ASSERT_TRUE(menu) << "no menu open";
    // Its text begins 8 in from the row, which begins 6 in from the menu's edge.
    const float text = widget::text_width(ui_tr_text("Instance swap (no other component)"), kMenuLabelSize);
    EXPECT_GE(menu->Size.x, 6 + 8 + text + 6) << "the label runs out of its menu";
    EXPECT_LE(menu->Pos.x + menu->Size.x, ImGui::GetIO().DisplaySize.x) << "the menu runs off the window";
}

TEST_F(ComponentFrames, AVariantAxisGetsAValueAndAnInstanceSwitchesToIt) {
    show(card);
    press("Create component property");
    press("Variant");
    EXPECT_EQ(args().at("default"), "Default");
    const NodeId set = *node(card).parent;
    ASSERT_TRUE(node(set).is<ComponentSetKind>());
    frame();
    press("Add variant with a new value");
    EXPECT_EQ(args(), (Json{{"id", set}, {"property", "Property 1"}, {"value", "Value 2"}}));
    ASSERT_EQ(node(set).children.size(), 2u);

    // The instance picks the new value through its variant row.
    show(inst);
    press("Default");
    press("Value 2");
    EXPECT_EQ(last_id(), "instance.setProperties");
    EXPECT_EQ(args(), (Json{{"ids", {inst}}, {"properties", {{"Property 1", "Value 2"}}}}));
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, node(set).children[1]);
}

TEST_F(ComponentFrames, InstanceTextPropertyCommitsOnlyAChange) {
    run("component.addProperty", Json{{"id", card}, {"name", "Title"}, {"type", "text"}, {"default", "Hello"}});
    show(inst);
    const UiId field = ui_id_child(ui_id("iprop", inst, "Title"), "click");
    const std::size_t before = engine_command_log(ui_engine(ui)).size();
    click_at(mid(widget(field)));
    enter();
    EXPECT_EQ(engine_command_log(ui_engine(ui)).size(), before) << "an unchanged commit sends nothing";
    click_at(mid(widget(field)));
    type("Bye");
    enter();
    EXPECT_EQ(args(), (Json{{"ids", {inst}}, {"properties", {{"Title", "Bye"}}}}));
}

TEST_F(ComponentFrames, CreatePropertyFromABindingRowTakesTheNextFreeName) {
    run("component.addProperty", Json{{"id", card}, {"name", "Visibility"}, {"type", "text"}, {"default", "x"}});
    run("component.addProperty", Json{{"id", card}, {"name", "Visibility 2"}, {"type", "boolean"}});
    show(label);
    press("Not bound");
    // The boolean property is offered by name; the text one is not of the field's type.
    EXPECT_TRUE(find("Visibility 2"));
    press("Create property…");
    EXPECT_EQ(last_id(), "component.addProperty");
    EXPECT_EQ(args(), (Json{{"id", label}, {"name", "Visibility 3"}, {"type", "boolean"}}));
    EXPECT_EQ(node(label).prop_refs().at("visible"), "Visibility 3");
    frame();
    press("Visibility 3");
    press("Detach property");
    EXPECT_EQ(args(), (Json{{"layer", label}, {"property", nullptr}, {"field", "visible"}}));
    EXPECT_FALSE(node(label).prop_refs().contains("visible"));
}

}  // namespace
}  // namespace zelto::shell
