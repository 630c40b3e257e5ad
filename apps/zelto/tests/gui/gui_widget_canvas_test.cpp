// A plugin widget on the canvas: inserted by the engine, drawn as layers, and clicked by a hand on its
// button, which calls the plugin back; the plugin counts the click and redraws the widget, turning
// its button from green to red and its label to the new count. One undo takes the click back.
#include <gtest/gtest.h>

#include <string>

#include "gui_canvas_screen.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/plugin_widgets.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

class WidgetCanvas : public CanvasOnScreen {
protected:
    test::TempDir scratch;
    void SetUp() override {
        start_program();
        if (!started()) return;
        find_canvas();
    }
};

TEST_F(WidgetCanvas, AClickOnTheButtonRedrawsTheWidget) {
    if (!started()) return;
    const auto bytes = test::plugin_c_build(scratch.path, "clicker", test::kClickCounterC);
    ZELTO_REQUIRE_INSTALLED(!bytes.empty(), "clang can't build for wasm32 here");
    const Json manifest = json_parse(R"({"id": "clicker", "name": "Clicker", "version": "1", "main": "c.wasm", "api": 3, "widget": true,)"
                                     R"( "commands": [{"id": "draw", "label": "Draw"}]})");
    app().execute("plugin.import", Json{{"manifest", manifest}, {"wasm", base64_encode(bytes)}});
    const Json made = app().execute("widget.insert", Json{{"plugin", "clicker"}, {"x", 100}, {"y", 100}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    EXPECT_EQ(made["targets"], Json::array({"add"}));
    app().execute("select.set", Json{{"ids", Json::array()}});
    const auto [bx0, by0] = page_to_window(120, 130);
    const auto [bx1, by1] = page_to_window(200, 170);
    const Box button{bx0 + 6, by0 + 6, bx1 - 6, by1 - 6};
    const Pixmap before = shot("widget_drawn");
    EXPECT_GE(count_near(before, button, 0x00CC00, 24), 200) << "the button is not drawn green";

    const std::uint64_t undo = app().call("ui.inspect")["status"]["undo"].get<std::uint64_t>();
    pointer_to(button.cx(), button.cy());
    settle();
    input_->click(1);
    input_->flush();
    inspect_until([&](const Json&) { return app().execute("widget.list")["widgets"][0]["state"]["n"] == 1; });
    const Json listed = app().execute("widget.list")["widgets"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["state"], json_parse(R"({"n": 1})")) << "the click did not reach the plugin";
    EXPECT_EQ(app().call("ui.inspect")["status"]["undo"].get<std::uint64_t>(), undo + 1) << "the click is one step";
    EXPECT_TRUE(app().call("ui.inspect")["status"]["selection"].empty()) << "the click selected nothing";
    const Pixmap after = shot("widget_clicked");
    EXPECT_GE(count_near(after, button, 0xCC0000, 24), 200) << "the button was not redrawn red";
    EXPECT_LT(count_near(after, button, 0x00CC00, 24), 10);

    app().execute("edit.undo");
    EXPECT_EQ(app().execute("widget.list")["widgets"][0]["state"], json_parse(R"({"n": 0})"));
    EXPECT_GE(count_near(shot("widget_undone"), button, 0x00CC00, 24), 200);
}

}  // namespace
}  // namespace zelto::gui_test
