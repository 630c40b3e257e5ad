// The collaboration controls' small rules, each as a table of the cases that matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "live/share_sections.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/ui/live/texts.hpp"

namespace zelto::shell {
namespace {

TEST(LivePortText, ParsesOnlyAnUnsignedSixteenBitNumber) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> port;
        const char* canonical;
    };
    const Case cases[] = {
        {"+80", 80, "80"},      {"00080", 80, "80"}, {" 47901 ", 47901, "47901"}, {"0", 0, "0"},
        {"65535", 65535, "65535"}, {"-1", std::nullopt, ""}, {"65536", std::nullopt, ""}, {"80a", std::nullopt, ""},
        {"+", std::nullopt, ""},   {"-", std::nullopt, ""},  {"", std::nullopt, ""},     {"++80", std::nullopt, ""},
        {"99999999999999999999", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(live_port_parse(c.text), c.port) << '"' << c.text << '"';
        EXPECT_EQ(live_port_canonical(c.text), c.canonical) << '"' << c.text << '"';
    }
}

TEST(LiveStartArgs, LocalCarriesBindAndPortOnlineOnlyTheWay) {
    EXPECT_EQ(share_start_args(true, true, " 47901 "), (Json{{"via", "local"}, {"bind", "local"}, {"port", 47901}}));
    EXPECT_EQ(share_start_args(true, false, "+80"), (Json{{"via", "local"}, {"port", 80}}));
    EXPECT_EQ(share_start_args(true, false, "80a"), (Json{{"via", "local"}}));
    // Online the engine's own server and port hold, whatever the advanced options say.
    EXPECT_EQ(share_start_args(false, true, "47901"), (Json{{"via", "online"}}));
}

TEST(LiveServerText, ShortAndDisplayForms) {
    struct Case {
        const char* address;
        const char* short_form;
        const char* display;
    };
    const Case cases[] = {
        {"wss://publish.zelto.app//", "publish.zelto.app", "publish.zelto.app"},
        {"publish.zelto.app/", "publish.zelto.app", "publish.zelto.app"},
        {"ws://10.0.0.2:47900/?key=abc", "10.0.0.2:47900/?key=abc", "10.0.0.2:47900"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(share_server_short(c.address), c.short_form) << c.address;
        EXPECT_EQ(live_server_display(c.address), c.display) << c.address;
    }
}

TEST(LiveServerText, IdleDaysRoundUpToAtLeastOne) {
    EXPECT_EQ(share_idle_days(0.2), 1u);
    EXPECT_EQ(share_idle_days(30), 30u);
    EXPECT_EQ(share_idle_days(30.01), 31u);
    EXPECT_EQ(share_idle_days(-4), 1u);
    EXPECT_EQ(share_idle_days(std::nan("")), 1u);
    EXPECT_EQ(share_idle_days(1e300), std::numeric_limits<std::uint64_t>::max());
}

TEST(LiveServerText, ExpiryDatesAreUtcWithSecondsDropped) {
    EXPECT_EQ(share_expiry_date(0), "1970-01-01 00:00 UTC");
    EXPECT_EQ(share_expiry_date(86399), "1970-01-01 23:59 UTC");
    EXPECT_EQ(share_expiry_date(951782400), "2000-02-29 00:00 UTC");  // a leap day
    EXPECT_EQ(share_expiry_date(1798761599), "2026-12-31 23:59 UTC");
}

TEST(LiveJoinCode, GroupsOfThreeOnlineAndFiveOnTheNetwork) {
    EXPECT_EQ(collab_join_code_display("K7M2QX9TD"), "K7M-2QX-9TD");
    EXPECT_EQ(share_code_size(true), 24);
    EXPECT_EQ(collab_join_code_display("ABCDEFGHJKMNPQRSTVWX"), "ABCDE-FGHJK-MNPQR-STVWX");
    EXPECT_EQ(share_code_size(false), 15);
}

TEST(LivePeople, HereListStartsWithYou) {
    EXPECT_EQ(share_here_names("Ada", {"Bo", "Cy"}), "Ada (you), Bo, Cy");
    EXPECT_EQ(share_here_names("", {}), " (you)");
}

TEST(LiveAvatars, SlotsAndChip) {
    struct Case {
        float width;
        std::size_t people, shown, more;
    };
    const Case cases[] = {
        {50, 3, 0, 3},    // floor(8 / 20) = 0, raised to one slot: the chip alone
        {102, 3, 3, 0},   // three slots, three peers
        {102, 4, 2, 2},   // the chip takes the last slot
        {0, 0, 0, 0},
        {1000, 256, 46, 210},
    };
    for (const Case& c : cases) {
        const AvatarStrip s = live_avatar_strip(c.people, c.width);
        EXPECT_EQ(s.shown, c.shown) << c.width << " " << c.people;
        EXPECT_EQ(s.more, c.more) << c.width << " " << c.people;
    }
    EXPECT_EQ(live_avatar_slots(50), 1u);
    EXPECT_EQ(live_avatar_slots(102), 3u);
}

TEST(LiveAvatars, Colours) {
    EXPECT_FALSE(live_dark_text_on({170, 170, 170}));  // exactly 170: white initials
    EXPECT_TRUE(live_dark_text_on({171, 171, 171}));
    const LiveRgb fallback = live_person_rgb("#12345");
    EXPECT_EQ(fallback.r, 0x0D);
    EXPECT_EQ(fallback.g, 0x99);
    EXPECT_EQ(fallback.b, 0xFF);
    EXPECT_EQ(live_person_rgb("red").b, 0xFF);
    EXPECT_EQ(live_person_rgb("#f24822").r, 0xF2);
}

// While a peer's points come steadily ten times a second, the watcher draws two frames per point: the
// point's own and one halfway; asked at the glide's own pace, the frames asked between points come
// beside the next point's, since the window keeps the earliest frame asked for. Points farther apart, or
// none for a while, glide at that pace.
TEST(LiveMotion, AGlidingArrowDrawsOneFrameBetweenTwoPoints) {
    constexpr double glide = 1.0 / 15;
    struct Case {
        double interval, since_point, after;
    };
    const Case cases[] = {{0, 0, glide},    {0.1, 0, 0.05},      {0.1, 0.05, 0.1},   {0.1, 0.12, glide},
                          {0.05, 0, glide}, {0.5, 0, glide},     {0.2, 0.1, 0.2}};
    for (const Case& c : cases)
        EXPECT_NEAR(live_glide_frame_after(glide, c.interval, c.since_point), c.after, 1e-12) << c.interval << " " << c.since_point;
    // The window's loop: a frame at each point (a few milliseconds late now and then) and at the earliest
    // time asked for, that time forgotten once reached.
    double interval = 0, last = -1, asked = INFINITY;
    int frames = 0;
    const int points = 50;
    for (int k = 0; k <= points; ++k) {
        const double point_at = 0.1 * k + (k % 3 == 0 ? 0.004 : 0);
        while (asked < point_at) {
            const double now = asked;
            asked = INFINITY;
            ++frames;
            asked = std::min(asked, now + live_glide_frame_after(glide, interval, now - last));
        }
        interval = live_point_interval(interval, last >= 0 ? point_at - last : 0, glide);
        last = point_at;
        ++frames;
        asked = std::min(asked, point_at + live_glide_frame_after(glide, interval, 0));
    }
    EXPECT_LE(frames, 2 * points + 4) << "frames asked between points came beside them";
    EXPECT_GE(frames, 2 * points - 4) << "no frame between points: the arrow jumps";
    EXPECT_DOUBLE_EQ(live_point_interval(0.1, 0.5, glide), 0) << "a pause forgets the pace";
}

TEST(LiveMotion, ArrowEasingAndBubbleFades) {
    EXPECT_DOUBLE_EQ(live_arrow_ease(0, false), 0);
    EXPECT_NEAR(live_arrow_ease(0.05, false), 1 - std::exp(-1.0), 1e-12);
    EXPECT_DOUBLE_EQ(live_arrow_ease(0.001, true), 1);  // reduced motion jumps
    EXPECT_DOUBLE_EQ(live_arrow_ease(-1, false), 0);
    struct Case {
        double age;
        bool reduce;
        float alpha;
    };
    const Case cases[] = {{0, false, 1}, {5, false, 1}, {5.5, false, 0.5f}, {6, false, 0},
                          {5.5, true, 1}, {5.99, true, 1}, {6, true, 0}};
    for (const Case& c : cases) EXPECT_NEAR(live_bubble_alpha(c.age, c.reduce), c.alpha, 1e-5) << c.age << " " << c.reduce;
}

TEST(LiveOutsideText, ControlsGoAndLongTextsStopOnACharacter) {
    EXPECT_EQ(live_outside_text("  bad\x1b[2Jname\x07  ", 64), "bad[2Jname");
    EXPECT_EQ(live_outside_text("a\xc2\x85" "b", 64), "ab");  // U+0085 is a control too
    // 499 letters and then a two-byte letter: the cut keeps the whole character.
    const std::string long_text = std::string(499, 'x') + "é" + "tail";
    const std::string cut = live_outside_text(long_text, kLiveOutsideTextMax);
    EXPECT_EQ(utf8_count(cut), 500u);
    EXPECT_TRUE(utf8_valid(cut));
    EXPECT_TRUE(cut.ends_with("é"));
    EXPECT_EQ(utf8_count(live_outside_text(std::string(300, 'c'), kLiveChatMax)), 100u);
}

TEST(LiveLinks, HostsAndPlainSecrets) {
    struct Case {
        const char* link;
        const char* host;
    };
    const Case cases[] = {
        {"zelto://join?server=wss://evil.example:443/&code=K7M2QX9TD", "evil.example:443"},
        {"ws://192.168.1.20:47900/s/abc?key=1", "192.168.1.20:47900"},
        {"zelto://join?code=K7M2QX9TD", ""},
        {"K7M-2QX-9TD", ""},
        {"  wss://user@host.example/x  ", "host.example"},
    };
    for (const Case& c : cases) EXPECT_EQ(live_link_host(c.link), c.host) << c.link;
    EXPECT_TRUE(live_plain_to_other_host("ws://10.0.0.2:47900/?key=k"));
    EXPECT_FALSE(live_plain_to_other_host("ws://127.0.0.1:47900/?key=k"));
    EXPECT_FALSE(live_plain_to_other_host("ws://localhost:47900/"));
    EXPECT_FALSE(live_plain_to_other_host("ws://[::1]:47900/"));
    EXPECT_FALSE(live_plain_to_other_host("wss://10.0.0.2/?key=k"));
    EXPECT_TRUE(live_address_has_key("ws://h/?a=1&key=abc"));
    EXPECT_FALSE(live_address_has_key("ws://h/?key=  "));
    EXPECT_FALSE(live_address_has_key("ws://h/?Key=abc"));
    EXPECT_FALSE(live_address_has_key("ws://h/key=abc"));
}

// A join's way, read from what was typed: the Share popup opens on it after the session.
TEST(LiveLinks, AJoinGoesToTheLocalNetworkOrThroughAServer) {
    const std::string local_code = collab_join_code_display(encode_id_code(0x123456789ab, 0xC0A80114, 47900));
    struct Case {
        std::string typed;
        std::optional<bool> local;
    };
    const Case cases[] = {
        {local_code, true},
        {" " + local_code + " ", true},
        {local_join_link(0x123456789ab, 0xC0A80114, 47900), true},
        {"K7M-2QX-9TD", false},
        {"k7m2qx9td", false},
        {"zelto://join?server=wss://s.example/&code=K7M2QX9TD", false},
        {"ws://192.168.1.20:47900/?file=f&token=t", std::nullopt},  // a host or a server: the address can't say
        {"zelto://join?code=K7M2QX9TD", std::nullopt},
        {"not a code", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(live_join_goes_local(c.typed), c.local) << c.typed;
}

TEST(LiveLinks, AKeyOverAPlainAddressToAnotherComputerAsksFirst) {
    struct Case {
        const char* server;
        bool confirmed, asks;
    };
    const Case cases[] = {
        {"ws://10.0.0.2:47900/?key=secret", false, true},   // asked before anything is sent
        {"ws://10.0.0.2:47900/?key=secret", true, false},   // the user said yes: it goes
        {"wss://10.0.0.2/?key=secret", false, false},       // encrypted
        {"ws://127.0.0.1:47900/?key=secret", false, false}, // this computer
        {"ws://10.0.0.2:47900/", false, false},             // no key to give away
    };
    for (const Case& c : cases) EXPECT_EQ(live_publish_needs_confirmation(c.server, c.confirmed), c.asks) << c.server;
}

// The line under the code or link says what it hands out: once the code ran out (or there is none) the
// popup shows only the link, and the line speaks of the link.
TEST(ShareReachText, SpeaksOfTheLinkOnceTheCodeIsGone) {
    SharedLink expired{"l1", "zelto://join/x", std::nullopt, 1700};
    SharedLinks links{expired, SharedLink{"l2", "zelto://join/y", std::string("ABCD-EFGH"), std::nullopt}};
    struct Case {
        const char* what;
        LiveShare share;
        const char* want;
    };
    const Case cases[] = {
        {"edit code ran out", LiveShare{"wss://a.example/", false, false, links}, "Anyone with this link can edit the file."},
        {"view code admits", LiveShare{"wss://a.example/", false, true, links}, "Anyone with this code can look at the file, not change it."},
        {"no links yet", LiveShare{"wss://a.example/", false, true, std::nullopt}, "Anyone with this link can look at the file, not change it."},
        {"local, no code", LiveShare{"", true, false, std::nullopt},
         "Anyone on your network with this link can edit the file, while this app stays open."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(share_reach_text(c.share, share_code_of(c.share).has_value()), c.want) << c.what;
    EXPECT_TRUE(share_code_ran_out(cases[0].share));
    EXPECT_EQ(share_reach_text(LiveShare{"", true, false, links}, true),
              "Anyone on your network with this code can edit the file, while this app stays open.");
}

}  // namespace
}  // namespace zelto::shell
