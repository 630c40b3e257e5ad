// Slot frames on the canvas in a real window: an instance selected by a real marquee shows its slot
// frame as a dashed purple outline with the slot's name above it; nothing purple shows before.
#include <gtest/gtest.h>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kPurple = 0x9747FF;

class SlotFrames : public CanvasOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        // A card component at (0, 0), 300 x 200, with a 260 x 120 "Content" slot frame at (20, 40) in
        // it, and an instance of it at (0, 300).
        const Json card = app().execute(
            "node.create", Json{{"type", "component"}, {"x", 0}, {"y", 0}, {"width", 300}, {"height", 200}})["id"];
        const Json body = app().execute("node.create", Json{{"type", "frame"}, {"x", 20}, {"y", 40}, {"width", 260},
                                                            {"height", 120}, {"parent", card}})["id"];
        app().execute("component.makeSlot", Json{{"id", body}, {"name", "Content"}});
        instance_ = app().execute("instance.create", Json{{"component", card}, {"x", 0}, {"y", 300}})["id"];
        app().execute("select.set", Json{{"ids", Json::array()}});
        app().execute("view.set", Json{{"zoom", 1}, {"cx", 150}, {"cy", 250}});
        find_canvas();
    }
    Json instance_;
};

TEST_F(SlotFrames, AnInstancePickedByAMarqueeShowsItsSlotFrameDashedWithItsName) {
    if (!started()) return;
    const auto [x0, y0] = page_to_window(20, 340);
    const auto [x1, y1] = page_to_window(280, 460);
    ASSERT_GT(x1 - x0, 80) << "the slot frame is too small on screen to probe";
    const Box top{x0 + 20, y0 - 1, x1 - 20, y0 + 1};
    const Box label{x0, y0 - 16, x0 + 70, y0 - 2};
    const Pixmap before = shot("slot_frames_before");
    EXPECT_EQ(count_near(before, top, kPurple, 40), 0);
    EXPECT_EQ(count_near(before, label, kPurple, 60), 0);

    // A real marquee round the instance. A click on its empty area starts a marquee too, as for any
    // top-level frame-like layer with children, and a click on its content picks the layer there.
    const auto [mx0, my0] = page_to_window(-30, 280);
    const auto [mx1, my1] = page_to_window(330, 520);
    pointer_to(mx0, my0);
    settle();
    input_->button(1, true);
    input_->flush();
    settle();
    for (int step = 1; step <= 4; ++step) {
        pointer_to(mx0 + (mx1 - mx0) * step / 4, my0 + (my1 - my0) * step / 4);
        settle();
    }
    input_->button(1, false);
    input_->flush();
    const Json now = inspect_until([&](const Json& j) { return j["status"]["selection"] == Json::array({instance_}); });
    ASSERT_EQ(now["status"]["selection"], Json::array({instance_})) << now["status"].dump();
    const Pixmap after = shot("slot_frames_instance");
    // Dash 4, gap 3: along the top edge about 4 of every 7 pixels are purple, and some are not.
    const int along = count_near(after, {x0 + 20, y0, x1 - 20, y0}, kPurple, 40);
    const double span = x1 - x0 - 40;
    EXPECT_GT(along, span * 0.35) << "no dashed outline along the slot frame's top";
    EXPECT_LT(along, span * 0.8) << "the outline is not dashed";
    // The left edge is dashed too, and the name sits above the top-left corner in purple.
    EXPECT_GT(count_near(after, {x0 - 1, y0 + 10, x0 + 1, y1 - 10}, kPurple, 40), 10);
    EXPECT_GT(count_near(after, label, kPurple, 80), 8) << "no name above the slot frame";
}

}  // namespace
}  // namespace zelto::gui_test
