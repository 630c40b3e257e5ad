// The component section in a real window, by real pointer input: the properties editor's "+" makes a
// boolean property, a variant axis gets a value and one is renamed, a selected instance switches its
// variant and swaps through its picker, and a layer inside an instance has an override reset. Probes
// look for the lit menu row's blue and the property kind icon's purple.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kMenuBlue = 0x0D99FF, kComponentPurple = 0x9747FF;

class ComponentPanel : public PanelWindow {
protected:
    // A 120 x 60 frame made a main component and named.
    Json component_frame(double x, double y, const std::string& name) {
        const Json id = app().execute("node.create", Json{{"type", "frame"}, {"x", x}, {"y", y}, {"width", 120},
                                                          {"height", 60}, {"select", false}})["id"];
        const Json made = app().execute("component.create", Json{{"ids", {id}}})["id"];
        app().execute("object.rename", Json{{"ids", {made}}, {"name", name}});
        return made;
    }
    void select(const Json& id) {
        app().execute("select.set", Json{{"ids", {id}}});
        settle();
    }
    // The definition `component.properties` reports for the property named `name`; null when none.
    Json property(const Json& id, const std::string& name) {
        const Json props = app().execute("component.properties", Json{{"id", id}});
        for (const Json& p : props.value("properties", Json::array()))
            if (p.value("name", "") == name) return p;
        return Json();
    }
    // The menu row named `name` the popup below the right panel's control shows (it may reach left of
    // the panel).
    Box menu_row(const std::string& name) { return widget_from(Role::MenuItem, name, canvas_.x1 - 300); }
    // Whether the row is lit in the menu blue: a point of its fill left of the label.
    ::testing::AssertionResult lit(const Pixmap& shot, const Box& row) {
        return color_near(shot, row.x0 + 3, row.cy(), kMenuBlue);
    }
};

