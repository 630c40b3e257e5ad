// Libraries in a real window, reached through real input: the libraries view's Publish publishes the
// saved kit into its file and says so; another file that enabled the saved kit shows its component's tile with the red
// thumbnail, a click on it places a linked instance, and the view's remove button removes the library.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Libraries : public PanelWindow {
protected:
    // Presses the button and gives the toast that follows.
    std::string toast_of(const Box& button) {
        const std::uint64_t before = app().toasts_set();
        press(button);
        return app().toast_after(before);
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
    EXPECT_EQ(toast_of(widget(Role::PushButton, "Publish")), "Published version 1");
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
    // Linked: its main is the library's read-only copy, which the component list names with the library.
    Json main;
    for (const Json& c : app().execute("component.list"))
        if (c["id"] == placed["mainComponent"]) main = c;
    EXPECT_EQ(main.value("library", Json()), listed["libraries"][0]["name"]) << placed.dump();
    EXPECT_EQ(listed["libraries"][0]["version"], 1u) << listed.dump();

    press(widget(Role::PushButton, "Libraries"));
    press(widget(Role::PushButton, "Remove library from this file"));
    inspect_until([&](const Json&) { return app().execute("library.list")["libraries"].empty(); });
    EXPECT_TRUE(app().execute("library.list")["libraries"].empty());
    (void)app().screenshot("libraries_removed");
    EXPECT_EQ(node(placed["id"])["type"], "INSTANCE") << "the instance keeps its copy";
}

// Right after a publish the form says nothing changed since and its Publish changes is off (a press
// would only be refused); a change to the component brings both back, and the press makes version 2.
TEST_F(Libraries, ThePublishFormSaysWhetherThereAreUnpublishedChanges) {
    if (!started()) return;
    const Json card = app().execute("component.create", Json{{"ids", {fixture_["rect"]}}})["id"];
    app().execute("object.rename", Json{{"ids", {card}}, {"name", "Card"}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    app().execute("file.saveAs", Json{{"path", (app().dir() / "Kit.zelto").string()}});
    app().execute("view.assets");
    settle();
    press(widget(Role::PushButton, "Libraries"));
    ASSERT_EQ(toast_of(widget(Role::PushButton, "Publish")), "Published version 1");
    const Box again = widget(Role::PushButton, "Publish changes");
    (void)app().screenshot("libraries_no_changes");
    const std::uint64_t toasts = app().toasts_set();
    press(again);
    app().await_frames(3);
    for (const std::string& toast : toasts_since(app().call("ui.inspect"), toasts))
        EXPECT_EQ(toast.find("no changes"), std::string::npos) << toast;

    app().execute("object.rename", Json{{"ids", {card}}, {"name", "Big card"}});
    settle();
    (void)app().screenshot("libraries_unpublished_changes");
    EXPECT_EQ(toast_of(widget(Role::PushButton, "Publish changes")), "Published version 2");
}

// Two saved kits, each publishing a "Card"; the file places the first kit's card, then swaps the
// first library to the second through the row's swap menu, the status says how many moved and the
// first library, used no more, is gone.
TEST_F(Libraries, TheSwapMenuMovesToTheOtherKitAndSaysHowManyAssets) {
    if (!started()) return;
    const std::filesystem::path kits[2] = {app().dir() / "Kit.zelto", app().dir() / "Other.zelto"};
    for (int k = 0; k < 2; ++k) {
        app().execute("file.new", Json{{"name", k == 0 ? "Kit" : "Other"}});
        const Json rect = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 80},
                                                            {"height", 40}, {"props", {{"fill", k == 0 ? "#FF0000" : "#0000FF"}}}})["id"];
        const Json card = app().execute("component.create", Json{{"ids", {rect}}})["id"];
        app().execute("object.rename", Json{{"ids", {card}}, {"name", "Card"}});
        app().execute("library.publish");
        app().execute("file.saveAs", Json{{"path", kits[k].string()}});
    }
    app().execute("file.new", Json{{"name", "App"}});
    for (const auto& kit : kits) app().execute("library.add", Json{{"path", kit.string()}});
    const Json placed = app().execute("library.place", Json{{"library", "Kit"}, {"component", "Card"}, {"x", 0}, {"y", 0}});
    const Json first_main = node(placed["id"])["mainComponent"];
    app().execute("view.assets");
    settle();
    if (widgets(Role::PushButton, "Back to assets").empty()) press(widget(Role::PushButton, "Libraries"));
    // The first row's swap button; its menu lists the other library only.
    const std::vector<Box> swaps = widgets(Role::PushButton, "Swap library: use another library's assets of the same names");
    ASSERT_EQ(swaps.size(), 2u);
    press(swaps.front().y0 < swaps.back().y0 ? swaps.front() : swaps.back());
    EXPECT_TRUE(widgets(Role::MenuItem, "Swap to Kit").empty()) << "a row never offers its own library";
    const Box to_other = widget(Role::MenuItem, "Swap to Other");
    (void)app().screenshot("libraries_swap_menu");
    EXPECT_EQ(toast_of(to_other), "Swapped 1 asset");
    (void)app().screenshot("libraries_swapped");
    const Json now = node(placed["id"]);
    EXPECT_EQ(now["type"], "INSTANCE");
    EXPECT_NE(now["mainComponent"], first_main) << "the instance still uses the first kit's card";
    // Nothing uses the first kit any more, so the swap removed it.
    const Json listed = app().execute("library.list");
    ASSERT_EQ(listed["libraries"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["libraries"][0]["name"], "Other");
}

