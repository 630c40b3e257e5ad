// A layer's dev resources by hand: the Edit and Remove buttons drawn over a link's row take the click
// themselves (the row beneath would open the link instead), so Edit opens the form and Remove removes.
#include <gtest/gtest.h>

#include <string>

#include "gui_dev_fixture.hpp"

namespace zelto::gui_test {
namespace {

class DevResources : public DevWindow {
protected:
    std::size_t links(const Json& id) { return app().execute("devResource.list", Json{{"id", id}}).size(); }
};

TEST_F(DevResources, EditOpensTheFormAndRemoveRemovesTheLink) {
    if (!started()) return;
    const Json card = named_frame("Card", 40, 160);
    app().execute("devResource.add", Json{{"id", card}, {"url", "https://docs.example.com/card"}, {"name", "Card docs"}});
    app().execute("select.set", Json{{"ids", {card}}});
    settle();
    open_inspect_tab();

    const Box edit = scrolled_to(Role::PushButton, "Edit dev resource");
    ASSERT_LE(edit.y1, canvas_.y1 - 20) << "the button did not scroll into view";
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
    ASSERT_LE(remove.y1, canvas_.y1 - 20) << "the button did not scroll into view";
    click_at(remove.cx(), remove.cy());
    inspect_until([&](const Json&) { return links(card) == 0; });
    EXPECT_EQ(links(card), 0u);
    EXPECT_TRUE(unpublished(Role::PushButton, "Remove dev resource"));
    (void)app().screenshot("dev_resources_removed");
}

}  // namespace
}  // namespace zelto::gui_test