TEST_F(ComponentPanel, ThePlusMakesABooleanPropertyWithItsKindIcon) {
    if (!started()) return;
    const Json card = component_frame(0, 200, "Card");
    select(card);
    const auto before = app().screenshot("component_no_properties");
    ASSERT_TRUE(before);
    press(widget_from(Role::PushButton, "Create component property", canvas_.x1));
    const Box variant = menu_row("Variant");
    const Box boolean = menu_row("Boolean");
    // The pointer over a row lights it and no other.
    pointer_to(boolean.cx(), boolean.cy());
    settle();
    const auto menu = app().screenshot("component_type_menu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(lit(*menu, boolean)) << "the hovered row";
    EXPECT_FALSE(lit(*menu, variant)) << "a row the pointer is not over";
    press(boolean);
    inspect_until([&](const Json&) { return !property(card, "Property 1").is_null(); });
    const Json made = property(card, "Property 1");
    EXPECT_EQ(made.value("type", ""), "boolean") << made.dump();
    EXPECT_EQ(made.value("default", Json()), Json(true)) << made.dump();
    EXPECT_TRUE(unpublished(Role::MenuItem, "Boolean")) << "the menu closes after its row ran";

    // Its row: the purple eye at the row's start, where before the hint was; "Delete property" at its end.
    const Box del = widget_from(Role::PushButton, "Delete property", canvas_.x1);
    const double x0 = canvas_.x1 + 8, x1 = canvas_.x1 + 40, y0 = del.cy() - 9, y1 = del.cy() + 9;
    const auto after = shot_until("component_boolean_property",
                                  [&](const Pixmap& s) { return any_near(s, x0, y0, x1, y1, kComponentPurple); });
    ASSERT_TRUE(after);
    EXPECT_TRUE(any_near(*after, x0, y0, x1, y1, kComponentPurple)) << "no kind icon";
    EXPECT_FALSE(any_near(*before, x0, y0, x1, y1, kComponentPurple)) << "purple there before the property";
}

TEST_F(ComponentPanel, AVariantAxisGetsAValueAndOneIsRenamed) {
    if (!started()) return;
    const Json card = component_frame(0, 200, "Card");
    const Json set = app().execute("component.addProperty",
                                   Json{{"id", card}, {"name", "Size"}, {"type", "variant"}, {"default", "Small"}})["id"];
    app().execute("component.addVariant", Json{{"id", set}, {"property", "Size"}, {"value", "Large"}});
    select(set);
    (void)app().screenshot("component_axis");
    // Two values: the new one counts on from the third.
    press(widget_from(Role::PushButton, "Add variant with a new value", canvas_.x1));
    const Json three = Json::array({"Small", "Large", "Value 3"});
    inspect_until([&](const Json&) { return property(set, "Size").value("options", Json()) == three; });
    EXPECT_EQ(property(set, "Size").value("options", Json()), three) << property(set, "Size").dump();
    EXPECT_EQ(node(set)["children"].size(), 3u);

    // Its cell renamed by typing over it: the variant's name follows.
    click(widget_from(Role::Entry, "Value 3", canvas_.x1));
    send(Json::array({Json{{"key", "A"}, {"cmd", true}}, Json{{"text", "Huge"}}}));
    (void)app().screenshot("component_value_typed");
    send(Json::array({Json{{"key", "Enter"}}}));
    const Json renamed = Json::array({"Small", "Large", "Huge"});
    inspect_until([&](const Json&) { return property(set, "Size").value("options", Json()) == renamed; });
    EXPECT_EQ(property(set, "Size").value("options", Json()), renamed) << property(set, "Size").dump();
    EXPECT_FALSE(widgets(Role::Entry, "Huge").empty()) << "the cell shows the new value";
    (void)app().screenshot("component_value_renamed");
}

TEST_F(ComponentPanel, AnInstanceSwitchesItsVariant) {
    if (!started()) return;
    const Json card = component_frame(0, 200, "Card");
    app().execute("component.addProperty", Json{{"id", card}, {"name", "Size"}, {"type", "variant"}, {"default", "Small"}});
    const Json large = app().execute("component.addVariant", Json{{"id", card}, {"property", "Size"}, {"value", "Large"}})["id"];
    const Json inst = app().execute("instance.create", Json{{"component", card}, {"x", 500}, {"y", 200}})["id"];
    select(inst);
    (void)app().screenshot("component_instance_section");
    // The variant row's drop-down: the first one under the swap row (its button goes to the main).
    const Box go = widget_from(Role::PushButton, "Go to main component", canvas_.x1);
    std::optional<Box> variant;
    for (const Box& b : widgets(Role::ComboBox, ""))
        if (b.x0 >= canvas_.x1 && b.y0 > go.y1 && (!variant || b.y0 < variant->y0)) variant = b;
    ASSERT_TRUE(variant) << "no variant drop-down under the swap row";
    press(*variant);
    (void)app().screenshot("component_variant_menu");
    press(menu_row("Large"));
    inspect_until([&](const Json&) { return node(inst)["mainComponent"] == large; });
    EXPECT_EQ(node(inst)["mainComponent"], large) << node(inst).dump();
    (void)app().screenshot("component_variant_switched");
}

TEST_F(ComponentPanel, TheSwapPickerSwapsTheInstance) {
    if (!started()) return;
    const Json card = component_frame(0, 200, "Card");
    const Json badge = component_frame(0, 300, "Badge");
    const Json inst = app().execute("instance.create", Json{{"component", card}, {"x", 500}, {"y", 200}})["id"];
    select(inst);
    // The swap drop-down: left of "Go to main component" on its row.
    const Box go = widget_from(Role::PushButton, "Go to main component", canvas_.x1);
    std::optional<Box> swap;
    for (const Box& b : widgets(Role::ComboBox, ""))
        if (b.x0 >= canvas_.x1 && b.x1 <= go.x0 && std::abs(b.cy() - go.cy()) < 6) swap = b;
    ASSERT_TRUE(swap) << "no swap drop-down on the row of Go to main component";
    press(*swap);
    // The current component carries the check mark; the pointer over another entry lights it alone.
    const Box current = menu_row("✓ Card");
    const Box other = menu_row("Badge");
    pointer_to(other.cx(), other.cy());
    settle();
    const auto shot = app().screenshot("component_swap_picker");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(lit(*shot, other));
    EXPECT_FALSE(lit(*shot, current));
    press(other);
    inspect_until([&](const Json&) { return node(inst)["mainComponent"] == badge; });
    EXPECT_EQ(node(inst)["mainComponent"], badge) << node(inst).dump();
    EXPECT_TRUE(unpublished(Role::MenuItem, "✓ Card")) << "the picker closes after the swap";
    EXPECT_EQ(app().call("ui.inspect")["status"]["selection"], Json::array({inst}));
    // Opened again, the check mark is on the new component.
    press(*swap);
    EXPECT_FALSE(widgets(Role::MenuItem, "✓ Badge").empty());
    (void)app().screenshot("component_swapped");
}

TEST_F(ComponentPanel, AnOverrideResetClearsIt) {
    if (!started()) return;
    // A main component holding a red square; its instance's copy made green.
    const Json card = component_frame(0, 200, "Card");
    const Json dot = app().execute("node.create", Json{{"type", "rectangle"}, {"parent", card}, {"x", 10}, {"y", 10},
                                                       {"width", 40}, {"height", 40}, {"select", false}})["id"];
    app().execute("fill.set", Json{{"ids", {dot}}, {"color", "#FF0000"}});
    const Json inst = app().execute("instance.create", Json{{"component", card}, {"x", 500}, {"y", 200}})["id"];
    const Json copy = node(inst)["children"][0]["id"];
    app().execute("fill.set", Json{{"ids", {copy}}, {"color", "#00FF00"}});
    ASSERT_EQ(node(copy).value("overrides", Json()), Json::array({"fills"})) << node(copy).dump();
    select(copy);
    const View v = view();
    const auto [sx, sy] = page_to_screen(v, 530, 230);
    (void)shot_until("component_override", [&](const Pixmap& s) { return color_near(s, sx, sy, 0x00FF00); });
    press(widget_from(Role::PushButton, "Reset this override", canvas_.x1));
    inspect_until([&](const Json&) { return !node(copy).contains("overrides"); });
    EXPECT_FALSE(node(copy).contains("overrides")) << node(copy).dump();
    EXPECT_TRUE(unpublished(Role::PushButton, "Reset this override")) << "no override row is left";
    const auto reset = shot_until("component_override_reset", [&](const Pixmap& s) { return color_near(s, sx, sy, 0xFF0000); });
    ASSERT_TRUE(reset);
    EXPECT_TRUE(color_near(*reset, sx, sy, 0xFF0000)) << "the copy shows the main's fill again";
}

}  // namespace
}  // namespace zelto::gui_test
