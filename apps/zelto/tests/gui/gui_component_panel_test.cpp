// The component section and the style picker in a real window, by real pointer input: a selected
// instance switches its variant from its property row, and the style picker opened through the
// control channel applies a fill style with one click and closes.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class ComponentPanel : public PanelWindow {
protected:
    // A real click in the middle of the box.
    void press(const Box& b) {
        click_at(b.cx(), b.cy());
        settle();
    }
    // The first widget of the role and name right of the canvas (the panel and what floats beside it).
    Box panel_widget(Role role, const std::string& name, double left) {
        for (const Box& b : widgets(role, name))
            if (b.x0 >= left) return b;
        ADD_FAILURE() << "no \"" << name << "\" published right of " << left;
        return Box{};
    }
};

TEST_F(ComponentPanel, AnInstanceSwitchesItsVariant) {
    if (!started()) return;
    const Json card = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                        {"height", 60}, {"select", false}})["id"];
    app().execute("component.create", Json{{"ids", {card}}});
    app().execute("component.addProperty", Json{{"id", card}, {"name", "Size"}, {"type", "variant"}, {"default", "Small"}});
    const Json large = app().execute("component.addVariant", Json{{"id", card}, {"property", "Size"}, {"value", "Large"}})["id"];
    const Json inst = app().execute("instance.create", Json{{"component", card}, {"x", 500}, {"y", 200}})["id"];
    app().execute("select.set", Json{{"ids", {inst}}});
    settle();
    (void)app().screenshot("component_instance_section");
    // The variant row's drop-down: the first one under the swap row (its button goes to the main).
    const Box go = panel_widget(Role::PushButton, "Go to main component", canvas_.x1);
    std::optional<Box> variant;
    for (const Box& b : widgets(Role::ComboBox, ""))
        if (b.x0 >= canvas_.x1 && b.y0 > go.y1 && (!variant || b.y0 < variant->y0)) variant = b;
    ASSERT_TRUE(variant) << "no variant drop-down under the swap row";
    press(*variant);
    (void)app().screenshot("component_variant_menu");
    press(panel_widget(Role::MenuItem, "Large", canvas_.x1));
    inspect_until([&](const Json&) { return node(inst)["mainComponent"] == large; });
    EXPECT_EQ(node(inst)["mainComponent"], large) << node(inst).dump();
    (void)app().screenshot("component_variant_switched");
}

TEST_F(ComponentPanel, ThePickerAppliesAFillStyleAndCloses) {
    if (!started()) return;
    const Json style = app().execute("style.create", Json{{"type", "paint"}, {"name", "Brand green"}, {"value", "#00FF00"}})["id"];
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    app().call("ui.set", Json{{"stylePicker", "fill"}});
    inspect_until([](const Json& i) { return i.value("stylePicker", Json()) == "fill"; });
    const Box row = panel_widget(Role::PushButton, "Brand green", canvas_.x1 - 600);
    // The dark picker stands beside the right panel, its top at the control channel's 140.
    // The canvas ends where the right panel starts: the picker's left edge is 272 left of it.
    const double x0 = canvas_.x1 - 272;
    const auto shot = app().screenshot("style_picker_open");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, x0 + 6, 146, 0x1E1E1E)) << "no picker at its place";
    EXPECT_FALSE(color_near(*shot, x0 - 6, 146, 0x1E1E1E)) << "the picker starts further left";
    press(row);
    const Json closed = inspect_until([](const Json& i) { return i.value("stylePicker", Json()).is_null(); });
    EXPECT_TRUE(closed.value("stylePicker", Json()).is_null()) << "applying closes the picker";
    EXPECT_NE(node(fixture_["rect"]).dump().find(style.get<std::string>()), std::string::npos) << node(fixture_["rect"]).dump();
    (void)app().screenshot("style_picker_applied");
}

}  // namespace
}  // namespace zelto::gui_test
