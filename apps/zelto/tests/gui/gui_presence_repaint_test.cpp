// A peer's moving arrow in a real window, where a frame draws again only the boxes of what changed into the
// pixels the window keeps: the arrow shows where the peer's pointer went and nothing stays where it was; a
// resize draws the whole window at its new size; back at its first size the window shows what the partial
// frames had left, pixel for pixel; the screen shows what the window keeps after frames that copy only boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui_panel_fixture.hpp"
#include "gui_program.hpp"
#include "x_display.hpp"

// The X headers come last: their short macro names clash with the test library's.
#include <X11/Xlib.h>

namespace zelto::gui_test {
namespace {

// Pixels of two same-sized images that differ by more than a rounding in some channel, and their box.
struct PixelDifference {
    std::size_t count = 0;
    std::uint32_t x0 = UINT32_MAX, y0 = UINT32_MAX, x1 = 0, y1 = 0;
};
PixelDifference presence_pixels_differing(const Pixmap& a, const Pixmap& b) {
    PixelDifference d;
    for (std::uint32_t y = 0; y < a.height && y < b.height; ++y)
        for (std::uint32_t x = 0; x < a.width && x < b.width; ++x) {
            const std::uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
            if (std::abs(p[0] - q[0]) <= 2 && std::abs(p[1] - q[1]) <= 2 && std::abs(p[2] - q[2]) <= 2) continue;
            ++d.count;
            d.x0 = std::min(d.x0, x);
            d.y0 = std::min(d.y0, y);
            d.x1 = std::max(d.x1, x);
            d.y1 = std::max(d.y1, y);
        }
    return d;
}

class PresenceRepaint : public PanelWindow {
protected:
    // This window shares its file on this machine and a second program joins it; the guest's window, opened
    // later, lies over this one, so a hand's pointer moves over the guest's canvas. Skipped without a link.
    void join_guest() {
        const std::optional<unsigned long> window = input_->window_titled("Zelto");
        ASSERT_TRUE(window);
        host_window_ = *window;
        const Json hosted = app().execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
        ZELTO_REQUIRE_NETWORK_LINK(hosted.is_object() && hosted.value("status", "") == "live",
            "no network link: " << hosted.dump());
        guest_ = std::make_unique<GuiProgram>(screen_->display(), R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
        ASSERT_TRUE(guest_->ready()) << "the second program did not report its control port";
        (void)guest_->execute("collab.join", Json{{"link", hosted["link"]}});
        guest_->inspect_until(live_in_front, std::chrono::seconds(60));
        inspect_until([](const Json& j) { return j["live"]["peers"] == 1; });
        const auto origin = input_->window_origin("Zelto");
        ASSERT_TRUE(origin);
        guest_origin_ = *origin;
        guest_canvas_ = box_of(guest_->call("ui.inspect")["canvas"]["rect"]);
        const Json peers = app().execute("collab.peers").value("peers", Json::array());
        ASSERT_EQ(peers.size(), 1u);
        const std::string colour = peers[0].value("color", "");
        ASSERT_EQ(colour.size(), 7u) << peers.dump();
        colour_ = static_cast<std::uint32_t>(std::stoul(colour.substr(1), nullptr, 16));
        // The "joined" notice fades over frames of its own: gone, the arrow is all that changes.
        inspect_until([](const Json& j) { return j["toast"].is_null(); });
        settle();
    }
    void TearDown() override {
        if (guest_ && guest_->ready()) {
            (void)guest_->call("app.quit", Json{{"force", true}});
            guest_->wait_exit();
        }
        PanelWindow::TearDown();
    }
    // A hand moves the pointer over the guest's canvas to a point of it, a few steps from where it was.
    void hand_to(double gx, double gy) {
        for (int i = 1; i <= 4; ++i) {
            const double x = last_.first + (gx - last_.first) * i / 4, y = last_.second + (gy - last_.second) * i / 4;
            input_->move(guest_origin_.first + static_cast<int>(x), guest_origin_.second + static_cast<int>(y));
            guest_->await_frames(2);
        }
        last_ = {gx, gy};
    }
    // The page point under the guest's pointer at a point of its canvas.
    std::pair<double, double> guest_page_point(double gx, double gy) {
        const Json gv = guest_->execute("view.get");
        const double gz = std::max(gv["zoom"].get<double>(), 1e-9);
        return {(gx - guest_canvas_.x0) / gz + (gv["cx"].get<double>() - gv["vw"].get<double>() * 0.5 / gz),
                (gy - guest_canvas_.y0) / gz + (gv["cy"].get<double>() - gv["vh"].get<double>() * 0.5 / gz)};
    }
    // Where this window draws the arrow's tip for a guest canvas point: that page point through this
    // window's view.
    std::pair<double, double> arrow_tip(double gx, double gy) {
        const auto [page_x, page_y] = guest_page_point(gx, gy);
        return page_to_screen(view(), page_x, page_y);
    }
    // Waits until this program has the guest's pointer at that point of the guest's canvas: the guest sends
    // its moves at a pace of its own, so the last one may arrive after the guest drew it.
    void await_peer_at(double gx, double gy) {
        const auto [page_x, page_y] = guest_page_point(gx, gy);
        const auto there = [&] {
            const Json peers = app().execute("collab.peers").value("peers", Json::array());
            const Json cursor = peers.size() == 1 ? peers[0].value("presence", Json::object()).value("cursor", Json()) : Json();
            return cursor.is_array() && cursor.size() == 3 && std::abs(cursor[1].get<double>() - page_x) < 1 &&
                   std::abs(cursor[2].get<double>() - page_y) < 1;
        };
        inspect_until([&](const Json&) { return there(); });
        EXPECT_TRUE(there()) << "the guest's last move never arrived";
    }
    // A screenshot where `ok` holds and the window has come to rest: the same pixels as the one before it.
    // The arrow glides over frames of real time, which a loaded machine spreads over any count of looks.
    std::optional<Pixmap> shot_at_rest(const std::string& name, const std::function<bool(const Pixmap&)>& ok) {
        std::optional<Pixmap> last, shot;
        inspect_until([&](const Json&) {
            last = std::move(shot);
            shot = app().screenshot(name);
            return shot && ok(*shot) && last && presence_pixels_differing(*last, *shot).count == 0;
        });
        return shot;
    }
    // Whether the shot shows the guest's colour around an arrow tip.
    bool arrow_at(const Pixmap& shot, std::pair<double, double> tip) const {
        return any_near(shot, tip.first - 2, tip.second - 2, tip.first + 14, tip.second + 18, colour_);
    }
    // Resizes this window as its window system would and waits for a screenshot of that size.
    Pixmap resized_to(int width, int height, const std::string& name) {
        Display* dpy = XOpenDisplay(screen_->display().c_str());
        EXPECT_NE(dpy, nullptr);
        if (!dpy) return {};
        XResizeWindow(dpy, host_window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(dpy, False);
        XCloseDisplay(dpy);
        const std::optional<Pixmap> shot = shot_until(name, [&](const Pixmap& s) {
            return s.width == static_cast<std::uint32_t>(width) && s.height == static_cast<std::uint32_t>(height);
        });
        EXPECT_TRUE(shot) << "no screenshot of " << width << " × " << height;
        return shot ? *shot : Pixmap{};
    }

    unsigned long host_window_ = 0;
    std::unique_ptr<GuiProgram> guest_;
    std::pair<int, int> guest_origin_;
    Box guest_canvas_;
    std::pair<double, double> last_{0, 0};
    std::uint32_t colour_ = 0;
};

TEST_F(PresenceRepaint, APeersMovingArrowIsDrawnWhereItIsAndGoneFromWhereItWas) {
    join_guest();
    if (IsSkipped() || HasFatalFailure()) return;
    // Two points of the guest's canvas below the red rectangle and the blue ellipse, far apart.
    const double gy = guest_canvas_.cy() + 140;
    const double ga = guest_canvas_.cx() - 220, gb = guest_canvas_.cx() + 200;
    last_ = {ga - 40, gy};
    hand_to(ga, gy);
    const auto at_a = arrow_tip(ga, gy), at_b = arrow_tip(gb, gy);
    for (const auto& [x, y] : {at_a, at_b})
        ASSERT_TRUE(x > canvas_.x0 + 20 && x < canvas_.x1 - 20 && y > canvas_.y0 && y < canvas_.y1 - 20)
            << "the arrow's places lie off this window's canvas: " << x << ", " << y;
    const std::optional<Pixmap> first = shot_until("presence_arrow_first", [&](const Pixmap& s) { return arrow_at(s, at_a); });
    ASSERT_TRUE(first);
    EXPECT_FALSE(arrow_at(*first, at_b)) << "an arrow before the pointer went there";

    // The pointer goes right: the arrow glides there over frames that draw only what moved.
    const std::uint64_t frames_before = app().frames_drawn();
    hand_to(gb, gy);
    await_peer_at(gb, gy);
    const std::optional<Pixmap> moved =
        shot_at_rest("presence_arrow_moved", [&](const Pixmap& s) { return arrow_at(s, at_b) && !arrow_at(s, at_a); });
    ASSERT_TRUE(moved);
    EXPECT_TRUE(arrow_at(*moved, at_b)) << "no arrow where the guest's pointer is";
    EXPECT_FALSE(arrow_at(*moved, at_a)) << "the arrow is still drawn where the guest's pointer was";
    // Halfway, where it glided through, nothing of it stays either.
    const std::pair<double, double> halfway{(at_a.first + at_b.first) / 2, at_a.second};
    EXPECT_FALSE(arrow_at(*moved, halfway)) << "the arrow left a trail";
    EXPECT_GT(app().frames_drawn(), frames_before + 2) << "the arrow jumped instead of gliding";

    // A resize draws the whole window at its new size: the panels stand at the new edges, nothing undrawn.
    const int w = static_cast<int>(moved->width), h = static_cast<int>(moved->height);
    const Pixmap larger = resized_to(w + 120, h + 80, "presence_resized_larger");
    ASSERT_EQ(larger.width, static_cast<std::uint32_t>(w + 120));
    const std::uint32_t right_panel = hex(pixel_at(*moved, w - 8, h / 2.0));
    EXPECT_TRUE(color_near(larger, w + 120 - 8, h / 2.0, right_panel)) << "the right panel is not at the new right edge";
    std::size_t undrawn = 0;
    for (int y = 0; y < h + 80; y += 4)
        for (int x = w - 40; x < w + 120; x += 4) undrawn += color_near(larger, x, y, 0x080808, 2) ? 1 : 0;
    for (int y = h - 40; y < h + 80; y += 4)
        for (int x = 0; x < w + 120; x += 4) undrawn += color_near(larger, x, y, 0x080808, 2) ? 1 : 0;
    EXPECT_EQ(undrawn, 0u) << "pixels of the grown window were never drawn";

    // Back at its first size the window is drawn whole again: what the partial frames had left is what a
    // whole frame draws.
    const Pixmap again = resized_to(w, h, "presence_resized_back");
    ASSERT_EQ(again.width, moved->width);
    // Looked at until the time runs out, not for a count of frames: a fast build draws a frame in a few
    // milliseconds, and a loaded machine may take longer than many of them to bring the whole frame.
    PixelDifference diff = presence_pixels_differing(*moved, again);
    if (diff.count > 0)
        inspect_until([&](const Json&) {
            const std::optional<Pixmap> whole = app().screenshot("presence_resized_back");
            if (whole) diff = presence_pixels_differing(*moved, *whole);
            return whole && diff.count == 0;
        });
    EXPECT_EQ(diff.count, 0u) << "the partial frames left other pixels than a whole frame draws, in " << diff.x0 << ","
                              << diff.y0 << " – " << diff.x1 << "," << diff.y1;
}

TEST_F(PresenceRepaint, TheScreenShowsWhatTheWindowKeepsAfterTheArrowMoved) {
    join_guest();
    if (IsSkipped() || HasFatalFailure()) return;
    // This window on top, drawn whole once; the guest's pointer, under it now, moves through its control channel.
    ASSERT_TRUE(input_->raise(host_window_));
    settle();
    const double gy = guest_canvas_.cy() + 140;
    const double ga = guest_canvas_.cx() - 220, gb = guest_canvas_.cx() + 200;
    const auto guest_to = [&](double gx) {
        (void)guest_->call("ui.input", Json{{"events", Json::array({Json{{"move", Json::array({gx, gy})}}})}});
        guest_->await_frames(2);
    };
    guest_to(ga);
    const auto at_a = arrow_tip(ga, gy), at_b = arrow_tip(gb, gy);
    ASSERT_TRUE(shot_until("presence_screen_first", [&](const Pixmap& s) { return arrow_at(s, at_a); }));
    for (int i = 1; i <= 4; ++i) guest_to(ga + (gb - ga) * i / 4);
    await_peer_at(gb, gy);
    const std::optional<Pixmap> kept =
        shot_at_rest("presence_screen_kept", [&](const Pixmap& s) { return arrow_at(s, at_b) && !arrow_at(s, at_a); });
    ASSERT_TRUE(kept);
    // The window's part of the screen, as far as the screen reaches.
    const std::uint32_t w = std::min<std::uint32_t>(kept->width, static_cast<std::uint32_t>(kScreenW - origin_.first));
    const std::uint32_t h = std::min<std::uint32_t>(kept->height, static_cast<std::uint32_t>(kScreenH - origin_.second));
    const auto shown_now = [&]() -> std::optional<Pixmap> {
        const std::optional<Pixmap> screen = grab_screen(screen_->display(), kScreenW, kScreenH);
        std::optional<Pixmap> shown = screen ? Pixmap::create(w, h) : std::nullopt;
        if (!shown) return std::nullopt;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint8_t* from = screen->pixel(x + static_cast<std::uint32_t>(origin_.first), y + static_cast<std::uint32_t>(origin_.second));
                std::copy(from, from + 4, shown->pixel(x, y));
            }
        return shown;
    };
    // The screen server takes the window's pixels from its own queue, which a loaded machine leaves behind
    // the window's frames for a while: the screen is looked at until it shows them or the time runs out.
    std::optional<Pixmap> shown;
    PixelDifference diff;
    inspect_until([&](const Json&) {
        shown = shown_now();
        if (shown) diff = presence_pixels_differing(*kept, *shown);
        return shown && diff.count == 0;
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(arrow_at(*shown, at_b)) << "the screen shows no arrow where the guest's pointer is";
    EXPECT_EQ(diff.count, 0u) << "the screen shows other pixels than the window keeps, in " << diff.x0 << "," << diff.y0
                              << " – " << diff.x1 << "," << diff.y1;
}

// The guest's program stops (frozen, as a hung machine would be): after a few seconds its name tag by the
// arrow says it isn't responding, and once the program runs again it is the name alone.
TEST_F(PresenceRepaint, AFrozenPeersTagSaysItIsNotRespondingUntilItAnswersAgain) {
    join_guest();
    if (IsSkipped() || HasFatalFailure()) return;
    const double gx = guest_canvas_.cx() - 220, gy = guest_canvas_.cy() + 140;
    last_ = {gx - 40, gy};
    hand_to(gx, gy);
    const auto tip = arrow_tip(gx, gy);
    ASSERT_TRUE(shot_until("presence_quiet_first", [&](const Pixmap& s) { return arrow_at(s, tip); }));
    // The tag's width, as the pixels of the peer's colour to the right of the arrow.
    const Box tag{tip.first + 12, tip.second + 16, tip.first + 420, tip.second + 34};
    const auto tag_pixels = [&](const Pixmap& s) { return count_near(s, tag, colour_, 12); };
    const std::optional<Pixmap> named = app().screenshot("presence_quiet_named");
    ASSERT_TRUE(named);
    const int alone = tag_pixels(*named);
    ASSERT_GT(alone, 0) << "no name tag by the arrow";
    // Waits past the hub's silence limit, a screenshot at a time.
    const auto shot_within = [&](const std::string& name, const std::function<bool(const Pixmap&)>& ok) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        std::optional<Pixmap> shot;
        while (std::chrono::steady_clock::now() < deadline) {
            app().await_frames(2);
            shot = app().screenshot(name);
            if (shot && ok(*shot)) return shot;
        }
        return shot;
    };
    ASSERT_EQ(::kill(guest_->pid(), SIGSTOP), 0);
    const std::optional<Pixmap> quiet = shot_within("presence_quiet_frozen", [&](const Pixmap& s) { return tag_pixels(s) > alone * 2; });
    const bool shown = quiet && tag_pixels(*quiet) > alone * 2;
    const Json peers = app().execute("collab.peers").value("peers", Json::array());
    ASSERT_EQ(::kill(guest_->pid(), SIGCONT), 0);
    EXPECT_TRUE(shown) << "the tag didn't grow: " << alone << " pixels before";
    ASSERT_EQ(peers.size(), 1u) << peers.dump();
    EXPECT_FALSE(peers[0].value("responding", true)) << peers.dump();
    const std::optional<Pixmap> back = shot_within("presence_quiet_back", [&](const Pixmap& s) {
        return arrow_at(s, tip) && tag_pixels(s) < alone * 3 / 2;
    });
    EXPECT_TRUE(back && tag_pixels(*back) < alone * 3 / 2) << "the tag still says the peer isn't responding";
    EXPECT_TRUE(app().execute("collab.peers").value("peers", Json::array()).at(0).value("responding", false));
}

}  // namespace
}  // namespace zelto::gui_test
