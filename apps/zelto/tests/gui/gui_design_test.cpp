// The Design tab in a real window, driven through the control channel: the header names the
// selection, a value typed into X and a scrub of its label each make one undo step, "Align left"
// aligns, and with nothing selected a colour typed into the page field turns the page red.
#include <gtest/gtest.h>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kText = 0x1E1E1E, kRed = 0xFF0000;

// The right panel's body starts 96 below its top (two header rows and their gaps). With one layer
// selected: the layer header (40), a divider (1), "Position" (40), then the alignment label (18) and
// row (32), the position label (18) and the row of X and Y, its fields 4 in and 84 wide.
constexpr double kBody = 96, kAlignRowMid = kBody + 40 + 1 + 40 + 18 + 16, kXRowMid = kAlignRowMid + 32 + 18;
// With nothing selected: "Page" (40), then the row of the swatch (16) and the 96-wide colour field.
constexpr double kPageFieldMid = kBody + 40 + 16;

class DesignTab : public Window {
protected:
    double left() const { return canvas_.x1; }
    double top() const { return canvas_.y0; }
    void send(const Json& events) {
        const std::uint64_t n = events.size();
        EXPECT_EQ(app().call("ui.input", Json{{"events", events}}), (Json{{"queued", n}}));
        app().await_frames(n + 2);
        settle();
    }
    std::uint64_t undo_depth() { return app().call("ui.inspect")["status"]["undo"].get<std::uint64_t>(); }
    double x_of(const Json& id) { return app().execute("node.get", Json{{"id", id}})["x"].get<double>(); }
    void click(double x, double y) {
        send(Json::array({Json{{"move", {x, y}}}, Json{{"down", {x, y}}}, Json{{"up", {x, y}}}}));
    }
    // Whether some pixel of the box is within 24 of the colour.
    static bool any_near(const Pixmap& shot, double x0, double y0, double x1, double y1, std::uint32_t colour) {
        for (double y = y0; y < y1; y += 1)
            for (double x = x0; x < x1; x += 1)
                if (color_near(shot, x, y, colour, 24)) return true;
        return false;
    }
};

TEST_F(DesignTab, TypedAndScrubbedXAreOneStepEachAndAlignLeftActs) {
    if (!started()) return;
    const Json rect = fixture_["rect"];
    app().execute("select.set", Json{{"ids", {rect}}});
    settle();
    auto header = shot_until("design_rectangle", [&](const Pixmap& s) {
        return any_near(s, left() + 16, top() + kBody + 12, left() + 100, top() + kBody + 28, kText);
    });
    ASSERT_TRUE(header) << "no layer header label drawn";

    // 40 typed into X: the rectangle moves there in one step.
    const std::uint64_t before = undo_depth();
    const double field_x = left() + 16 + 24 + 30, lead_x = left() + 16 + 12, row_y = top() + kXRowMid;
    click(field_x, row_y);
    send(Json::array({Json{{"text", "40"}}, Json{{"key", "Enter"}}}));
    inspect_until([&](const Json&) { return x_of(rect) == 40; });
    EXPECT_EQ(x_of(rect), 40);
    EXPECT_EQ(undo_depth(), before + 1);

    // A 37-point scrub of the X label: one more step.
    Json drag = Json::array({Json{{"move", {lead_x, row_y}}}, Json{{"down", {lead_x, row_y}}}});
    for (int dx = 5; dx <= 35; dx += 10) drag.push_back(Json{{"move", {lead_x + dx, row_y}}});
    drag.push_back(Json{{"move", {lead_x + 37, row_y}}});
    drag.push_back(Json{{"up", {lead_x + 37, row_y}}});
    send(drag);
    inspect_until([&](const Json&) { return x_of(rect) == 77; });
    EXPECT_EQ(x_of(rect), 77);
    EXPECT_EQ(undo_depth(), before + 2);
    (void)app().screenshot("design_scrubbed");

    // "Align left" on both layers: the ellipse comes to the rectangle's left edge.
    app().execute("select.set", Json{{"ids", {rect, fixture_["ellipse"]}}});
    settle();
    click(left() + 16 + 14, top() + kAlignRowMid);
    inspect_until([&](const Json&) { return x_of(fixture_["ellipse"]) == 77; });
    EXPECT_EQ(x_of(fixture_["ellipse"]), 77);
    EXPECT_EQ(undo_depth(), before + 3);
}

TEST_F(DesignTab, APageColourTypedWithNothingSelectedTurnsThePageRed) {
    if (!started()) return;
    app().execute("select.none");
    settle();
    const std::uint64_t before = undo_depth();
    click(left() + 16 + 16 + 8 + 48, top() + kPageFieldMid);
    send(Json::array({Json{{"text", "FF0000"}}, Json{{"key", "Enter"}}}));
    inspect_until([&](const Json&) { return undo_depth() == before + 1; });
    const View v = view();
    const auto [px, py] = page_to_screen(v, 100, 200);  // below the layers: the page itself
    const auto shot = shot_until("design_page_red", [&](const Pixmap& s) { return bool(color_near(s, px, py, kRed)); });
    ASSERT_TRUE(shot) << "the page did not turn red";
}

}  // namespace
}  // namespace zelto::gui_test
