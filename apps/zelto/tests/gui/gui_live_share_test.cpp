// The Share popup in a real window: opened by a click, it shows the section for a file nobody shares;
// with a network link a click on "Start sharing" hosts the file on the local network and the popup
// shows the grouped code; without one the join row still takes a typed code. A hosted session's
// "Stop session" ends it without the window waiting.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class LiveShare : public PanelWindow {
protected:
    Json live() { return app().call("ui.inspect")["live"]; }
    // Text pixels in a box, clearly darker than the popup's white: small text is anti-aliased to greys.
    static int dark_pixels(const Pixmap& img, const Box& b) {
        int n = 0;
        for (double y = b.y0; y < b.y1; ++y)
            for (double x = b.x0; x < b.x1; ++x)
                if (const Rgb p = pixel_at(img, x, y); p.r < 160 && p.g < 160 && p.b < 160) ++n;
        return n;
    }
};

TEST_F(LiveShare, ThePopupHostsOnTheNetworkOrTakesAJoinCode) {
    // No session: the idle record.
    const Json idle = live();
    EXPECT_EQ(idle["status"], "off");
    EXPECT_EQ(idle["session"], nullptr);
    EXPECT_EQ(idle["role"], nullptr);
    EXPECT_EQ(idle["code"], nullptr);

    press(widget(Role::PushButton, "Share"));
    const Box field = widget(Role::Entry, "Code or invite link");
    const Box join = widget(Role::PushButton, "Join");
    EXPECT_NEAR(join.cy(), field.cy(), 3) << "the Join button sits beside its field";
    const Pixmap open = settled_shot("live_share_popup");
    // The popup's white body under the button, with its texts on it.
    EXPECT_TRUE(color_near(open, field.x0 - 4, field.cy(), 0xFFFFFF, 6));
    EXPECT_GT(dark_pixels(open, Box{field.x0, field.y0 - 60, field.x1, field.y0}), 20) << "no text above the join row";

    const std::vector<Box> start = widgets(Role::PushButton, "Start sharing");
    if (start.empty()) {
        // This build has no network link: the section says so and joining is still offered.
        press(field);
        for (const char* k : {"k", "7", "m", "2", "q", "x", "9", "t", "d"}) tap(k);
        inspect_until([](const Json& j) { return j["live"]["joinField"] == "k7m2qx9td"; });
        tap("Return");
        // The join failed (no link): the field keeps the code, nothing started, the toast tells why.
        const Json after = inspect_until([](const Json& j) { return !j["toast"].is_null(); });
        EXPECT_EQ(after["live"]["joinField"], "k7m2qx9td");
        EXPECT_EQ(after["live"]["sessions"], 0);
        EXPECT_EQ(after["live"]["status"], "off");
        settled_shot("live_share_join_refused");
        return;
    }
    // The local network: the segment, then "Start sharing".
    press(widget(Role::ToggleButton, "Local network"));
    inspect_until([](const Json& j) { return j["live"]["local"] == true; });
    press(widget(Role::PushButton, "Start sharing"));
    const Json hosted = inspect_until([](const Json& j) { return j["live"]["status"] == "live"; })["live"];
    EXPECT_EQ(hosted["role"], "host");
    EXPECT_EQ(hosted["peers"], 0);
    EXPECT_EQ(hosted["share"], (Json{{"access", "edit"}, {"shared", true}, {"via", "local"}}));
    ASSERT_TRUE(hosted["code"].is_string());
    const std::string code = hosted["code"];
    EXPECT_EQ(code.size(), 23u) << "four groups of five: " << code;
    EXPECT_EQ(code[5], '-');
    const Box copy = widget(Role::PushButton, "Copy code");
    const Pixmap shared = settled_shot("live_share_code");
    // The code is drawn above its copy buttons, 15 high.
    EXPECT_GT(dark_pixels(shared, Box{copy.x0, copy.y0 - 24, copy.x0 + 200, copy.y0 - 2}), 40);
    press(widget(Role::PushButton, "Stop sharing"));
    inspect_until([](const Json& j) { return j["live"]["status"] == "off"; });
}

TEST_F(LiveShare, StopSessionEndsAHostedSessionWhileTheWindowKeepsDrawing) {
    const Json hosted = app().execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
    if (!hosted.is_object() || hosted.value("status", "") != "live") GTEST_SKIP() << "no network link: " << hosted.dump();
    press(widget(Role::PushButton, "Share"));
    const Box stop = widget(Role::PushButton, "Stop session");
    const Pixmap before = settled_shot("live_hosted_section");
    EXPECT_GT(dark_pixels(before, Box{stop.x0, stop.y0 - 60, stop.x1 + 120, stop.y0}), 20) << "no text above the button";
    const std::uint64_t frames = app().call("ui.inspect")["framesDrawn"].get<std::uint64_t>();
    press(stop);
    const Json after = inspect_until([](const Json& j) { return j["live"]["status"] == "off"; });
    EXPECT_GT(after["framesDrawn"].get<std::uint64_t>(), frames);
    EXPECT_EQ(after["live"]["sessions"], 0);
    EXPECT_TRUE(widgets(Role::PushButton, "Stop session").empty());
    settled_shot("live_hosted_stopped");
}

}  // namespace
}  // namespace zelto::gui_test
