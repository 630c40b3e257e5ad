// Lists and popups by real keys alone: a drop-down opened from the keyboard shows its list and gives the
// list the keyboard, the arrows walk it, Enter picks (an instance's variant switches) and Escape closes
// it, focus going back to the drop-down each time.
#include <gtest/gtest.h>

#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class PopupKeys : public Window {
protected:
    Json inspect() { return app().call("ui.inspect"); }
    std::string focused() { return inspect()["focus"]["control"].get<std::string>(); }
    std::string region() { return inspect()["focus"]["region"].get<std::string>(); }
    void reach_region(const std::string& name) {
        for (int i = 0; i < 5 && region() != name; ++i) tap("F6");
        ASSERT_EQ(region(), name);
    }
    // Tab through the region until the control named has the keyboard.
    void tab_to(const std::string& name) {
        for (int i = 0; i < 80 && focused() != name; ++i) tap("Tab");
        ASSERT_EQ(focused(), name) << "Tab never reached \"" << name << "\"";
    }
    std::string focused_after_frames() {
        app().await_frames(3);
        return focused();
    }
    Json node(const Json& id) { return app().execute("node.get", Json{{"id", id}}); }
};

TEST_F(PopupKeys, ADropDownOpensWalksPicksAndClosesByKeys) {
    if (!started()) return;
    // A set with the variants Type=primary and Type=secondary, and an instance of primary selected.
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                         {"height", 60}, {"select", false}})["id"];
    const Json primary = app().execute("component.create", Json{{"ids", {frame}}})["id"];
    const Json set = app().execute("component.addProperty",
                                   Json{{"id", primary}, {"name", "Type"}, {"type", "variant"}, {"default", "primary"}})["id"];
    const Json secondary =
        app().execute("component.addVariant", Json{{"id", set}, {"property", "Type"}, {"value", "secondary"}})["id"];
    const Json inst = app().execute("instance.create", Json{{"component", primary}, {"x", 600}, {"y", 300}})["id"];
    app().execute("select.set", Json{{"ids", {inst}}});
    ASSERT_TRUE(input_->focus("Zelto"));
    settle();
    reach_region("properties");
    tab_to("Type");

    // Enter opens the list, whose first row takes the keyboard; Escape closes it, back to the drop-down.
    tap("Return");
    ASSERT_FALSE(widgets(Role::CheckMenuItem, "secondary").empty() && widgets(Role::MenuItem, "secondary").empty())
        << "Enter did not open the list";
    EXPECT_EQ(focused_after_frames(), "primary") << "the list did not take the keyboard";
    (void)app().screenshot("popup_keys_list_open");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::MenuItem, "secondary") && unpublished(Role::CheckMenuItem, "secondary"))
        << "Escape left the list open";
    EXPECT_EQ(focused_after_frames(), "Type") << "the keyboard did not come back to the drop-down";
    EXPECT_EQ(node(inst)["mainComponent"], primary) << "Escape changed the variant";

    // The down arrow opens it too; down again moves to the next row (and wraps past the last), Enter picks.
    tap("Down");
    EXPECT_EQ(focused_after_frames(), "primary") << "the down arrow did not open the list";
    tap("Down");
    EXPECT_EQ(focused_after_frames(), "secondary");
    tap("Down");
    EXPECT_EQ(focused_after_frames(), "primary") << "the rows do not wrap";
    tap("Up");
    EXPECT_EQ(focused_after_frames(), "secondary");
    (void)app().screenshot("popup_keys_row_focused");
    tap("Return");
    inspect_until([&](const Json&) { return node(inst)["mainComponent"] == secondary; });
    EXPECT_EQ(node(inst)["mainComponent"], secondary) << "Enter on the row did not switch the variant";
    EXPECT_TRUE(unpublished(Role::CheckMenuItem, "primary") && unpublished(Role::MenuItem, "primary"));
    EXPECT_EQ(focused_after_frames(), "Type") << "after the pick the keyboard is not on the drop-down";
    settle();
    (void)app().screenshot("popup_keys_picked");

    // Space opens it as Enter does; Tab from the closed drop-down goes on to the next control.
    tap("space");
    EXPECT_EQ(focused_after_frames(), "primary") << "Space did not open the list";
    tap("Escape");
    EXPECT_EQ(focused_after_frames(), "Type");
    EXPECT_EQ(node(inst)["mainComponent"], secondary);
}

}  // namespace
}  // namespace zelto::gui_test
