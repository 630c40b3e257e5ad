// A plugin widget on the canvas: inserted by the engine, drawn as layers, and clicked by a hand on its
// button, which calls the plugin back; the plugin counts the click and redraws the widget, turning
// its button from green to red and its label to the new count. One undo takes the click back.
#include <gtest/gtest.h>

#include <string>

#include "gui_canvas_screen.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/testkit/plugin_wat.hpp"

namespace zelto::gui_test {
namespace {

// Draws a 200 × 100 white card: a button at (20, 30), 80 × 40, green before the first click and red
// after it, and the count as a label beside it. The state keeps the count.
constexpr const char* kCounterC = R"(
#define IMPORT(n) __attribute__((import_module("zelto"), import_name(n)))
IMPORT("reply_read") int zelto_reply_read(char*, int);
IMPORT("widget_render") int zelto_widget_render(const char*, int);

static char input[16384];
static char out[4096];
static int at;

static void put(const char* s) { while (*s) out[at++] = *s++; }
static void put_number(int v) {
    char digits[12];
    int n = 0;
    do { digits[n++] = (char)('0' + v % 10); v /= 10; } while (v);
    while (n) out[at++] = digits[--n];
}
static int find(const char* hay, int n, const char* needle) {
    int m = 0;
    while (needle[m]) ++m;
    for (int i = 0; i + m <= n; ++i) {
        int j = 0;
        while (j < m && hay[i + j] == needle[j]) ++j;
        if (j == m) return i + m;
    }
    return -1;
}

__attribute__((export_name("zelto_run"))) int zelto_run(int input_length) {
    (void)input_length;
    int n = zelto_reply_read(input, sizeof input);
    int count = 0;
    int s = find(input, n, "\"state\":{\"n\":");
    if (s >= 0) while (input[s] >= '0' && input[s] <= '9') count = count * 10 + (input[s++] - '0');
    if (find(input, n, "\"target\":\"add\"") >= 0) ++count;
    at = 0;
    put("{\"state\":{\"n\":"); put_number(count);
    put("},\"root\":{\"type\":\"frame\",\"name\":\"Clicker\",\"width\":200,\"height\":100,\"fill\":\"#FFFFFF\",\"children\":[");
    put("{\"type\":\"rectangle\",\"name\":\"Button\",\"target\":\"add\",\"x\":20,\"y\":30,\"width\":80,\"height\":40,\"radius\":6,\"fill\":\"");
    put(count ? "#CC0000" : "#00CC00");
    put("\"},{\"type\":\"text\",\"name\":\"Count\",\"x\":130,\"y\":36,\"size\":24,\"bold\":true,\"color\":\"#222222\",\"text\":\"");
    put_number(count);
    put("\"}]}}");
    return zelto_widget_render(out, at);
}
)";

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
    const auto bytes = test::plugin_c_build(scratch.path, "clicker", kCounterC);
    if (bytes.empty()) GTEST_SKIP() << "clang can't build for wasm32 here";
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
