// The Share popup in a real window: opened by a click, it shows the section for a file nobody shares;
// with a network link a click on "Start sharing" hosts the file on the local network and the popup
// shows the grouped code; without one the join row still takes a typed code. A hosted session's
// "Stop session" ends it without the window waiting. Two programs on one screen: one shares through
// the popup, the other joins with the code it shows; the guest's pointer and cursor chat reach the
// host, whose click on the guest's avatar follows them, and a press on Stop sharing ends the session
// for both, each by real input. The guest's selection is outlined on the host's canvas as its view zooms.
// A comment's avatar has its author's presence colour: on its pin and in its open thread, also under
// a name its author had earlier in the session. A name changed in Preferences during the session
// reaches the host.
// A guest joining by code is told the file's name.
// A guest whose host is killed sees it on its tab and over its canvas; its edits made meanwhile stay
// in its tab when the host comes back as another session, counted with those made after, and go into
// that session when it joins it; the old link, refused, isn't offered again.
// Hosting from the popup offers its code only once the hosted file's recovery copy is on the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui_panel_fixture.hpp"
#include "gui_program.hpp"
#include "test_dir.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "zelto/ui/comments/pins.hpp"

namespace zelto::gui_test {
namespace {

class LiveShare : public PanelWindow {
protected:
    Json live() { return app().call("ui.inspect")["live"]; }
    // Another program hosts its file on this machine and this window, raised over it, joins the
    // session under `name`; skipped when this build has no network link (call it through ZELTO_STEP). `host` is
    // set once joined.
    void join_another_host(std::unique_ptr<GuiProgram>& host, const std::string& name = "") {
        const std::optional<unsigned long> window = input_->window_titled("Zelto");
        ASSERT_TRUE(window);
        auto started = std::make_unique<GuiProgram>(screen_->display());
        ASSERT_TRUE(started->ready());
        const Json hosted = started->execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
        ZELTO_REQUIRE_NETWORK_LINK(hosted.is_object() && hosted.value("status", "") == "live",
            "no network link: " << hosted.dump());
        ASSERT_TRUE(input_->raise(*window));  // the host's came later, over it
        if (!name.empty()) app().execute("pref.userName", Json{{"name", name}});
        (void)app().execute("collab.join", Json{{"link", hosted["link"]}});
        inspect_until([](const Json& j) { return j["live"]["status"] == "live" && j["tabs"].back()["live"] == "shared"; });
        host = std::move(started);
    }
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
        // The join failed (no link): the field keeps the code, nothing started, a line under it says why.
        const Json after = inspect_until([](const Json& j) { return j["live"]["joinError"].is_string(); });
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

// Hosting started from the popup offers its code only once the hosted file's recovery copy and the
// session's note are on the disk: a host killed right after showing the code comes back as the session
// the code joins. The file holds thousands of layers, so its copy takes a while to write, and the
// published widgets are looked at meanwhile.
TEST_F(LiveShare, ThePopupOffersTheCodeOnlyOnceTheHostedCopyIsWritten) {
    // Thousands of hidden layers in one frame: nothing to draw, much to write.
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"width", 100}, {"height", 100}, {"name", "Many"}});
    ASSERT_TRUE(frame.contains("id")) << frame.dump();
    const Json first = app().execute("node.create", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}, {"parent", frame["id"]}});
    ASSERT_TRUE(first.contains("id")) << first.dump();
    (void)app().execute("node.set", Json{{"ids", Json::array({first["id"]})}, {"props", Json{{"visible", false}}}});
    Json ids = Json::array({first["id"]});
    for (int doubling = 0; doubling < 12; ++doubling) {
        const Json made = app().execute("edit.duplicate", Json{{"ids", ids}});
        ASSERT_TRUE(made.contains("ids")) << made.dump().substr(0, 400);
        for (const Json& id : made["ids"]) ids.push_back(id);
    }
    // Saved, the file has no copy yet: sharing it writes the first.
    const Json saved = app().execute("file.saveAs", Json{{"path", (app().dir() / "Noise.zelto").string()}});
    ASSERT_FALSE(saved.is_null());

    press(widget(Role::PushButton, "Share"));
    ZELTO_REQUIRE_NETWORK_LINK(!widgets(Role::PushButton, "Start sharing").empty(), "no network link in this build");
    press(widget(Role::ToggleButton, "Local network"));
    inspect_until([](const Json& j) { return j["live"]["local"] == true; });
    const Box start = widget(Role::PushButton, "Start sharing");
    const std::filesystem::path folder = app().dir() / "appdata" / "Zelto" / "Recovery" / std::to_string(app().pid());
    const auto noted = [&] {
        std::error_code ec;
        for (std::filesystem::directory_iterator f(folder, ec); !ec && f != std::filesystem::directory_iterator(); f.increment(ec))
            if (f->path().extension() == ".hosted") return true;
        return false;
    };
    ASSERT_FALSE(noted());
    click_at(start.cx(), start.cy());
    // The widgets first, the disk after: a code offered before the note was written shows as missing.
    bool offered = false, noted_then = false;
    (void)testkit::wait_until([&] {
        offered = !published_widgets_now(Role::PushButton, "Copy code").empty();
        noted_then = offered && noted();
        return offered;
    }, std::chrono::seconds(120), std::chrono::milliseconds(5));
    ASSERT_TRUE(offered) << "the code never showed";
    EXPECT_TRUE(noted_then) << "the code was offered before the hosted file's copy and note were on the disk";
    const Json hosted = inspect_until([](const Json& j) { return j["live"]["code"].is_string(); })["live"];
    EXPECT_EQ(hosted["role"], "host");
    settled_shot("live_share_code_after_copy");
    press(widget(Role::PushButton, "Stop sharing"));
    inspect_until([](const Json& j) { return j["live"]["status"] == "off"; });
}

