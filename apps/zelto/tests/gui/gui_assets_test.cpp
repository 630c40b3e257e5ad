// The Assets tab in a real window, reached through its command and real input: a typed search keeps
// the matching tile only, and the tile dragged by a hand's pointer onto the canvas places an instance
// of the component where it was let go.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Assets : public PanelWindow {
protected:
    // A hand's drag: press, eight moves a frame apart, release; a screenshot just before the release.
    void hand_drag(double x0, double y0, double x1, double y1, const std::string& shot) {
        pointer_to(x0, y0);
        app().await_frames(2);
        input_->button(1, true);
        app().await_frames(2);
        for (int i = 1; i <= 8; ++i) {
            pointer_to(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
            app().await_frames(1);
        }
        app().await_frames(2);
        (void)app().screenshot(shot);
        input_->button(1, false);
        app().await_frames(3);
        settle();
    }
    std::size_t page_children() {
        const Json page = app().execute("node.get", Json{{"id", app().call("ui.inspect")["status"]["page"]}});
        return page.value("children", Json::array()).size();
    }
};

TEST_F(Assets, SearchAndDragATileOntoTheCanvas) {
    if (!started()) return;
    // The rectangle and the ellipse each made a component, named Card and Badge.
    Json made[2];
    for (int i = 0; i < 2; ++i) {
        made[i] = app().execute("component.create", Json{{"ids", {fixture_[i == 0 ? "rect" : "ellipse"]}}})["id"];
        app().execute("object.rename", Json{{"ids", {made[i]}}, {"name", i == 0 ? "Card" : "Badge"}});
    }
    const Json badge_id = made[1];
    app().execute("view.assets");
    settle();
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
    hand_drag(badge.cx(), badge.cy(), sx, sy, "assets_dragging");
    inspect_until([&](const Json&) { return page_children() == before + 1; });
    ASSERT_EQ(page_children(), before + 1);
    const Json sel = app().call("ui.inspect")["status"]["selection"];
    ASSERT_EQ(sel.size(), 1u) << sel.dump();
    const Json placed = node(sel[0]);
    EXPECT_EQ(placed["type"], "INSTANCE") << placed.dump();
    EXPECT_EQ(placed["mainComponent"], badge_id) << placed.dump();
    const double cx = placed["x"].get<double>() + placed["width"].get<double>() / 2;
    const double cy = placed["y"].get<double>() + placed["height"].get<double>() / 2;
    EXPECT_NEAR(cx, 150, 2);
    EXPECT_NEAR(cy, 400, 2);
    (void)shot_until("assets_dropped", [&](const Pixmap& shot) { return color_near(shot, sx, sy, 0x0000FF); });
}

}  // namespace
}  // namespace zelto::gui_test
