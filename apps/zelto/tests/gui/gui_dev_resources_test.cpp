// A layer's dev resources by hand: the Edit and Remove buttons drawn over a link's row take the click
// themselves (the row beneath would open the link instead), so Edit opens the form and Remove removes.
#include <gtest/gtest.h>

#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class DevResources : public Window {
protected:
    // The wheel turned over the right panel until the widget is inside the window's lower edge.
    Box scrolled_to(Role role, const std::string& name) {
        Box b = widget(role, name);
        pointer_to(canvas_.x1 + 120, canvas_.y1 - 200);
        for (int turn = 0; turn < 60 && b.y1 > canvas_.y1 - 20; ++turn) {
            input_->click(5);
            settle();
            b = widget(role, name);
        }
        EXPECT_LE(b.y1, canvas_.y1 - 20) << name << " did not scroll into view";
        return b;
    }
    std::size_t links(const Json& id) { return app().execute("devResource.list", Json{{"id", id}}).size(); }
};

TEST_F(DevResources, EditOpensTheFormAndRemoveRemovesTheLink) {
    if (!started()) return;
    const Json card =
        app().execute("node.create", Json{{"type", "frame"}, {"x", 40}, {"y", 160}, {"width", 160}, {"height", 90}})["id"];
    app().execute("node.set", Json{{"ids", {card}}, {"props", {{"name", "Card"}}}});
    app().execute("devResource.add", Json{{"id", card}, {"url", "https://docs.example.com/card"}, {"name", "Card docs"}});
    app().execute("select.set", Json{{"ids", {card}}});
    settle();
    const Box tab = widget(Role::ToggleButton, "Inspect");
    click_at(tab.cx(), tab.cy());
    inspect_until([](const Json& j) { return j["rightTab"] == "Inspect"; });
    settle();

    const Box edit = scrolled_to(Role::PushButton, "Edit dev resource");
    EXPECT_GT(edit.x0, canvas_.x1 - 1) << "the button lies in the right panel";
    (void)app().screenshot("dev_resources_row");
    click_at(edit.cx(), edit.cy());
    const Box done = widget(Role::PushButton, "Done");
    EXPECT_FALSE(widgets(Role::Entry, "Name").empty()) << "the edit form's name field";
    (void)app().screenshot("dev_resources_edit_form");
    EXPECT_EQ(links(card), 1u);
    click_at(done.cx(), done.cy());
    EXPECT_TRUE(unpublished(Role::PushButton, "Done")) << "Done closes the form";

    const Box remove = scrolled_to(Role::PushButton, "Remove dev resource");
    click_at(remove.cx(), remove.cy());
    inspect_until([&](const Json&) { return links(card) == 0; });
    EXPECT_EQ(links(card), 0u);
    EXPECT_TRUE(unpublished(Role::PushButton, "Remove dev resource"));
    (void)app().screenshot("dev_resources_removed");
}

}  // namespace
}  // namespace zelto::gui_test