// The popup reaches left over the right panel's resize edge: a real click there lands on the popup.
TEST_F(LiveShare, ThePopupTakesARealClickOverThePanelsResizeEdge) {
    press(widget(Role::PushButton, "Share"));
    ZELTO_REQUIRE_NETWORK_LINK(!widgets(Role::PushButton, "Start sharing").empty(), "no network link in this build");
    press(widget(Role::ToggleButton, "Local network"));
    inspect_until([](const Json& j) { return j["live"]["local"] == true; });
    const Box online = widget(Role::ToggleButton, "Online");
    const double edge = canvas_.x1;  // where the canvas meets the right panel
    ASSERT_TRUE(online.x0 < edge - 4 && edge + 4 < online.x1) << "the Online half lies off the edge";
    click_at(edge, online.cy());
    const Json after = inspect_until([](const Json& j) { return j["live"]["local"] == false; });
    EXPECT_EQ(after["live"]["local"], false) << "the click on the edge did not reach the popup";
    settle();
    (void)app().screenshot("live_share_online_over_edge");
}

// Each button's tip in the Share popup shows beside the popup, level with its button: the popup's
// other buttons look as they did with no tip up.
TEST_F(LiveShare, ThePopupsTipsShowBesideItAndCoverNoneOfItsButtons) {
    press(widget(Role::PushButton, "Share"));
    ZELTO_REQUIRE_NETWORK_LINK(!widgets(Role::PushButton, "Start sharing").empty(), "no network link in this build");
    press(widget(Role::ToggleButton, "Local network"));
    inspect_until([](const Json& j) { return j["live"]["local"] == true; });
    press(widget(Role::PushButton, "Start sharing"));
    inspect_until([](const Json& j) { return j["live"]["code"].is_string(); });
    std::vector<std::string> names{"Copy code", "Copy link", "Stop sharing"};
    std::vector<Box> boxes;
    for (const std::string& n : names) boxes.push_back(widget(Role::PushButton, n));
    // The pointer rests in the popup's margin, where no tip shows.
    pointer_to(boxes[0].x0 - 5, boxes[0].cy());
    const Pixmap calm = settled_shot("live_share_tips_none");
    const auto changed = [&](const Pixmap& shot, const Box& b) {
        int n = 0;
        for (double y = b.y0; y < b.y1; ++y)
            for (double x = b.x0; x < b.x1; ++x) {
                const Rgb p = pixel_at(shot, x, y), q = pixel_at(calm, x, y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24 ? 1 : 0;
            }
        return n;
    };
    const double left = boxes[0].x0;  // the popup's content starts here
    // The join code above the copy buttons has a tip too: it comes first.
    const Box code{boxes[0].x0 + 140, boxes[0].y0 - 16, boxes[0].x0 + 160, boxes[0].y0 - 8};
    boxes.insert(boxes.begin(), code);
    names.insert(names.begin(), "the code");
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (names[i] == "Copy code") continue;  // it has no tip
        pointer_to(boxes[i].cx(), boxes[i].cy());
        const Pixmap tip = settled_shot(("live_share_tip_" + std::to_string(i)).c_str());
        // The tip is up: left of the popup, level with the button.
        const Box beside{left - 400, boxes[i].y0, left - 20, boxes[i].y1 + 10};
        EXPECT_GT(changed(tip, beside), 40) << "no tip beside the popup for " << names[i];
        for (std::size_t j = 0; j < boxes.size(); ++j)
            if (j != i && j != 0) {
                EXPECT_EQ(changed(tip, boxes[j]), 0) << names[i] << "'s tip covers " << names[j];
            }
    }
}