// An instance of a library's component: the instance panel's swap list offers that library's
// components under its name, the search narrows them, a pick swaps the instance to the picked one
// (copied in) and one Ctrl+Z brings the first one back.
TEST_F(Libraries, AnInstanceOfALibraryComponentSwapsAmongThatLibrarysComponents) {
    if (!started()) return;
    const std::filesystem::path kit = app().dir() / "Kit.zelto";
    app().execute("file.new", Json{{"name", "Kit"}});
    for (const char* name : {"Card", "Badge", "Chip"}) {
        const Json rect = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 80},
                                                            {"height", 40}})["id"];
        const Json c = app().execute("component.create", Json{{"ids", {rect}}})["id"];
        app().execute("object.rename", Json{{"ids", {c}}, {"name", name}});
    }
    app().execute("library.publish");
    app().execute("file.saveAs", Json{{"path", kit.string()}});
    app().execute("file.new", Json{{"name", "App"}});
    app().execute("library.add", Json{{"path", kit.string()}});
    const Json placed = app().execute("library.place", Json{{"library", "Kit"}, {"component", "Card"}, {"x", 0}, {"y", 0}});
    const Json inst = placed["id"];
    app().execute("select.set", Json{{"ids", {inst}}});
    settle();
    press(widget_from(Role::ComboBox, "Swap instance", canvas_.x1));
    EXPECT_FALSE(widgets(Role::MenuItem, "✓ Card").empty()) << "the current component is not ticked";
    EXPECT_FALSE(widgets(Role::MenuItem, "Chip").empty()) << "the library's Chip is not offered";
    ASSERT_FALSE(widgets(Role::MenuItem, "Badge").empty()) << "the library's Badge is not offered";
    (void)app().screenshot("library_swap_list");
    press(widget(Role::Entry, "Search components"));
    type_letters("bad");
    settle();
    inspect_until([&](const Json&) { return widgets(Role::MenuItem, "Chip").empty(); });
    EXPECT_TRUE(widgets(Role::MenuItem, "Chip").empty()) << "the search kept Chip";
    (void)app().screenshot("library_swap_search");
    press(widget(Role::MenuItem, "Badge"));
    inspect_until([&](const Json&) { return node(node(inst)["mainComponent"])["name"] == "Badge"; });
    EXPECT_EQ(node(node(inst)["mainComponent"])["name"], "Badge") << node(inst).dump();
    keyboard_to_canvas();
    chord({"Control_L"}, "z");
    inspect_until([&](const Json&) { return node(inst)["mainComponent"] == placed["component"]; });
    EXPECT_EQ(node(inst)["mainComponent"], placed["component"]) << "one undo didn't bring the card back";
}

}  // namespace
}  // namespace zelto::gui_test
