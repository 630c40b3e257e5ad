// The Assets tab in a real window, reached through its command and real input: a typed search keeps
// the matching tile only; a click on a tile places an instance at the view's centre; a tile dragged by
// a hand's pointer onto the canvas places an instance of the component where it was let go, inside
// the frame it was let go over, and with Alt held over an instance swaps that instance instead.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Assets : public PanelWindow {
protected:
    // Card (the red rectangle) and Badge (the blue ellipse) made components; the Assets tab open.
    std::pair<Json, Json> card_and_badge() {
        Json made[2];
        for (int i = 0; i < 2; ++i) {
            made[i] = app().execute("component.create", Json{{"ids", {fixture_[i == 0 ? "rect" : "ellipse"]}}})["id"];
            app().execute("object.rename", Json{{"ids", {made[i]}}, {"name", i == 0 ? "Card" : "Badge"}});
        }
        app().execute("select.set", Json{{"ids", Json::array()}});
        app().execute("view.assets");
        settle();
        return {made[0], made[1]};
    }
};

TEST_F(Assets, SearchAndDragATileOntoTheCanvas) {
    if (!started()) return;
    const Json badge_id = card_and_badge().second;
    EXPECT_EQ(app().call("ui.inspect")["leftTab"], "Assets");
    const Box card = widget(Role::PushButton, "Card");
    EXPECT_GT(card.x1, card.x0);
    EXPECT_FALSE(widgets(Role::PushButton, "Badge").empty());
    (void)app().screenshot("assets_tab");

    // A typed query keeps the matching tile only.
    click(widget(Role::Entry, "Search assets"));
    send(Json::array({Json{{"text", "bad"}}}));
    EXPECT_TRUE(unpublished(Role::PushButton, "Card"));
    const Box badge = widget(Role::PushButton, "Badge");
    (void)app().screenshot("assets_search");

    // Dragged onto an empty spot of the canvas: an instance of Badge there, selected.
    const std::size_t before = page_children();
    const View v = view();
    const auto [sx, sy] = page_to_screen(v, 150, 400);
    (void)hand_drag(badge.cx(), badge.cy(), sx, sy, "assets_dragging");
    const Json placed = placed_at_top(before);
    ASSERT_FALSE(placed.is_null());
    EXPECT_EQ(placed["type"], "INSTANCE") << placed.dump();
    EXPECT_EQ(placed["mainComponent"], badge_id) << placed.dump();
    const double cx = placed["x"].get<double>() + placed["width"].get<double>() / 2;
    const double cy = placed["y"].get<double>() + placed["height"].get<double>() / 2;
    EXPECT_NEAR(cx, 150, 2);
    EXPECT_NEAR(cy, 400, 2);
    (void)shot_until("assets_dropped", [&](const Pixmap& shot) { return color_near(shot, sx, sy, 0x0000FF); });
}

TEST_F(Assets, AClickOnATilePlacesAnInstanceAtTheViewCentre) {
    if (!started()) return;
    const Json card_id = card_and_badge().first;
    const std::size_t before = page_children();
    const View v = view();
    press(widget(Role::PushButton, "Card"));
    const Json placed = placed_at_top(before);
    ASSERT_FALSE(placed.is_null());
    EXPECT_EQ(placed["mainComponent"], card_id) << placed.dump();
    EXPECT_NEAR(placed["x"].get<double>() + placed["width"].get<double>() / 2, v.cx, 1) << placed.dump();
    EXPECT_NEAR(placed["y"].get<double>() + placed["height"].get<double>() / 2, v.cy, 1) << placed.dump();
    const auto [sx, sy] = page_to_screen(v, v.cx, v.cy);
    (void)shot_until("assets_clicked", [&](const Pixmap& shot) { return color_near(shot, sx, sy, 0xFF0000); });
}

TEST_F(Assets, ATileDroppedOnAFrameLandsInsideIt) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 150}, {"width", 300},
                                                         {"height", 200}, {"name", "Holder"}, {"select", false}})["id"];
    const Json badge_id = card_and_badge().second;
    const std::size_t before = page_children();
    const Box badge = widget(Role::PushButton, "Badge");
    const View v = view();
    const auto [sx, sy] = page_to_screen(v, 150, 250);
    // Mid-drag: the ghost's purple border round the pointer, the frame outlined as where it lands.
    const auto dragging = hand_drag(badge.cx(), badge.cy(), sx, sy, "assets_dragging_onto_frame");
    ASSERT_TRUE(dragging);
    EXPECT_TRUE(any_near(*dragging, sx - 34, sy - 8, sx - 30, sy + 8, 0x9747FF)) << "no ghost border left of the pointer";
    const auto [fx, fy] = page_to_screen(v, 0, 250);
    // The outline lies on the frame's edge, between two pixels: both take some of its blue.
    bool outlined = false;
    for (double x = fx - 2; x <= fx + 2; ++x)
        if (const Rgb c = pixel_at(*dragging, x, fy); c.b - c.r > 80) outlined = true;
    EXPECT_TRUE(outlined) << "the frame is not outlined";
    inspect_until([&](const Json&) { return node(frame).value("children", Json::array()).size() == 1; });
    const Json kids = node(frame).value("children", Json::array());
    ASSERT_EQ(kids.size(), 1u) << node(frame).dump();
    EXPECT_EQ(page_children(), before) << "nothing new at the page's top";
    const Json placed = node(kids[0]["id"]);
    EXPECT_EQ(placed["type"], "INSTANCE") << placed.dump();
    EXPECT_EQ(placed["mainComponent"], badge_id) << placed.dump();
    EXPECT_EQ(app().call("ui.inspect")["status"]["selection"], Json::array({kids[0]["id"]}));
    (void)shot_until("assets_dropped_in_frame", [&](const Pixmap& shot) { return color_near(shot, sx, sy, 0x0000FF); });
}

TEST_F(Assets, AnAltDropOverAnInstanceSwapsIt) {
    if (!started()) return;
    const auto [card_id, badge_id] = card_and_badge();
    const Json inst = app().execute("instance.create", Json{{"component", card_id}, {"x", 0}, {"y", 150}})["id"];
    app().execute("select.set", Json{{"ids", Json::array()}});
    settle();
    const std::size_t before = page_children();
    const Box badge = widget(Role::PushButton, "Badge");
    const View v = view();
    const auto [sx, sy] = page_to_screen(v, 100, 200);
    (void)shot_until("assets_card_instance", [&](const Pixmap& shot) { return color_near(shot, sx, sy, 0xFF0000); });
    // Mid-drag with Alt: the instance marked in purple, its "Swap instance" label over its top-left corner.
    const auto dragging = hand_drag(badge.cx(), badge.cy(), sx, sy, "assets_alt_dragging", "Alt_L");
    ASSERT_TRUE(dragging);
    const auto [ix, iy] = page_to_screen(v, 0, 150);
    EXPECT_TRUE(color_near(*dragging, ix + 5, iy - 13, 0x9747FF)) << "no swap label over the instance";
    inspect_until([&](const Json&) { return node(inst)["mainComponent"] == badge_id; });
    EXPECT_EQ(node(inst)["mainComponent"], badge_id) << node(inst).dump();
    EXPECT_EQ(page_children(), before) << "a swap places nothing";
    EXPECT_EQ(app().call("ui.inspect")["status"]["selection"], Json::array({inst}));
    (void)shot_until("assets_alt_dropped", [&](const Pixmap& shot) { return color_near(shot, sx, sy, 0x0000FF); });
}

}  // namespace
}  // namespace zelto::gui_test
