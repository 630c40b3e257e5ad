// The presence commands on a live session, a session without signals and no session at all.
#include <gtest/gtest.h>

#include <string>

#include "live/live_presence.hpp"
#include "zelto/collab/messages.hpp"
#include "live/tests/live_test_support.hpp"

namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

struct PresenceFixture : LiveFixture {
    LiveSession& live(bool signals = true) {
        LiveSession s = record(4, tab(), tab(), live_status::Live{});
        s.signals = signals;
        s.peers[3] = LivePeer{3, "Bo", "#112233"};
        e.live_state.sessions[4] = s;
        return e.live_state.sessions.at(4);
    }
    std::vector<PeerSignal> signals_sent() const {
        std::vector<PeerSignal> out;
        for (const auto& m : link->sent)
            if (const auto* s = std::get_if<ClientSignal>(&m.message)) out.push_back(s->signal);
        return out;
    }
};

TEST_F(PresenceFixture, CursorNeedsBothCoordinatesOrNeither) {
    EXPECT_EQ(*run("collab.cursor", Json{{"x", 10}, {"y", 20}}), (Json{{"cursor", nullptr}}));  // no session
    live();
    EXPECT_EQ(*run("collab.cursor", Json{{"x", "12px"}, {"y", 20}}), (Json{{"cursor", {12.0, 20.0}}}));
    EXPECT_EQ(*run("collab.cursor", Json{{"x", "abc"}}), (Json{{"cursor", nullptr}}));
    EXPECT_EQ(run("collab.cursor", Json{{"x", "abc"}, {"y", 3}}).error(),
              CmdError::invalid_params("collab.cursor",
                                       "give both `x` and `y` (page coordinates), or neither to hide the cursor"));
}

TEST_F(PresenceFixture, FollowTakesAClientIdOfThisSession) {
    const std::string bad = "`client` must be a client id";
    for (const Json& v : {Json(3.5), Json(-1), Json("3"), Json(true), Json(4294967296ULL)})
        EXPECT_EQ(run("collab.follow", Json{{"client", v}}).error(), CmdError::invalid_params("collab.follow", bad))
            << v.dump();
    EXPECT_EQ(run("collab.follow", Json{{"client", 3}}).error(),
              CmdError::invalid_params("collab.follow", "nobody with client id 3 is in the session"));
    live();
    EXPECT_EQ(*run("collab.follow", Json{{"client", 3}}), (Json{{"follow", 3}}));
    EXPECT_EQ(*run("collab.follow", Json{{"client", nullptr}}), (Json{{"follow", nullptr}}));
}

TEST_F(PresenceFixture, CursorChatIsCleanedSentOnceAndNeedsALiveSessionWithSignals) {
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", ""}}), (Json{{"chat", ""}}));  // nothing open, no session
    EXPECT_EQ(run("collab.cursorChat", Json{{"text", "hi"}}).error(),
              CmdError::unavailable("collab.cursorChat", "cursor chat and spotlight need a live session"));
    EXPECT_EQ(run("collab.cursorChat", Json{{"text", 5}}).error(),
              CmdError::invalid_params("collab.cursorChat", "`text` must be a string (empty closes the chat)"));
    EXPECT_EQ(*run("collab.cursorChat"), (Json{{"open", false}, {"chat", ""}}));

    LiveSession& s = live(false);
    EXPECT_EQ(run("collab.cursorChat", Json{{"text", "hi"}}).error(),
              CmdError::unavailable("collab.cursorChat",
                                    "the session's host runs an older version without cursor chat and spotlight"));
    s.signals = true;
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", "  a\tb  "}}), (Json{{"chat", "a b"}}));
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", "a b"}}), (Json{{"chat", "a b"}}));  // unchanged: not sent
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", std::string(150, 'x')}}), (Json{{"chat", std::string(100, 'x')}}));
    EXPECT_EQ(signals_sent(), (std::vector<PeerSignal>{{"chat", "a b"}, {"chat", std::string(100, 'x')}}));
    EXPECT_EQ(*run("collab.cursorChat"), (Json{{"open", true}, {"chat", std::string(100, 'x')}}));
    ASSERT_FALSE(e.effects.empty());
    EXPECT_EQ(e.effects.back().name, "dialog.cursorChat");

    // Too long as a signal: the chat closes. Closing while reconnecting keeps the line.
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", std::string(1030, 'y')}}), (Json{{"chat", ""}}));
    EXPECT_EQ(s.own_chat, "");
    s.own_chat = "kept";
    s.status = live_status::Reconnecting{1};
    EXPECT_EQ(run("collab.cursorChat", Json{{"text", ""}}).error(),
              CmdError::unavailable("collab.cursorChat", "cursor chat and spotlight need a live session"));
    EXPECT_EQ(s.own_chat, "kept");
}

TEST_F(PresenceFixture, SpotlightTogglesAndStopsFollowing) {
    EXPECT_EQ(run("collab.spotlight").error(),
              CmdError::unavailable("collab.spotlight", "cursor chat and spotlight need a live session"));
    EXPECT_EQ(*run("collab.spotlight", Json{{"on", false}}), (Json{{"spotlighting", false}}));
    EXPECT_EQ(run("collab.spotlight", Json{{"on", "true"}}).error(),
              CmdError::invalid_params("collab.spotlight", "`on` must be true or false"));
    LiveSession& s = live();
    s.follow = 3;
    s.spotlight_from = 3;
    EXPECT_EQ(*run("collab.spotlight"), (Json{{"spotlighting", true}}));
    EXPECT_EQ(s.follow, std::nullopt);
    EXPECT_EQ(s.spotlight_from, std::nullopt);
    EXPECT_EQ(*run("collab.spotlight"), (Json{{"spotlighting", false}}));
    EXPECT_EQ(signals_sent(), (std::vector<PeerSignal>{{"spotlight", "on"}, {"spotlight", ""}}));
}

TEST(LiveHexRgb, SevenBytesOfHashAndHexPairs) {
    using Rgb = std::array<std::uint8_t, 3>;
    EXPECT_EQ(live_parse_hex_rgb("#0D99FF"), (Rgb{13, 153, 255}));
    EXPECT_EQ(live_parse_hex_rgb("#0d99ff"), (Rgb{13, 153, 255}));
    for (const char* bad : {"0D99FF", "#0D99F", "#0D99FG", "#0D99FF "}) EXPECT_EQ(live_parse_hex_rgb(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace zelto
