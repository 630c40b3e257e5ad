// The left panel, the layers list and the tab bar in a real window on a virtual X screen, driven by
// real pointer and key input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "gui_window_fixture.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

// Rows, page rows and the panel's buttons are found where the program tells a screen reader they are.
class LayersWindow : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program(true);
        if (!started()) return;
        // Three frames side by side, each with a red rectangle inside (placed in the frame's own
        // coordinates); nothing selected.
        for (int i = 0; i < 3; ++i) {
            const Json f = app().execute("node.create", Json{{"type", "frame"}, {"name", "F" + std::to_string(i + 1)},
                                                             {"x", 180 * i}, {"y", 0}, {"width", 150}, {"height", 150},
                                                             {"select", false}});
            frames_.push_back(f["id"]);
            const Json r = app().execute("node.create", Json{{"type", "rectangle"}, {"parent", f["id"]}, {"x", 15},
                                                             {"y", 20}, {"width", 120}, {"height", 110}, {"select", false}});
            app().execute("fill.set", Json{{"ids", {r["id"]}}, {"color", "#FF0000"}});
            children_.push_back(r["id"]);
        }
        const Json inspect = app().call("ui.inspect");
        ASSERT_TRUE(inspect.is_object());
        // The window shows once its first frames are drawn.
        std::optional<std::pair<int, int>> origin;
        inspect_until([&](const Json&) { return (origin = input_->window_origin("Zelto")).has_value(); });
        ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
        origin_ = *origin;
        const Json& c = inspect["canvas"]["rect"];
        canvas_x0_ = c[0].get<double>();
        canvas_y0_ = c[1].get<double>();
    }

    void pointer_to(double x, double y) {
        input_->move(origin_.first + static_cast<int>(x), origin_.second + static_cast<int>(y));
        settle();
    }
    void click_at(double x, double y) {
        pointer_to(x, y);
        input_->click(1);
        settle();
    }
    void drag(double x0, double y0, double x1, double y1) {
        pointer_to(x0, y0);
        input_->button(1, true);
        settle();
        for (int s = 1; s <= 6; ++s) pointer_to(x0 + (x1 - x0) * s / 6, y0 + (y1 - y0) * s / 6);
        settle();
        input_->button(1, false);
        settle();
    }
    void key(const char* name) { tap(name); }
    // A point over the name of a layer's row.
    std::pair<double, double> on_row(const std::string& layer) {
        const Box r = widget(Role::TreeItem, layer);
        return {std::min(r.x0 + 100, r.cx()), r.cy()};
    }
    // The eye of a layer's row, which shows while the pointer is over the row.
    std::pair<double, double> eye_of(const std::string& layer) {
        const Box r = widget(Role::TreeItem, layer);
        pointer_to(r.cx(), r.cy());
        for (const Box& e : widgets(Role::ToggleButton, "Hidden"))
            if (e.cy() > r.y0 && e.cy() < r.y1) return {e.cx(), e.cy()};
        ADD_FAILURE() << "no eye on the row of " << layer;
        return {r.x1 - 22, r.cy()};
    }
    void click_at(std::pair<double, double> p) { click_at(p.first, p.second); }
    void drag(std::pair<double, double> from, std::pair<double, double> to) { drag(from.first, from.second, to.first, to.second); }
    // A page point on the window through the canvas's view.
    std::pair<double, double> page_to_window(double px, double py) {
        const Json v = app().execute("view.get");
        const double z = std::max(v["zoom"].get<double>(), 1e-9);
        return {(px - (v["cx"].get<double>() - v["vw"].get<double>() * 0.5 / z)) * z + canvas_x0_,
                (py - (v["cy"].get<double>() - v["vh"].get<double>() * 0.5 / z)) * z + canvas_y0_};
    }
    Json selection() { return app().call("ui.inspect")["status"]["selection"]; }
    Json node(const Json& id) { return app().execute("node.get", Json{{"id", id}}); }

    std::pair<int, int> origin_;
    std::vector<Json> frames_, children_;
    double canvas_x0_ = 0, canvas_y0_ = 0;
};