TEST_F(LiveShare, StopSessionEndsAHostedSessionWhileTheWindowKeepsDrawing) {
    const Json hosted = app().execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
    ZELTO_REQUIRE_NETWORK_LINK(hosted.is_object() && hosted.value("status", "") == "live",
        "no network link: " << hosted.dump());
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

TEST_F(LiveShare, AGuestJoinsWithTheSharedCodeAndItsPointerChatAndAvatarReachTheHost) {
    const Box share = widget(Role::PushButton, "Share");
    press(share);
    ZELTO_REQUIRE_NETWORK_LINK(!widgets(Role::PushButton, "Start sharing").empty(), "no network link in this build");
    // The guest's window lays its popup out as this one does before sharing: its join field is here.
    const Box field = widget(Role::Entry, "Code or invite link");
    press(widget(Role::ToggleButton, "Local network"));
    inspect_until([](const Json& j) { return j["live"]["local"] == true; });
    press(widget(Role::PushButton, "Start sharing"));
    const Json hosted = inspect_until([](const Json& j) { return j["live"]["code"].is_string(); })["live"];
    ASSERT_EQ(hosted["status"], "live");
    const std::string code = hosted["code"];

    // The second program, drawn over the first: a hand opens its Share popup and types the code the
    // host's popup shows into its join field.
    const std::optional<unsigned long> host_window = input_->window_titled("Zelto");
    ASSERT_TRUE(host_window);
    GuiProgram guest(screen_->display(), R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
    ASSERT_TRUE(guest.ready()) << "the second program did not report its control port";
    const auto origin = input_->window_origin("Zelto");
    ASSERT_TRUE(origin);
    const auto hand_click = [&](const Box& b) {
        input_->move(origin->first + static_cast<int>(b.cx()), origin->second + static_cast<int>(b.cy()));
        guest.await_frames(2);
        input_->click(1);
        guest.await_frames(2);
    };
    const auto hand_key = [&](const char* k) {
        input_->key(k, true);
        guest.await_frames(1);
        input_->key(k, false);
        guest.await_frames(1);
    };
    hand_click(share);
    hand_click(field);
    for (const char c : code) {
        const std::string k = c == '-' ? "minus" : std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        hand_key(k.c_str());
    }
    guest.inspect_until([&](const Json& j) { return j["live"]["joinField"].get<std::string>().size() == code.size(); });
    hand_key("Return");
    const Json joined = guest.inspect_until([](const Json& j) { return j["live"]["status"] == "live"; })["live"];
    EXPECT_EQ(joined["role"], "guest");
    EXPECT_EQ(joined["peers"], 1);
    // The host shares with the default name: the guest knows it as "Host", its avatar "H".
    const Json guest_peers = guest.execute("collab.peers").value("peers", Json::array());
    ASSERT_EQ(guest_peers.size(), 1u);
    EXPECT_EQ(guest_peers[0].value("name", ""), "Host") << guest_peers.dump();
    guest.settle();
    (void)guest.screenshot("live_guest_joined");
    const Json host_live = inspect_until([](const Json& j) { return j["live"]["peers"] == 1; })["live"];
    EXPECT_EQ(host_live["role"], "host");
    EXPECT_EQ(host_live["status"], "live");

    // A hand moves the pointer over the guest's canvas: the host shows the guest's arrow.
    const Box canvas = box_of(guest.call("ui.inspect")["canvas"]["rect"]);
    hand_key("Escape");  // the guest's popup closes
    for (int i = 0; i < 6; ++i) {
        input_->move(origin->first + static_cast<int>(canvas.cx()) + 10 * i, origin->second + static_cast<int>(canvas.cy()));
        guest.await_frames(2);
    }
    const Json arrow = inspect_until([](const Json& j) { return !j["live"]["cursorsShown"].empty(); });
    EXPECT_EQ(arrow["live"]["cursorsShown"].size(), 1u) << "the host draws no arrow for the guest";
    // The arrow is drawn at the page point under the guest's pointer, in the guest's colour, though
    // the guest's window covers the host's on the screen.
    const Json peers = app().execute("collab.peers").value("peers", Json::array());
    ASSERT_EQ(peers.size(), 1u);
    const std::string colour = peers[0].value("color", "");
    ASSERT_EQ(colour.size(), 7u) << peers.dump();
    const std::uint32_t rgb = static_cast<std::uint32_t>(std::stoul(colour.substr(1), nullptr, 16));
    const Json gv = guest.execute("view.get");
    const View guest_view{gv["cx"].get<double>(), gv["cy"].get<double>(), gv["zoom"].get<double>(), gv["vw"].get<double>(),
                          gv["vh"].get<double>()};
    const double gz = std::max(guest_view.zoom, 1e-9);
    const double page_x = (canvas.cx() + 50 - canvas.x0) / gz + (guest_view.cx - guest_view.vw * 0.5 / gz);
    const double page_y = (canvas.cy() - canvas.y0) / gz + (guest_view.cy - guest_view.vh * 0.5 / gz);
    const auto [px, py] = page_to_screen(view(), page_x, page_y);
    const bool drawn = app().frames_until([&] {
        const auto shot = app().screenshot("live_host_sees_guest_arrow");
        for (double y = py; y < py + 16 && shot; ++y)
            for (double x = px - 2; x < px + 12; ++x)
                if (color_near(*shot, x, y, rgb, 24)) return true;
        return false;
    }, std::chrono::seconds(10), 20, 5);
    EXPECT_TRUE(drawn) << "no arrow in " << colour << " at the guest's pointer";

    // The guest's cursor chat, typed into its chat box, reaches the host's chats.
    for (const char* k : {"slash", "h", "i"}) {
        input_->key(k, true);
        guest.await_frames(1);
        input_->key(k, false);
        guest.await_frames(1);
        if (std::string_view(k) == "slash") guest.inspect_until([](const Json& j) { return !j["live"]["chatBox"].is_null(); });
    }
    const Json chatted = inspect_until([](const Json& j) {
        for (const auto& [id, text] : j["live"]["chats"].items())
            if (text == "hi") return true;
        return false;
    });
    bool heard = false;
    for (const auto& [id, text] : chatted["live"]["chats"].items()) heard |= text == "hi";
    EXPECT_TRUE(heard) << "the host's chats: " << chatted["live"]["chats"].dump();
    settle();
    (void)app().screenshot("live_host_sees_guest_chat");

    // The host's window comes back on top, as a click on it would bring it with a window manager; a
    // hand clicks the guest's avatar there and the host follows the guest.
    ASSERT_TRUE(input_->raise(*host_window));
    app().await_frames(2);
    // First the guest draws a rectangle and selects it: the host outlines it in the guest's colour on
    // its edges, while the host's view zooms in and out step by step and once the zoom stays.
    const View start = view();
    const Json made = guest.execute("shape.rectangle", Json{{"x", start.cx - 60}, {"y", start.cy - 40}, {"width", 120}, {"height", 80}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    guest.execute("select.set", Json{{"ids", {made["id"]}}});
    const auto outlined = [&](const std::string& shot_name) {
        const View v = view();
        const auto shot = app().screenshot(shot_name);
        if (!shot) return ::testing::AssertionFailure() << "no screenshot";
        const auto [lx, ly] = page_to_screen(v, start.cx - 60, start.cy);
        const auto [tx, ty] = page_to_screen(v, start.cx, start.cy - 40);
        bool left = false, top = false;
        for (double d = -2; d <= 2; ++d) {
            left = left || color_near(*shot, lx + d, ly, rgb, 48);
            top = top || color_near(*shot, tx, ty + d, rgb, 48);
        }
        if (left && top) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the outline's left edge " << (left ? "" : "not ") << "at " << lx << ", "
                                             << ly << "; its top " << (top ? "" : "not ") << "at " << tx << ", " << ty
                                             << " (zoom " << v.zoom << ")";
    };
    const bool seen =
        app().frames_until([&] { return outlined("live_host_sees_guest_selection"); }, std::chrono::seconds(10), 20, 5);
    EXPECT_TRUE(seen) << "the guest's selection is not outlined on the host's canvas";
    int step = 0;
    for (const double factor : {1.15, 1.15, 1.15, 1 / 1.3, 1 / 1.3}) {
        app().execute("view.set", Json{{"zoom", view().zoom * factor}});
        EXPECT_TRUE(outlined("live_host_zooming_over_guest_selection_" + std::to_string(++step))) << "while zooming by " << factor;
    }
    settle();
    EXPECT_TRUE(outlined("live_host_zoomed_guest_selection")) << "once the zoom stays";
    app().execute("view.set", Json{{"zoom", start.zoom}});

    press(widget(Role::PushButton, "Follow Gus"));
    const Json following = inspect_until([](const Json& j) { return !j["live"]["follow"].is_null(); });
    EXPECT_FALSE(following["live"]["follow"].is_null()) << "the click on the avatar followed nobody";
    settle();
    (void)app().screenshot("live_host_follows_guest");
    // A hand presses Stop sharing in the host's Share popup: the session ends for both.
    if (widgets(Role::PushButton, "Stop sharing").empty()) press(share);
    press(widget(Role::PushButton, "Stop sharing"));
    EXPECT_EQ(inspect_until([](const Json& j) { return j["live"]["status"] == "off"; })["live"]["status"], "off");
    EXPECT_NE(guest.inspect_until([](const Json& j) { return j["live"]["status"] != "live"; })["live"]["status"], "live");
    EXPECT_EQ(guest.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(guest.wait_exit(), 0) << guest.stderr_tail();
}

TEST_F(LiveShare, ACommentsAvatarHasItsAuthorsPresenceColour) {
    std::unique_ptr<GuiProgram> host;
    ZELTO_STEP(join_another_host(host, "Gus"));
    const Json me = app().execute("collab.peers");
    const std::string name = me.value("name", ""), colour = me.value("color", "");
    ASSERT_EQ(colour.size(), 7u) << me.dump();
    const std::uint32_t rgb = static_cast<std::uint32_t>(std::stoul(colour.substr(1), nullptr, 16));
    const UiColor by_name = shell::comment_avatar_color(name);
    ASSERT_NE((std::uint32_t{by_name.r} << 16) | (std::uint32_t{by_name.g} << 8) | by_name.b, rgb)
        << name << "'s name gives the colour of the session too: the test can't tell them apart";

    const Json made = app().execute("comment.add", Json{{"x", 100}, {"y", 220}, {"text", "Bigger logo?"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    app().execute("tool.comment");
    const auto [sx, sy] = page_to_screen(view(), 100, 220);
    const Box pin{sx + 2, sy - 26, sx + 26, sy - 2};  // the pin's square stands on the comment's point
    pointer_to(pin.cx(), pin.cy());
    settle();
    input_->click(1);
    inspect_until([&](const Json& j) { return j["comments"]["open"] == made["id"]; });
    const Pixmap shot = settled_shot("live_comment_avatar_colour");
    EXPECT_GT(count_near(shot, pin, rgb, 12), 60) << "the pin's avatar is not in " << colour;
    // The thread's box opens right of the pin: its message's avatar is the only other thing in that colour.
    const Box thread{pin.x1 + 8, pin.y0 - 40, pin.x1 + 8 + 300, pin.y1 + 240};
    EXPECT_GT(count_near(shot, thread, rgb, 12), 100) << "the message's avatar is not in " << colour;
    EXPECT_EQ(host->call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(host->wait_exit(), 0);
}

// A guest renames itself in Preferences while joined, by real input: the host lists it under the new
// name, and the comment it writes then reaches the host under that name.
TEST_F(LiveShare, ANameChangedInPreferencesReachesTheHostDuringTheSession) {
    const std::optional<unsigned long> mine = input_->window_titled("Zelto");
    ASSERT_TRUE(mine);
    std::unique_ptr<GuiProgram> host;
    ZELTO_STEP(join_another_host(host, "Gus"));
    ASSERT_TRUE(input_->focus(*mine));  // the keys go to this window, not to the host's shown later
    ASSERT_EQ(app().call("ui.menu.invoke", Json{{"id", "app.preferences"}}).value("ok", false), true);
    settle();
    press(widget(Role::Entry, "Your name in comments"));  // its text selected, to be typed over
    for (const char* k : {"h", "a", "l"}) tap(k);
    tap("Return");
    const auto host_sees = [&](const std::string& name) {
        for (const Json& p : host->execute("collab.peers").value("peers", Json::array()))
            if (p.value("name", "") == name) return true;
        return false;
    };
    EXPECT_TRUE(app().frames_until([&] { return host_sees("hal"); })) << host->execute("collab.peers").dump();
    (void)app().screenshot("live_renamed_in_preferences");
    EXPECT_EQ(app().execute("collab.peers").value("name", ""), "hal");

    const Json made = app().execute("comment.add", Json{{"x", 100}, {"y", 220}, {"text", "Renamed"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    const auto host_author = [&] {
        for (const Json& c : host->execute("comment.list", Json{{"page", "all"}}).value("comments", Json::array()))
            if (c.value("text", "") == "Renamed") return c.value("author", "");
        return std::string();
    };
    std::string author;
    (void)app().frames_until([&] { return !(author = host_author()).empty(); });
    EXPECT_EQ(author, "hal");
    EXPECT_EQ(host->call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(host->wait_exit(), 0);
}

// A guest renamed during the session still edits the comment it wrote under its earlier name from
// the thread's own menu, by real input, and the host takes the edit.
TEST_F(LiveShare, ARenamedGuestEditsItsEarlierCommentFromTheThread) {
    const std::optional<unsigned long> mine = input_->window_titled("Zelto");
    ASSERT_TRUE(mine);
    std::unique_ptr<GuiProgram> host;
    ZELTO_STEP(join_another_host(host, "Gus"));
    ASSERT_TRUE(input_->focus(*mine));  // the keys go to this window, not to the host's shown later
    const Json made = app().execute("comment.add", Json{{"x", 100}, {"y", 220}, {"text", "Bigger logo?"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    app().execute("pref.userName", Json{{"name", "Gia"}});
    std::string name;
    (void)app().frames_until([&] { return (name = app().execute("collab.peers").value("name", "")) == "Gia"; });
    ASSERT_EQ(name, "Gia");
    app().execute("tool.comment");
    const auto [sx, sy] = page_to_screen(view(), 100, 220);
    pointer_to(sx + 14, sy - 14);  // the pin's square stands on the comment's point
    settle();
    input_->click(1);
    inspect_until([&](const Json& j) { return j["comments"]["open"] == made["id"]; });
    // Written as Gus, its pin's avatar is still in the guest's presence colour.
    const std::string colour = app().execute("collab.peers").value("color", "");
    ASSERT_EQ(colour.size(), 7u);
    const std::uint32_t rgb = static_cast<std::uint32_t>(std::stoul(colour.substr(1), nullptr, 16));
    const UiColor by_name = shell::comment_avatar_color("Gus");
    ASSERT_NE((std::uint32_t{by_name.r} << 16) | (std::uint32_t{by_name.g} << 8) | by_name.b, rgb)
        << "the name gives the session's colour too: the test can't tell them apart";
    const Pixmap opened = settled_shot("live_renamed_guest_pin");
    EXPECT_GT(count_near(opened, Box{sx + 2, sy - 26, sx + 26, sy - 2}, rgb, 12), 60)
        << "the pin's avatar is not in " << colour;
    // Hovered first, so the row shows its buttons.
    const auto click_box = [&](const Box& b) {
        pointer_to(b.cx(), b.cy());
        settle();
        input_->click(1);
        settle();
    };
    // The header's More, then the message's: the message is still the guest's own.
    const std::vector<Box> more = widgets(Role::PushButton, "More");
    ASSERT_GE(more.size(), 2u) << "no More on the message written as Gus";
    click_box(more[1]);
    click_box(widget(Role::MenuItem, "Edit"));
    const Json editing =
        inspect_until([&](const Json& j) { return j["comments"]["editing"] == Json::array({made["id"], 0}); });
    ASSERT_EQ(editing["comments"]["editing"], Json::array({made["id"], 0}));
    settle();
    ASSERT_TRUE(app().screenshot("live_renamed_guest_editing"));
    for (const char* k : {"End", "space", "n", "o", "w", "Return"}) tap(k);
    const auto host_reads = [&] {
        for (const Json& c : host->execute("comment.list", Json{{"page", "all"}}).value("comments", Json::array()))
            if (c.value("id", Json()) == made["id"]) return c.value("author", "") + ": " + c.value("text", "");
        return std::string();
    };
    std::string seen;
    (void)app().frames_until([&] { return (seen = host_reads()) == "Gus: Bigger logo? now"; });
    EXPECT_EQ(seen, "Gus: Bigger logo? now");
    settle();
    ASSERT_TRUE(app().screenshot("live_renamed_guest_edited"));
    EXPECT_EQ(host->call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(host->wait_exit(), 0);
}

// A guest leaves from the Share popup: the popup takes the height of the section it shows now, the
// height it has when opened afresh, with no room left over from the joined section.
TEST_F(LiveShare, ThePopupFitsItsSectionAfterLeave) {
    std::unique_ptr<GuiProgram> host;
    ZELTO_STEP(join_another_host(host));
    const Box share = widget(Role::PushButton, "Share");
    press(share);
    const Box leave = widget(Role::PushButton, "Leave session");
    // Down the popup's left margin, over the canvas: the first rows that aren't the popup's white.
    const auto bottom = [&](const Pixmap& shot) {
        const double x = leave.x0 - 3;
        int run = 0;
        for (double y = share.y1 + 12; y < share.y1 + 800; ++y) {
            run = color_near(shot, x, y, 0xFFFFFF, 3) ? 0 : run + 1;
            if (run == 3) return y - 2;
        }
        return -1.0;
    };
    const double joined = bottom(settled_shot("live_share_joined"));
    press(leave);
    inspect_until([](const Json& j) { return j["live"]["status"] == "off"; });
    ASSERT_TRUE(unpublished(Role::PushButton, "Leave session"));
    const double after = bottom(settled_shot("live_share_after_leave"));
    click_at(canvas_.x0 + 40, canvas_.y1 - 40);  // a click outside closes it
    ASSERT_TRUE(unpublished(Role::PushButton, "Start sharing")) << "the popup stayed open";
    press(share);
    (void)widget(Role::PushButton, "Start sharing");
    const double fresh = bottom(settled_shot("live_share_reopened"));
    EXPECT_GT(joined, share.y1);
    EXPECT_GT(fresh, share.y1);
    EXPECT_NEAR(after, fresh, 1) << "after Leave the popup ends at " << after << ", opened afresh at " << fresh
                                 << " (joined: " << joined << ")";
    EXPECT_EQ(host->call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(host->wait_exit(), 0);
}

// A guest types the code of a file its host saved under a name of its own into the Share popup:
// the note it is shown names that file. When the host ends the session, the guest's popup says so.
TEST_F(LiveShare, AGuestJoiningBySharedCodeIsToldTheFilesNameAndWhenTheHostEndsIt) {
    const std::optional<unsigned long> window = input_->window_titled("Zelto");
    ASSERT_TRUE(window);
    GuiProgram host(screen_->display());
    ASSERT_TRUE(host.ready());
    // Saved as Kit.zelto from a document nobody named: the tab shows "Kit", the document "Untitled".
    host.execute("file.saveAs", Json{{"path", (host.dir() / "Kit.zelto").string()}});
    const Json shared = host.execute("collab.share", Json{{"via", "local"}});
    ZELTO_REQUIRE_NETWORK_LINK(shared.is_object() && !shared.contains("error"), "no network link: " << shared.dump());
    const std::string code = host.inspect_until([](const Json& j) { return j["live"]["code"].is_string(); })["live"]["code"];
    ASSERT_TRUE(input_->raise(*window));
    ASSERT_TRUE(input_->focus(*window));  // the keys typed go to this window, not the host's
    const Box share = widget(Role::PushButton, "Share");
    press(share);
    press(widget(Role::Entry, "Code or invite link"));
    for (const char c : code) {
        const std::string k = c == '-' ? "minus" : std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        tap(k.c_str());
    }
    inspect_until([&](const Json& j) { return j["live"]["joinField"].get<std::string>().size() == code.size(); });
    const std::uint64_t toasts = app().toasts_set();
    tap("Return");
    const Json joined =
        inspect_until([&](const Json& j) { return j["live"]["status"] == "live" && !toasts_since(j, toasts).empty(); });
    EXPECT_EQ(newest_toast(joined), "Joined Kit");
    (void)settled_shot("live_joined_toast");

    EXPECT_EQ(host.execute("collab.stop"), (Json{{"ended", true}}));
    const Json ended = inspect_until([](const Json& j) { return j["live"]["status"] != "live"; });
    if (widgets(Role::PushButton, "Start sharing").empty()) press(share);
    (void)settled_shot("live_host_ended");
    EXPECT_EQ(newest_toast(ended), "The host ended the session") << ended.dump();
    // The popup is where the guest was: on the local network, its code's way, not online.
    EXPECT_EQ(live()["local"], true);
    EXPECT_FALSE(widgets(Role::PushButton, "Start sharing").empty());
    EXPECT_EQ(host.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(host.wait_exit(), 0);
}

TEST_F(LiveShare, AGuestSeesItsHostGoneAndKeepsItsEditsForTheNextSession) {
    const std::optional<unsigned long> mine = input_->window_titled("Zelto");
    ASSERT_TRUE(mine);
    GuiProgram host(screen_->display());
    ASSERT_TRUE(host.ready());
    const std::filesystem::path board = host.dir() / "Board.zelto";
    host.execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 40}, {"height", 40}, {"name", "One"}});
    host.execute("file.saveAs", Json{{"path", board.string()}});
    const Json hosted = host.execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
    ZELTO_REQUIRE_NETWORK_LINK(hosted.is_object() && hosted.value("status", "") == "live",
        "no network link: " << hosted.dump());
    const std::string address = hosted.value("address", "");
    const std::uint16_t port = static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
    ASSERT_TRUE(input_->focus("Zelto"));
    (void)app().execute("collab.join", Json{{"link", hosted["link"]}});
    inspect_until([](const Json& j) { return j["live"]["status"] == "live" && j["tabs"].back()["live"] == "shared"; });

    // The host goes as a crash ends it: the tab's mark and a banner over the canvas say so at once.
    host.kill();
    const Json lost = inspect_until([](const Json& j) { return j["live"]["status"] == "reconnecting"; });
    EXPECT_EQ(lost["tabs"].back()["live"], "lost");
    const Pixmap shot = settled_shot("live_host_lost");
    const Box canvas = box_of(lost["canvas"]["rect"]);
    // The banner's light body at the top middle of the canvas, with its text on it.
    const Box strip{canvas.cx() - 150, canvas.y0 + 12, canvas.cx() + 150, canvas.y0 + 60};
    EXPECT_GT(count_near(shot, strip, 0x000000, 90) + count_near(shot, strip, 0x1E1E1E, 90), 40)
        << "no banner text over the canvas";
    (void)app().execute("node.create", Json{{"type", "ellipse"}, {"x", 80}, {"y", 0}, {"width", 20}, {"height", 20}, {"name", "Kept"}});

    // Another program hosts the saved file on the same address: a new session, so the guest's
    // reconnection is refused, and its edit stays with the tab, which says so.
    GuiProgram next(screen_->display());
    ASSERT_TRUE(next.ready());
    next.execute("file.open", Json{{"path", board.string()}});
    const Json again = next.execute("collab.host", Json{{"bind", "local"}, {"port", port}});
    ASSERT_EQ(again.value("status", ""), "live") << again.dump();
    const Json refused = inspect_until([](const Json& j) { return j["live"]["status"] == "failed"; });
    EXPECT_EQ(refused["tabs"].back()["live"], "lost") << "the tab still shows what didn't arrive";
    const std::string reason = app().execute("collab.peers").value("reason", "");
    ASSERT_TRUE(reason.starts_with("The host refused")) << reason;
    const auto banner = [&](int count) {
        return reason + ". " + std::to_string(count) +
               " of your changes didn't reach the host: they stay only here. Join the file from this tab by a new link "
               "or code to bring them in";
    };
    EXPECT_FALSE(widgets(Role::StatusBar, banner(1)).empty()) << "the banner doesn't say what stays and what to do";
    // The same link would only be refused again: no button offers it.
    EXPECT_TRUE(widgets(Role::PushButton, "Join again").empty()) << "a rejoin that can't work is offered";
    // Two rectangles drawn by hand meanwhile count with the edit that stayed. The keys go to this window,
    // not to the host's that came up over it.
    ASSERT_TRUE(input_->raise(*mine) && input_->focus(*mine));
    for (const double x : {canvas.x0 + 120, canvas.x0 + 220}) {
        tap("r");
        inspect_until([](const Json& j) { return j["tool"]["tool"] == "rectangle"; });
        (void)hand_drag(x, canvas.cy(), x + 60, canvas.cy() + 50, "live_refused_draw");
    }
    EXPECT_FALSE(widgets(Role::StatusBar, banner(3)).empty()) << "the count stayed where the end left it";
    const Pixmap kept_shot = settled_shot("live_host_refused_kept");
    // The banner's light body with its text at the top of the canvas, and no accent button in it.
    const Box top{canvas.x0, canvas.y0 + 12, canvas.x1, canvas.y0 + 60};
    EXPECT_GT(count_near(kept_shot, top, 0x000000, 90) + count_near(kept_shot, top, 0x1E1E1E, 90), 40) << "no banner text";
    EXPECT_LT(count_near(kept_shot, top, 0x0D99FF, 30), 20) << "a button is drawn in the banner";
    const Json names = app().call("document.inspect", Json{{"depth", 1}});
    bool kept = false;
    std::size_t children = 0;
    for (const Json& c : names["pages"][0]["children"]) {
        kept = kept || c.value("name", "") == "Kept";
        ++children;
    }
    EXPECT_TRUE(kept) << "the edit left the tab";

    // Joining the new session from this tab brings the edit in.
    (void)app().execute("collab.join", Json{{"link", again["link"]}});
    bool arrived = false;
    for (int i = 0; i < 200 && !arrived; ++i) {
        const Json doc = next.call("document.inspect", Json{{"depth", 1}});
        bool named = false;
        for (const Json& c : doc["pages"][0]["children"]) named = named || c.value("name", "") == "Kept";
        arrived = named && doc["pages"][0]["children"].size() == children;
        if (!arrived) next.await_frames(2);
    }
    EXPECT_TRUE(arrived) << "the kept edits did not all reach the next session";
    EXPECT_EQ(next.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(next.wait_exit(), 0);
}

}  // namespace
}  // namespace zelto::gui_test
