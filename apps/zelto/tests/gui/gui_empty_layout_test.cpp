// Auto layout added by its shortcut to a frame with nothing in it, in a real window with real keys:
// the frame keeps the size it was drawn at instead of shrinking to its padding.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class EmptyLayout : public PanelWindow {};

TEST_F(EmptyLayout, ShiftAKeepsAnEmptyFramesSize) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 320},
                                                         {"height", 400}, {"select", false}})["id"];
    app().execute("view.zoomFit");
    settle();
    // A click inside the frame selects it and gives the window the keyboard.
    const auto [fx, fy] = page_to_screen(view(), 160, 400);
    ASSERT_TRUE(input_->focus("Zelto"));
    press(Box{fx - 1, fy - 1, fx + 1, fy + 1});
    inspect_until([&](const Json& i) { return i["status"]["selection"] == Json::array({frame}); });
    ASSERT_EQ(app().call("ui.inspect")["status"]["selection"], Json::array({frame}));
    input_->key("Shift_L", true);
    tap("a");
    input_->key("Shift_L", false);
    input_->flush();
    inspect_until([&](const Json&) { return node(frame).contains("layout") && !node(frame)["layout"].is_null(); });
    const Json after = node(frame);
    EXPECT_FALSE(after.value("layout", Json()).is_null()) << "Shift+A added no auto layout: " << after.dump();
    EXPECT_EQ(after.value("width", 0.0), 320) << after.dump();
    EXPECT_EQ(after.value("height", 0.0), 400) << after.dump();
    (void)app().screenshot("empty_frame_auto_layout");
}

}  // namespace
}  // namespace zelto::gui_test