TEST_F(LayersWindow, RowsSelectAndTheEyeHides) {
    auto start = app().screenshot("layers_start");
    ASSERT_TRUE(start);
    // Rows, top-most first: F3, F2, F1. A click selects; Shift+click selects the range.
    click_at(on_row("F3"));
    EXPECT_EQ(selection(), Json::array({frames_[2]}));
    input_->key("Shift_L", true);
    settle();
    click_at(on_row("F1"));
    input_->key("Shift_L", false);
    settle();
    EXPECT_EQ(selection(), Json::array({frames_[2], frames_[1], frames_[0]}));
    app().screenshot("layers_range");

    // A double-click renames; Tab moves the rename on to the next row, where typing and Enter commit.
    // The eye hides F3 on the canvas: its red rectangle gives way to the page.
    const auto [px, py] = page_to_window(2 * 180 + 75, 75);  // the middle of F3's rectangle
    auto before = app().screenshot("layers_before_eye");
    ASSERT_TRUE(before);
    EXPECT_TRUE(color_near(*before, px, py, 0xFF0000));
    click_at(eye_of("F3"));
    EXPECT_EQ(node(frames_[2])["visible"], false) << node(frames_[2]).dump();
    // The canvas image without F3 is made off the interface thread.
    auto after = shot_until("layers_after_eye", [&](const Pixmap& p) { return !color_near(p, px, py, 0xFF0000, 60); });
    ASSERT_TRUE(after);
    EXPECT_FALSE(color_near(*after, px, py, 0xFF0000, 60));

}

// A double click on a row renames it, Tab moves the rename on, and a row dragged onto a frame goes inside.
TEST_F(LayersWindow, DoubleClickRenamesTabMovesOnAndADragReparents) {
    ASSERT_TRUE(input_->focus("Zelto"));
    // Two clicks in separate frames but within the double-click time.
    const auto [rx, ry] = on_row("F3");
    pointer_to(rx, ry);
    input_->click(1);
    app().await_frames(1);
    input_->click(1);
    settle();
    app().screenshot("layers_renaming");
    key("Tab");
    key("x");
    key("Return");
    EXPECT_EQ(node(frames_[1])["name"], "x") << node(frames_[1]).dump();
    EXPECT_EQ(node(frames_[2])["name"], "F3");

    // F1's row dragged onto the middle of F2's row (renamed x) goes inside F2.
    drag(on_row("F1"), on_row("x"));
    const Json f2 = node(frames_[1]);
    bool inside = false;
    for (const Json& c : f2["children"]) inside = inside || c["id"] == frames_[0];
    EXPECT_TRUE(inside) << f2.dump();
    app().screenshot("layers_reparented");
}

// A layer row dropped on another page's row moves the layer there, and a toast says so.
TEST_F(LayersWindow, ALayerDroppedOnANewPageMovesThereWithAToast) {
    // The add-page button, then back to the first page.
    const Json before = app().call("ui.inspect")["status"];
    const Box add = widget(Role::PushButton, "Add new page");
    click_at(add.cx(), add.cy());
    inspect_until([&](const Json& j) { return j["status"]["page"] != before["page"]; });
    const Box first_page = widget(Role::Option, "Page 1");
    click_at(first_page.cx(), first_page.cy());
    EXPECT_EQ(app().call("ui.inspect")["status"]["page"], before["page"]);
    const Box second_page = widget(Role::Option, "Page 2");
    const std::uint64_t toasts = app().toasts_set();
    drag(on_row("F3"), {second_page.cx(), second_page.cy()});
    EXPECT_EQ(app().toast_after(toasts), "Moved to Page 2");
    app().screenshot("layers_moved_to_page");
}

TEST_F(LayersWindow, ClosingAnUnsavedTabAsksFirst) {
    // The document has unsaved changes (the fixture's layers): its close button, at the right end of
    // its tab and shown while the pointer is over the tab, asks before anything is lost.
    const Box tab = widget(Role::PageTab, app().call("window.list")[0]["active"].get<std::string>());
    pointer_to(tab.cx(), tab.cy());
    click_at(tab.x1 - 16, tab.cy());
    EXPECT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "the close button asked nothing";
    const Json s = app().call("ui.inspect");
    EXPECT_EQ(s["status"]["documents"], 1u);
    app().screenshot("tabs_unsaved");
}

TEST_F(LayersWindow, TheThemeSwitchDarkensThePanels) {
    auto shot = app().screenshot("tabs_light");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, canvas_x0_ - 120, canvas_y0_ + 400, 0xFFFFFF));
    click_at(static_cast<double>(shot->width) - 24, 20);
    inspect_until([](const Json& j) { return j["dark"] == true; });
    settle();
    auto dark = app().screenshot("tabs_dark");
    ASSERT_TRUE(dark);
    EXPECT_TRUE(color_near(*dark, canvas_x0_ - 120, canvas_y0_ + 400, 0x2C2C2C));
}

}  // namespace
}  // namespace zelto::gui_test
