// Auto layout added by its shortcut in a real window with real keys: a frame with nothing in it keeps
// the size it was drawn at instead of shrinking to its padding, and a screen whose list takes its top
// part keeps its height, gets the list's own margin as padding and leaves every row where it was.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class EmptyLayout : public PanelWindow {
protected:
    void shift_a_on(const Json& frame, double px, double py) {
        const auto [fx, fy] = page_to_screen(view(), px, py);
        ASSERT_TRUE(input_->focus("Zelto"));
        press(Box{fx - 1, fy - 1, fx + 1, fy + 1});
        inspect_until([&](const Json& i) { return i["status"]["selection"] == Json::array({frame}); });
        ASSERT_EQ(app().call("ui.inspect")["status"]["selection"], Json::array({frame}));
        input_->key("Shift_L", true);
        tap("a");
        input_->key("Shift_L", false);
        input_->flush();
        inspect_until([&](const Json&) { return node(frame).contains("layout") && !node(frame)["layout"].is_null(); });
    }
};

TEST_F(EmptyLayout, ShiftAKeepsAnEmptyFramesSize) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 320},
                                                         {"height", 400}, {"select", false}})["id"];
    app().execute("view.zoomFit");
    settle();
    // A click inside the frame selects it and gives the window the keyboard.
    shift_a_on(frame, 160, 400);
    const Json after = node(frame);
    EXPECT_FALSE(after.value("layout", Json()).is_null()) << "Shift+A added no auto layout: " << after.dump();
    EXPECT_EQ(after.value("width", 0.0), 320) << after.dump();
    EXPECT_EQ(after.value("height", 0.0), 400) << after.dump();
    (void)app().screenshot("empty_frame_auto_layout");
}

TEST_F(EmptyLayout, ShiftAOnAScreenKeepsItsHeightAndEveryRowInPlace) {
    if (!started()) return;
    const Json screen = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 390},
                                                          {"height", 844}, {"name", "Screen"}, {"select", false}})["id"];
    std::vector<Json> rows;
    for (int i = 0; i < 14; ++i)
        rows.push_back(app().execute("node.create", Json{{"type", "rectangle"}, {"x", 16}, {"y", 24 + i * 24},
                                                         {"width", 358}, {"height", 20}, {"parent", screen},
                                                         {"select", false}})["id"]);
    std::vector<std::pair<double, double>> before;
    for (const Json& r : rows) before.emplace_back(node(r)["x"].get<double>(), node(r)["y"].get<double>());
    app().execute("view.zoomFit");
    settle();
    // The keyboard to the canvas by a click beside the screen, the screen selected, then the keys.
    keyboard_to_canvas();
    app().execute("select.set", Json{{"ids", {screen}}});
    inspect_until([&](const Json& i) { return i["status"]["selection"] == Json::array({screen}); });
    chord({"Shift_L"}, "a");
    inspect_until([&](const Json&) { return node(screen).contains("layout") && !node(screen)["layout"].is_null(); });
    const Json after = node(screen);
    ASSERT_TRUE(after.contains("layout")) << after.dump();
    EXPECT_EQ(after["layout"]["padding"], Json::array({24, 16, 24, 16})) << after["layout"].dump();
    EXPECT_EQ(after.value("height", 0.0), 844) << after.dump();
    EXPECT_EQ(after.value("width", 0.0), 390) << after.dump();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json r = node(rows[i]);
        EXPECT_EQ(r["x"].get<double>(), before[i].first) << "row " << i << " moved: " << r.dump();
        EXPECT_EQ(r["y"].get<double>(), before[i].second) << "row " << i << " moved: " << r.dump();
    }
    (void)app().screenshot("screen_auto_layout");
}

}  // namespace
}  // namespace zelto::gui_test
