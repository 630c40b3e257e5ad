// Libraries in a real window, reached through real input: the libraries view's Publish publishes the
// saved kit into its file and says so; another file that enabled the saved kit shows its component's tile with the red
// thumbnail, a click on it places a linked instance, and the view's remove button removes the library.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Libraries : public PanelWindow {
protected:
    std::string toast() {
        const Json t = app().call("ui.inspect")["toast"];
        return t.is_string() ? t.get<std::string>() : std::string();
    }
};

TEST_F(Libraries, PublishEnablePlaceAndRemove) {
    if (!started()) return;
    const Json card = app().execute("component.create", Json{{"ids", {fixture_["rect"]}}})["id"];
    app().execute("object.rename", Json{{"ids", {card}}, {"name", "Card"}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    // Saved once, so Publish saves the library into the file itself.
    const std::filesystem::path kit = app().dir() / "Kit.zelto";
    app().execute("file.saveAs", Json{{"path", kit.string()}});
    app().execute("view.assets");
    settle();
    press(widget(Role::PushButton, "Libraries"));
    press(widget(Role::PushButton, "Publish"));
    inspect_until([&](const Json& i) { return i["toast"].is_string(); });
    EXPECT_EQ(toast(), "Published version 1");
    (void)app().screenshot("libraries_published");

    app().execute("file.new");
    app().execute("library.add", Json{{"path", kit.string()}});
    app().execute("view.assets");
    settle();
    if (!widgets(Role::PushButton, "Back to assets").empty()) press(widget(Role::PushButton, "Back to assets"));
    const Box tile = widget(Role::PushButton, "Card");
    const auto shot = shot_until("libraries_tile", [&](const Pixmap& s) {
        return any_near(s, tile.x0, tile.y0, tile.x1, tile.y1, 0xFF0000);
    });
    ASSERT_TRUE(shot);
    EXPECT_TRUE(any_near(*shot, tile.x0, tile.y0, tile.x1, tile.y1, 0xFF0000)) << "no red thumbnail in the tile";

    const std::size_t before = page_children();
    press(tile);
    const Json placed = placed_at_top(before);
    ASSERT_FALSE(placed.is_null());
    EXPECT_EQ(placed["type"], "INSTANCE") << placed.dump();
    const Json listed = app().execute("library.list");
    ASSERT_EQ(listed["libraries"].size(), 1u);
    EXPECT_EQ(listed["libraries"][0]["version"], 1u) << listed.dump();

    press(widget(Role::PushButton, "Libraries"));
    press(widget(Role::PushButton, "Remove library from this file"));
    inspect_until([&](const Json&) { return app().execute("library.list")["libraries"].empty(); });
    EXPECT_TRUE(app().execute("library.list")["libraries"].empty());
    (void)app().screenshot("libraries_removed");
    EXPECT_EQ(node(placed["id"])["type"], "INSTANCE") << "the instance keeps its copy";
}

}  // namespace
}  // namespace zelto::gui_test
