// The presence commands on a live session, a session without signals and no session at all, and the
// presence sender.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "core/live_view.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/live_library.hpp"
#include "zelto/engine/team_libraries.hpp"
#include "live/live_presence.hpp"
#include "live/live_presence_send.hpp"
#include "zelto/collab/messages.hpp"
#include "live/tests/live_test_support.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "areas/library/tests/library_fixture.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/new_document.hpp"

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

// The presence sender: what goes out and when, the end of following when the user moves away,
// Escape ending following, and the notice when peers type in the same text layer.

// The initials the people strip draws (the interface uses this one rule).
TEST(LiveUserInitials, FirstCharactersOfTheFirstTwoWordsFullyUpperCased) {
    struct Case {
        const char* name;
        const char* initials;
    };
    for (const Case& c : std::to_array<Case>({{"ada lovelace king", "AL"},
                                              {"   ", "?"},
                                              {"", "?"},
                                              {"  zoë  ", "Z"},
                                              {"élodie durand", "ÉD"},
                                              {"ßara ñu", "SSÑ"},
                                              {"\u00a0bo\u2003kim", "BK"},
                                              {"李 小龙", "李小"}}))
        EXPECT_EQ(live_user_initials(c.name), c.initials) << c.name;
}

struct PresenceSend : LiveFixture {
    LiveSession& live() {
        e.live_state.sessions[4] = record(4, tab(), tab(), live_status::Live{});
        return e.live_state.sessions.at(4);
    }
    DocTab& active() { return e.tabs[e.active]; }
    std::size_t sends() const { return link->presences.size(); }
    const PeerPresence& last() const { return link->presences.back().second; }
};

TEST_F(PresenceSend, OnlyALiveSessionSendsAndOnlyWhatChanged) {
    for (LiveStatus st : {LiveStatus(live_status::Connecting{}), LiveStatus(live_status::Reconnecting{}),
                          LiveStatus(live_status::Failed{"x"}), LiveStatus(live_status::Off{})}) {
        e.live_state.sessions[4] = record(4, tab(), tab(), st);
        live_send_presence(e, 4);
        EXPECT_EQ(sends(), 0u);
        EXPECT_FALSE(e.live_state.sessions.at(4).sent_presence);
    }
    LiveSession& s = live();
    live_send_presence(e, 4);
    ASSERT_EQ(sends(), 1u);
    EXPECT_EQ(link->presences.back().first, 4u);
    ASSERT_TRUE(last().viewport);
    EXPECT_FALSE(last().cursor);
    live_send_presence(e, 4);
    EXPECT_EQ(sends(), 1u);  // standing still sends nothing
    // A pan sends the new view; the viewport is the visible part of the page.
    active().viewport.cx += 50;
    live_send_presence(e, 4);
    ASSERT_EQ(sends(), 2u);
    const Viewport& v = active().viewport;
    EXPECT_DOUBLE_EQ(last().viewport->x, v.cx - v.vw * 0.5 / v.zoom);
    EXPECT_DOUBLE_EQ(last().viewport->width, v.vw / v.zoom);
    // An own cursor that isn't finite goes as none; a finite one on the current page.
    s.cursor = std::pair{std::numeric_limits<double>::quiet_NaN(), 3.0};
    live_send_presence(e, 4);
    EXPECT_EQ(sends(), 2u);
    s.cursor = std::pair{1.5, 3.0};
    live_send_presence(e, 4);
    ASSERT_TRUE(last().cursor);
    EXPECT_EQ(last().cursor->page, active().page);
    EXPECT_EQ(last().cursor->x, 1.5);
}

TEST_F(PresenceSend, AnotherActiveTabSendsOneEmptyPresenceAndTheFullOneOnReturn) {
    live();
    live_send_presence(e, 4);
    const std::size_t first = e.active;
    ASSERT_TRUE(run("file.new"));
    live_send_presence(e, 4);
    ASSERT_EQ(sends(), 2u);
    EXPECT_TRUE(live_presence_equal(last(), PeerPresence{}));
    live_send_presence(e, 4);
    EXPECT_EQ(sends(), 2u);
    e.active = first;
    live_send_presence(e, 4);
    ASSERT_EQ(sends(), 3u);
    EXPECT_TRUE(last().viewport);
}

TEST_F(PresenceSend, TheSelectionIsCutToTenThousandIds) {
    live();
    std::vector<NodeId> many;
    for (NodeId i = 1; i <= 12000; ++i) many.push_back(i);
    active().selection = many;
    live_send_presence(e, 4);
    ASSERT_TRUE(last().selection);
    EXPECT_EQ(last().selection->size(), 10000u);
    active().selection[11000] = 99999;  // past the cut: nothing new goes out
    live_send_presence(e, 4);
    EXPECT_EQ(sends(), 1u);
}

TEST_F(PresenceSend, WithoutALinkTheSentPresenceIsStillKept) {
    LiveSession& s = live();
    e.live_state.link.reset();
    live_send_presence(e, 4);
    EXPECT_TRUE(s.sent_presence);
}

TEST_F(PresenceSend, MovingAwayFromTheFollowedViewEndsFollowingButATinyDriftDoesNot) {
    LiveSession& s = live();
    s.follow = 3;
    const Viewport& v = active().viewport;
    s.follow_view = FollowView{active().page, v.cx, v.cy, v.zoom};
    active().viewport.cx = v.cx + 1e-12;
    live_send_presence(e, 4);
    EXPECT_EQ(s.follow, 3u);
    active().viewport.zoom *= 1.01;
    live_send_presence(e, 4);
    EXPECT_FALSE(s.follow);
    EXPECT_FALSE(s.follow_view);
}

TEST_F(PresenceSend, EscapeEndsFollowingFirst) {
    LiveSession& s = live();
    s.follow = 3;
    s.follow_view = FollowView{};
    ASSERT_TRUE(tool_escape(e));
    EXPECT_FALSE(s.follow);
    EXPECT_FALSE(s.follow_view);
}

TEST(LiveEditingText, ThePhraseNamesOneTwoOrCountsTheOthers) {
    EXPECT_FALSE(live_editing_text_message({}));
    EXPECT_EQ(live_editing_text_message({"Ana"}), "Ana is editing this text");
    EXPECT_EQ(live_editing_text_message({"Ana", "Bo"}), "Ana and Bo are editing this text");
    EXPECT_EQ(live_editing_text_message({"Ana", "Bo", "Cy", "Di", "Ed"}), "Ana and 4 others are editing this text");
}

TEST_F(PresenceSend, StartingToTypeWherePeersTypeGivesTheNotice) {
    auto created = run("node.create", Json{{"type", "text"}, {"x", 0}, {"y", 0}, {"width", 50}, {"height", 20}});
    ASSERT_TRUE(created) << cmd_error_fmt(created.error());
    const NodeId text = (*created)["id"].get<NodeId>();
    LiveSession& s = live();
    s.replica = std::make_shared<ClientReplica>();
    for (std::uint32_t c : {5u, 2u, 9u}) {
        s.peers[c] = LivePeer{c, c == 2 ? "Ana" : c == 5 ? "Bo" : "Gone", "#112233"};
        PeerPresence p;
        p.editing_text = EditingText{c == 9 ? text + 1 : text, 0, std::nullopt};
        s.presences[c] = std::make_shared<const PeerPresence>(p);
    }
    EXPECT_EQ(live_shared_edit_notice(e.live_state, tab(), text),
              "Ana and Bo are editing this text too: the version finished last is kept");
    EXPECT_FALSE(live_shared_edit_notice(e.live_state, tab(), text + 7));
    // Starting the edit itself shows it.
    e.notice.reset();
    ASSERT_TRUE(run("text.edit.begin", Json{{"id", text}}));
    EXPECT_EQ(e.notice, "Ana and Bo are editing this text too: the version finished last is kept");
}

}  // namespace
}  // namespace zelto

// Commands that wait for a server: parked on the request, run again with the answer, replaced by a
// new run, ended when the server never answers; and the server commands built on them.
namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

struct Deferred : LiveFixture {
    double clock = 1000;
    void SetUp() override {
        LiveFixture::SetUp();
        live_deferred(e).clock = [this] { return clock; };
    }
    static ServerResponse host_info(std::uint64_t idle_secs, std::string op = "Team", std::string terms = "https://t.example/") {
        manage::HostInfo info;
        info.open = true;
        info.operator_name = std::move(op);
        info.terms = std::move(terms);
        info.idle_secs = idle_secs;
        info.max_file_mb = 50;
        return response::OwnerAction{std::pair{info, std::optional<manage::ServerAnswer>{}}};
    }
    DeferredResult server_info(const std::string& server = " wss://a.example/ ") {
        return cmd_run_deferred(e, "collab.serverInfo", Json{{"server", server}});
    }
    std::uint64_t last_request() const { return link->background.back().first; }
    void answer(std::uint64_t number, ServerResponse r) { link->queue(0, net_event::Answer{number, std::move(r)}); }
};

TEST_F(Deferred, AParkedRunGoesAgainWithItsAnswer) {
    for (int round = 0; round < 2; ++round) {  // the second run asks anew and is answered the same way
        ASSERT_FALSE(server_info()) << "the first run waits";
        EXPECT_TRUE(cmd_is_waiting(e, "collab.serverInfo"));
        ASSERT_EQ(link->background.size(), static_cast<std::size_t>(round + 1));
        const auto& asked = std::get<server_request::OwnerAction>(link->background.back().second);
        EXPECT_EQ(asked.server, "wss://a.example/");
        EXPECT_TRUE(asked.file.empty() && asked.owner_token.empty() && !asked.action);
        answer(last_request(), host_info(129'600));
        ASSERT_TRUE(live_background_step(e));
        EXPECT_FALSE(cmd_is_waiting(e, "collab.serverInfo"));
        const std::vector<DeferredOutcome> out = live_take_deferred_results(e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].command, "collab.serverInfo");
        ASSERT_TRUE(out[0].result) << cmd_error_fmt(out[0].result.error());
        EXPECT_EQ(*out[0].result, (Json{{"open", true}, {"operator", "Team"}, {"terms", "https://t.example/"},
                                        {"idleDays", 1.5}, {"maxFileMb", 50}, {"expires", nullptr}}));
        EXPECT_EQ(link->background.size(), static_cast<std::size_t>(round + 1)) << "the rerun asked again";
    }
}

TEST_F(Deferred, AForgottenRunIsNotRunAgainAndItsAnswerIsDropped) {
    ASSERT_FALSE(server_info());
    const std::uint64_t number = last_request();
    cmd_forget_waiting(e, "collab.plugins");  // another command's: nothing changes
    EXPECT_TRUE(cmd_is_waiting(e, "collab.serverInfo"));
    cmd_forget_waiting(e, "collab.serverInfo");
    EXPECT_FALSE(cmd_is_waiting(e, "collab.serverInfo"));
    answer(number, host_info(0));
    (void)live_background_step(e);
    EXPECT_TRUE(live_take_deferred_results(e).empty());
}

TEST_F(Deferred, ARunThatNeverGetsAnAnswerEndsAfterTwoMinutes) {
    ASSERT_FALSE(server_info());
    const std::uint64_t number = last_request();
    clock += kServerAnswerTimeoutSecs - 0.5;
    EXPECT_FALSE(live_background_step(e));
    EXPECT_TRUE(cmd_is_waiting(e, "collab.serverInfo"));
    EXPECT_TRUE(live_take_deferred_results(e).empty());
    clock += 0.5;
    EXPECT_TRUE(live_background_step(e));
    EXPECT_FALSE(cmd_is_waiting(e, "collab.serverInfo"));
    const std::vector<DeferredOutcome> out = live_take_deferred_results(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].result.error(), CmdError::message("the server didn't answer"));
    // The answer coming late finds no run: it is dropped.
    answer(number, host_info(0));
    EXPECT_TRUE(live_background_step(e));
    EXPECT_TRUE(live_take_deferred_results(e).empty());
}

TEST_F(Deferred, ANewRunReplacesTheWaitingOneAndTheOldAnswerIsDropped) {
    ASSERT_FALSE(server_info("wss://old.example/"));
    const std::uint64_t old = last_request();
    ASSERT_FALSE(server_info("wss://new.example/"));
    const std::uint64_t fresh = last_request();
    EXPECT_NE(old, fresh);
    answer(old, host_info(0, "Old"));
    live_background_step(e);
    EXPECT_TRUE(live_take_deferred_results(e).empty());
    EXPECT_TRUE(cmd_is_waiting(e, "collab.serverInfo"));
    answer(fresh, host_info(0, "New"));
    live_background_step(e);
    const std::vector<DeferredOutcome> out = live_take_deferred_results(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ((*out[0].result)["operator"], "New");
    EXPECT_EQ((*out[0].result)["idleDays"], nullptr);
}

TEST_F(Deferred, TheRerunLeavesTheTabTheUserSwitchedToInFront) {
    ASSERT_FALSE(server_info());
    ASSERT_TRUE(e.execute("file.new", Json::object()));
    const std::size_t front = e.active;
    answer(last_request(), host_info(0));
    live_background_step(e);
    EXPECT_EQ(e.active, front);
    EXPECT_EQ(live_take_deferred_results(e).size(), 1u);
}

TEST_F(Deferred, ServerInfoCleansWhatTheServerSaysAndNeedsALink) {
    EXPECT_EQ(e.execute("collab.serverInfo", Json::object()).error(),
              CmdError::invalid_params("collab.serverInfo", "`server` must be a string"));
    struct Case {
        std::string op, terms, want_op, want_terms;
    };
    const Case cases[] = {
        {std::string(200, 'o'), "http://ok.example/terms", std::string(120, 'o'), "http://ok.example/terms"},
        {"A\tB", "https://has space.example/", "AB", ""},
        {"Ops", "ftp://files.example/", "Ops", ""},
    };
    for (const Case& c : cases) {
        link->answers.push_back(host_info(0, c.op, c.terms));  // run straight: the blocking request
        const CmdResult r = e.execute("collab.serverInfo", Json{{"server", "wss://a.example/"}});
        ASSERT_TRUE(r) << cmd_error_fmt(r.error());
        EXPECT_EQ((*r)["operator"], c.want_op);
        EXPECT_EQ((*r)["terms"], c.want_terms);
    }
    link->answers.push_back(response::OwnerAction{std::unexpected(std::string("key needed"))});
    EXPECT_EQ(e.execute("collab.serverInfo", Json{{"server", "wss://a.example/"}}).error(), CmdError::message("key needed"));
    link->answers.push_back(response::Links{});
    EXPECT_EQ(e.execute("collab.serverInfo", Json{{"server", "wss://a.example/"}}).error(),
              CmdError::message("collab.serverInfo: the server answered something else"));
    e.live_state.link.reset();
    EXPECT_EQ(e.execute("collab.serverInfo", Json{{"server", "wss://a.example/"}}).error(),
              CmdError::message("publishing to a server needs the desktop app or the MCP server"));
}

TEST(LiveRequestMatch, KindAndIdentifyingFieldsOnly) {
    const ServerRequest info = server_request::OwnerAction{"s", "", "", std::nullopt};
    const ServerRequest other_owner = server_request::OwnerAction{"s", "", "another token", std::nullopt};
    const ServerRequest rename = server_request::OwnerAction{"s", "", "", manage::AdminRequest{manage::admin::Rename{}}};
    const ServerRequest share = server_request::Links{"s", "f", "o", {}, true};
    const ServerRequest unshare = server_request::Links{"s", "f", "o", {"l1"}, false};
    EXPECT_TRUE(live_request_matches(info, other_owner));  // the token doesn't tell questions apart
    EXPECT_FALSE(live_request_matches(info, rename));
    EXPECT_FALSE(live_request_matches(share, unshare));
    EXPECT_TRUE(live_request_matches(share, server_request::Links{"s", "f", "p", {"x"}, true}));
    EXPECT_FALSE(live_request_matches(info, share));
}

struct ReportCmd : LiveFixture {
    LiveSession& joined(bool described = true) {
        LiveSession s = record(5, tab(), tab(), live_status::Live{});
        s.participant = LiveParticipant{};
        s.participant->guest = true;
        if (described) s.server_info = std::make_shared<const manage::HostInfo>();
        e.live_state.sessions[5] = s;
        return e.live_state.sessions.at(5);
    }
    std::vector<std::string> reasons_sent() const {
        std::vector<std::string> out;
        for (const auto& m : link->sent)
            if (const auto* r = std::get_if<zelto::Report>(&m.message)) out.push_back(r->reason);
        return out;
    }
};

TEST_F(ReportCmd, GoesToTheServerOfAJoinedFileOnly) {
    const auto refused = [&](const Json& args) { return e.execute("collab.report", args).error().text; };
    EXPECT_EQ(refused(Json::object()), "`reason` must be a string");
    EXPECT_EQ(refused(Json{{"reason", "   "}}), "say in a few words what is wrong with the file (`reason`)");
    EXPECT_EQ(refused(Json{{"reason", "spam"}}), "join a file on a Zelto server first: reports go to that server's operator");
    LiveSession& s = joined(false);
    EXPECT_EQ(refused(Json{{"reason", "spam"}}),
              "this server doesn't take reports (it is older than this app); contact its operator another way");
    s.participant->guest = false;  // hosted here
    s.server_info = std::make_shared<const manage::HostInfo>();
    EXPECT_EQ(refused(Json{{"reason", "spam"}}), "join a file on a Zelto server first: reports go to that server's operator");
    s.participant->guest = true;
    EXPECT_EQ(*e.execute("collab.report", Json{{"reason", " a\tb "}}), (Json{{"sent", true}}));
    EXPECT_EQ(*e.execute("collab.report", Json{{"reason", std::string(600, 'x')}}), (Json{{"sent", true}}));
    EXPECT_EQ(reasons_sent(), (std::vector<std::string>{"a b", std::string(500, 'x')}));
}

TEST_F(Deferred, OneRequestGoesOutPerRunAndEachStoredAnswerServesOneAsk) {
    const ServerRequest ask = server_request::OwnerAction{"wss://a.example/", "", "", std::nullopt};
    LiveDeferred& d = live_deferred(e);
    d.running = 41;
    d.context.emplace();
    d.context->answers.emplace_back(ask, host_info(0, "First"));
    d.context->taken.assign(1, false);
    const auto first = live_server_request(e, ask);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::get<response::OwnerAction>(*first).result->first.operator_name, "First");
    // The same question again needs an answer of its own: it goes out under the running number.
    EXPECT_EQ(live_server_request(e, ask).error(), CmdError::waiting_for_server());
    ASSERT_EQ(link->background.size(), 1u);
    EXPECT_EQ(link->background[0].first, 41u);
    // Nothing more goes out in this run, whatever it asks.
    EXPECT_EQ(live_server_request(e, server_request::Links{"wss://a.example/", "f", "o", {}, true}).error(),
              CmdError::waiting_for_server());
    EXPECT_EQ(link->background.size(), 1u);
    d.context.reset();
}

TEST_F(Deferred, WithoutALinkEachKindOfQuestionSaysWhatItNeeds) {
    e.live_state.link.reset();
    struct Case {
        ServerRequest request;
        std::string text;
    };
    const Case cases[] = {
        {server_request::PluginDirectory{manage::plugins::List{}, "ws://h:1/"},
         "plugin directories on a server need the desktop app, zelto-cli or the MCP server"},
        {server_request::Library{manage::library::GetUsage{}, "ws://h:1/l"},
         "team libraries on a server need the desktop app or the MCP server"},
        {server_request::LibraryUpload{}, "team libraries on a server need the desktop app or the MCP server"},
        {server_request::Links{}, "publishing to a server needs the desktop app or the MCP server"},
        {server_request::OwnerAction{}, "publishing to a server needs the desktop app or the MCP server"},
    };
    for (const Case& c : cases) EXPECT_EQ(live_server_request(e, c.request).error(), CmdError::message(c.text));
}

TEST_F(Deferred, EachNewAskOfARunGetsItsOwnTwoMinutes) {
    // A file refreshed through two answers: the time-out counts from the last ask, not the first.
    ASSERT_FALSE(server_info());
    clock += kServerAnswerTimeoutSecs - 1;
    ASSERT_FALSE(server_info());  // the user asked again: the new run waits afresh
    clock += kServerAnswerTimeoutSecs - 1;
    EXPECT_FALSE(live_background_step(e));
    EXPECT_TRUE(cmd_is_waiting(e, "collab.serverInfo"));
    clock += 1;
    EXPECT_TRUE(live_background_step(e));
    EXPECT_FALSE(cmd_is_waiting(e, "collab.serverInfo"));
}

}  // namespace
}  // namespace zelto

// Team libraries fetched from servers into the library cache.
namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

constexpr const char* kLib = "wss://s.example/lib?token=secret";

struct TeamLibraries : LiveFixture {
    std::ostringstream log;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    void SetUp() override {
        LiveFixture::SetUp();
        auto logger = named_logger("zelto_engine::library_server");
        logger->sinks().push_back(sink);
        logger->set_level(spdlog::level::info);
    }
    void TearDown() override { std::erase(named_logger("zelto_engine::library_server")->sinks(), sink); }
    static PublishedLibrary kit(std::uint64_t version = 1) {
        Document d = new_empty_document("Kit");
        PublishedLibrary lib{LibraryManifest{}, std::make_shared<const Document>(d)};
        lib.manifest.id = "L1";
        lib.manifest.name = "Kit";
        lib.manifest.version = version;
        return lib;
    }
    static std::vector<std::uint8_t> package(std::uint64_t version = 1) { return *lib_pack_for_server(kit(version)); }
    std::string apply(TeamLibraryAnswer answer) {
        auto out = lib_server_answer_apply(e, kLib, answer);
        return out ? fmt::format("version {}", (*out)->manifest.version) : out.error();
    }
};

TEST_F(TeamLibraries, AnswersBecomeLibrariesAndAFetchedOneOutlivesLaterFailures) {
    struct Case {
        const char* what;
        TeamLibraryAnswer answer;
        std::string result;
        bool logged;  // the failure went to the log instead of the cache
    };
    const Case cases[] = {
        {"unchanged before any fetch", manage::library::Unchanged{4}, "the library hasn't been fetched from its server yet", false},
        {"an answer of another kind", manage::library::Published{3}, "the server answered Published (version 3)", false},
        {"a package that can't be read", manage::library::Library{9, {1, 2, 3}}, "", false},
        {"the server's version is the library's", manage::library::Library{7, package(1)}, "version 7", false},
        {"unchanged since", manage::library::Unchanged{7}, "version 7", false},
        {"no library there any more",  manage::library::Empty{}, "version 7", true},
        {"a refusal", manage::library::Failed{"not allowed"}, "version 7", true},
        {"no answer at all", TeamLibraryAnswer(std::unexpected(std::string("connection refused"))), "version 7", true},
        {"a newer version", manage::library::Library{8, package(2)}, "version 8", false},
    };
    for (const Case& c : cases) {
        log.str("");
        const std::string got = apply(c.answer);
        if (c.result.empty()) EXPECT_TRUE(got.starts_with("the server sent a library that can't be read (")) << c.what << ": " << got;
        else EXPECT_EQ(got, c.result) << c.what;
        const LibraryCacheEntry* entry = lib_cache_lookup(e, kLib);
        ASSERT_NE(entry, nullptr) << c.what;
        const bool holds_library = std::holds_alternative<std::shared_ptr<const PublishedLibrary>>(entry->outcome);
        EXPECT_EQ(holds_library, got.starts_with("version ")) << c.what;
        sink->flush();
        EXPECT_EQ(!log.str().empty(), c.logged) << c.what << ": " << log.str();
        EXPECT_EQ(log.str().find("secret"), std::string::npos) << "the link's token never reaches the log";
    }
    log.str("");
    apply(manage::library::Empty{});
    sink->flush();
    EXPECT_NE(log.str().find("team library wss://s.example/lib?token=\u2026: that file has no library on the server yet: publish it "
                             "there first (Libraries \u25B8 Publish to server); the last version fetched stays in use"),
              std::string::npos)
        << log.str();
}

TEST_F(TeamLibraries, ARefreshAsksForEveryServerLinkedLibraryOnceAndTheStepFillsTheCache) {
    Libraries& libs = doc_libraries_make_mut(doc_mut(e.tabs[e.active]));
    libs.enabled = {LibraryLink{"F", "File kit", "/tmp/kit.zelto", 1}, LibraryLink{"L1", "Kit", kLib, 1},
                    LibraryLink{"L2", "Icons", "ZELTO://join?x=1", 1}};
    ASSERT_TRUE(lib_server_answer_apply(e, kLib, manage::library::Library{5, package()}));
    lib_refresh_team_libraries(e);
    ASSERT_EQ(link->library_jobs.size(), 1u);
    const auto& jobs = link->library_jobs[0];
    ASSERT_EQ(jobs.size(), 2u) << "the file-based library is read from disk instead";
    EXPECT_EQ(jobs[0].link, kLib);
    EXPECT_EQ(std::get<manage::library::Fetch>(jobs[0].request).have, 5u) << "the cached version, for a cheap answer";
    EXPECT_EQ(jobs[1].link, "ZELTO://join?x=1");
    EXPECT_EQ(std::get<manage::library::Fetch>(jobs[1].request).have, std::nullopt);
    EXPECT_TRUE(std::get<manage::library::Fetch>(jobs[1].request).usage);

    link->queue(0, net_event::TeamLibrary{"ZELTO://join?x=1", manage::library::Library{2, package()}});
    ASSERT_TRUE(live_background_step(e));
    const LibraryCacheEntry* entry = lib_cache_lookup(e, "ZELTO://join?x=1");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const PublishedLibrary>>(entry->outcome));

    e.live_state.link.reset();
    lib_refresh_team_libraries(e);  // no link: nothing to ask through
    doc_libraries_make_mut(doc_mut(e.tabs[e.active])).enabled.resize(1);
    e.live_state.link = link;
    lib_refresh_team_libraries(e);  // no server-linked library: nothing to ask
    EXPECT_EQ(link->library_jobs.size(), 1u);
}

TEST_F(TeamLibraries, TheEditLinkIsTheGuestsOwnWhileItEditsTheSyncedFile) {
    struct Case {
        const char* what;
        bool guest, view_only, synced;
        bool shown = true;
        bool has_link;
    };
    const Case cases[] = {
        {"a guest editing the synced file", true, false, true, true, true},
        {"joined with a view link", true, true, true, true, false},
        {"this app hosts it", false, false, true, true, false},
        {"not synced yet", true, false, false, true, false},
        {"its file isn't shown here", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        LiveSession s = record(3, tab(), c.shown ? std::optional(tab()) : std::nullopt, live_status::Live{});
        LiveParticipant p;
        p.guest = c.guest;
        p.view_only = c.view_only;
        p.link = "wss://s.example/f?t=edit";
        s.participant = p;
        if (c.synced) s.replica = std::make_shared<ClientReplica>();
        e.live_state.sessions = {{3, s}};
        EXPECT_EQ(live_active_edit_link(e), c.has_link ? std::optional<std::string>("wss://s.example/f?t=edit") : std::nullopt)
            << c.what;
    }
}

TEST_F(TeamLibraries, LibraryRequestsGoThroughTheDeferredRunsAndTheirRefusalsAreMessages) {
    e.live_state.link.reset();
    EXPECT_EQ(lib_server_request(e, kLib, manage::library::GetUsage{}).error(),
              CmdError::message("team libraries on a server need the desktop app or the MCP server"));
    e.live_state.link = link;
    struct Case {
        ServerResponse answer;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {response::Library{manage::LibraryAnswer{manage::library::Usage{}}}, std::nullopt},
        {response::Library{manage::LibraryAnswer{manage::library::Failed{"no"}}}, "no"},
        {response::Library{std::unexpected(std::string("timed out"))}, "timed out"},
        {response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}}, "the server answered something else"},
    };
    for (const Case& c : cases) {
        link->answers.push_back(c.answer);  // a plain run asks and waits on the spot
        auto out = lib_server_request(e, kLib, manage::library::GetUsage{});
        if (c.error) EXPECT_EQ(out.error(), CmdError::message(*c.error));
        else EXPECT_TRUE(out && std::holds_alternative<manage::library::Usage>(*out));
    }
}

TEST_F(TeamLibraries, UsageAsksTheServerAndFoldsItsReportsBusiestComponentFirst) {
    doc_libraries_make_mut(doc_mut(e.tabs[e.active])).enabled = {LibraryLink{"L1", "Kit", kLib, 1}};
    PublishedLibrary cached = kit(5);
    cached.manifest.components = {LibraryAsset{11, "Card", false, 1, true}, LibraryAsset{12, "Chip", false, 1, false}};
    // Put in the cache as fetched: the manifest names components its empty document doesn't hold.
    lib_cache_put(lib_engine_cache(e), kLib, std::make_shared<const PublishedLibrary>(cached));
    const manage::library::Usage reports{{{manage::LibraryUsage{"App", {{11, 2}, {12, 7}}}, 100},
                                          {manage::LibraryUsage{"Site", {{99, 5}, {11, 3}}}, 200}}};
    const Json want{{"id", "L1"},
                    {"name", "Kit"},
                    {"instances", 17},
                    {"files", Json::array({Json{{"name", "App"}, {"updated", 100}, {"instances", 9}},
                                           Json{{"name", "Site"}, {"updated", 200}, {"instances", 8}}})},
                    // Equal counts go by id; a component the manifest doesn't know has no name.
                    {"components", Json::array({Json{{"id", 12}, {"name", "Chip"}, {"instances", 7}, {"files", 1}},
                                                Json{{"id", 11}, {"name", "Card"}, {"instances", 5}, {"files", 2}},
                                                Json{{"id", 99}, {"name", nullptr}, {"instances", 5}, {"files", 1}}})}};
    link->answers.push_back(response::Library{manage::LibraryAnswer{reports}});
    auto out = e.execute("library.usage", Json{{"library", "Kit"}});
    ASSERT_TRUE(out) << cmd_error_fmt(out.error());
    EXPECT_EQ(*out, want);

    link->answers.push_back(response::Library{manage::LibraryAnswer{manage::library::Published{3}}});
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json{{"library", "L1"}}).error()),
              "the server answered Published (version 3)");
    link->answers.push_back(response::Library{manage::LibraryAnswer{manage::library::Failed{"not the owner"}}});
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json{{"library", kLib}}).error()), "not the owner");
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json{{"library", "Nope"}}).error()),
              "invalid parameters for `library.usage`: no enabled library `Nope`");
}

TEST_F(TeamLibraries, UsageWithoutALibraryAsksAboutTheFileThisAppEditsFromItsServer) {
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json::object()).error()),
              "invalid parameters for `library.usage`: name an enabled team library, or open this file from its server");
    LiveSession s = record(3, tab(), tab(), live_status::Live{});
    LiveParticipant p;
    p.guest = true;
    p.link = "wss://s.example/f?t=edit";
    s.participant = p;
    s.replica = std::make_shared<ClientReplica>();
    e.live_state.sessions = {{3, s}};
    PublishedLibrary own = kit(2);
    own.manifest.components = {LibraryAsset{11, "Card", false, 1, true}};
    doc_mut(e.tabs[e.active]).published_library = std::make_shared<const PublishedLibrary>(own);
    link->answers.push_back(
        response::Library{manage::LibraryAnswer{manage::library::Usage{{{manage::LibraryUsage{"App", {{11, 4}}}, 9}}}}});
    auto out = e.execute("library.usage", Json::object());
    ASSERT_TRUE(out) << cmd_error_fmt(out.error());
    EXPECT_EQ((*out)["components"], Json::array({Json{{"id", 11}, {"name", "Card"}, {"instances", 4}, {"files", 1}}}));
    ASSERT_FALSE(link->asked.empty());
    const auto* asked = std::get_if<server_request::Library>(&link->asked.back());
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->link, "wss://s.example/f?t=edit");
    EXPECT_TRUE(std::holds_alternative<manage::library::GetUsage>(asked->request));
}

// Publishing a library to a team library server through the deferred runs.
constexpr const char* kEdit = "wss://s.example/f1?token=edit-secret";
constexpr const char* kPublish = "library.publishToServer";

ServerResponse library_answer(manage::LibraryAnswer a) { return response::Library{std::move(a)}; }

PublishedFile kept_file() {
    return PublishedFile{"ws://h.example/", "f1", "Kit", "ws://h.example/f1?token=e1", "ws://h.example/f1?token=v1",
                         std::nullopt, std::nullopt};
}

struct PublishToServer : LiveFixture {
    NodeId card = 0;
    void SetUp() override {
        LiveFixture::SetUp();
        Document& doc = doc_mut(e.tabs[e.active]);
        doc.name = "Kit";
        card = test::lib_add(doc, ComponentKind{}, "Card");
        test::lib_add(doc, ComponentKind{}, "_Draft");
    }
    const Document& doc() const { return *e.tabs[e.active].document; }
    // The server's copy: the file's library as it stood at `version`, packed.
    std::vector<std::uint8_t> server_copy(std::uint64_t version) {
        auto first = e.execute("library.publish", Json::object());
        EXPECT_TRUE(first) << cmd_error_fmt(first.error());
        PublishedLibrary lib = *doc().published_library;
        lib.manifest.version = version;
        EXPECT_TRUE(e.execute("edit.undo", Json::object()));
        return *lib_pack_for_server(lib);
    }
    // Runs the command deferred, answering each request it sends with the next of `answers` (for the
    // kind it asked), and gives the final result with the requests in the order they went out.
    CmdResult run_deferred(const Json& args, std::vector<ServerResponse> answers, std::vector<ServerRequest>* asked) {
        std::size_t seen = link->background.size();
        DeferredResult r = cmd_run_deferred(e, kPublish, args);
        std::size_t next = 0;
        while (!r && link->background.size() > seen && next < answers.size()) {
            const auto& [number, request] = link->background.back();
            seen = link->background.size();
            if (asked) asked->push_back(request);
            link->queue(0, net_event::Answer{number, answers[next++]});
            live_background_step(e);
            auto out = live_take_deferred_results(e);
            if (!out.empty()) return out.front().result;
        }
        if (!r) return std::unexpected(CmdError::message("the run never finished"));
        return *r;
    }
    // The library in the cache under `link`.
    std::shared_ptr<const PublishedLibrary> cached(const std::string& at) const {
        const LibraryCacheEntry* entry = lib_cache_lookup(e, at);
        if (!entry) return nullptr;
        const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&entry->outcome);
        return lib ? *lib : nullptr;
    }
};

const std::vector<std::uint8_t>& archive_of(const ServerRequest& r) {
    return std::get<manage::library::Publish>(std::get<server_request::Library>(r).request).archive;
}

TEST_F(PublishToServer, TheServersCopyIsThePreviousVersionAndEachRunTakesTheAnswersOfTheFirst) {
    const std::vector<std::uint8_t> on_server = server_copy(3);
    const std::string id = lib_read_server_package(on_server).value()->manifest.id;
    for (int round = 0; round < 2; ++round) {  // the second publish asks anew and lands the same way
        SCOPED_TRACE(round);
        lib_engine_cache(e).entries.clear();
        std::vector<ServerRequest> asked;
        auto out = run_deferred(Json{{"server", std::string(" ") + kEdit + " "}, {"description", "  Team kit "}},
                                {library_answer(manage::library::Library{3, on_server}),
                                 library_answer(manage::library::Published{9})},
                                &asked);
        ASSERT_TRUE(out) << cmd_error_fmt(out.error());
        EXPECT_EQ(*out, (Json{{"id", id}, {"version", 4}, {"components", 1}, {"styles", 0}, {"collections", 0},
                              {"variables", 0}}))
            << "the server's version 3 is the previous one; \"_Draft\" stays out by its name";
        ASSERT_EQ(asked.size(), 2u);
        const auto& fetch = std::get<server_request::Library>(asked[0]);
        EXPECT_EQ(fetch.link, kEdit) << "a link with its token is the library's link, trimmed";
        EXPECT_EQ(std::get<manage::library::Fetch>(fetch.request).have, std::nullopt) << "a whole copy is wanted";
        EXPECT_EQ(std::get<server_request::Library>(asked[1]).link, kEdit);
        auto sent = lib_read_server_package(archive_of(asked[1]));
        ASSERT_TRUE(sent) << sent.error();
        EXPECT_EQ((*sent)->manifest.version, 4u);
        EXPECT_EQ((*sent)->manifest.description, "Team kit");
        ASSERT_EQ((*sent)->manifest.components.size(), 1u);
        EXPECT_EQ((*sent)->manifest.components[0].id, card);
        const auto in_cache = cached(kEdit);
        ASSERT_NE(in_cache, nullptr) << "readers of the link see the upload at once";
        EXPECT_EQ(in_cache->manifest.version, 9u) << "under the server's number, as a fetch would give it";
        EXPECT_EQ(in_cache->manifest.description, "Team kit");
        EXPECT_EQ(doc().published_library, nullptr) << "the file's own library is not touched";
        EXPECT_TRUE(e.tabs[e.active].undo.empty());
    }
}

TEST_F(PublishToServer, AFirstVersionAnswersWithTheIdAndTimeOfTheBytesThatWentOut) {
    // A rerun builds its version again at another time, and a first version's id comes from the time.
    std::vector<ServerRequest> asked;
    auto out = run_deferred(Json{{"server", kEdit}},
                            {library_answer(manage::library::Empty{}), library_answer(manage::library::Published{1})},
                            &asked);
    ASSERT_TRUE(out) << cmd_error_fmt(out.error());
    ASSERT_EQ(asked.size(), 2u);
    const auto sent = lib_read_server_package(archive_of(asked[1])).value();
    EXPECT_EQ((*out)["id"], sent->manifest.id);
    EXPECT_EQ((*out)["version"], 1u);
    const auto in_cache = cached(kEdit);
    ASSERT_NE(in_cache, nullptr);
    EXPECT_EQ(in_cache->manifest.id, sent->manifest.id);
    EXPECT_EQ(in_cache->manifest.time, sent->manifest.time);
}

TEST_F(PublishToServer, AServerAddressWithItsKeyKeepsTheFileThereFirst) {
    ASSERT_TRUE(e.execute("library.publish", Json::object()));  // the file's own version 1, unchanged since
    struct Case {
        const char* what;
        Json args;
        std::string server;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {"the key in the address", Json{{"server", "ws://h.example/?key=k1"}}, "ws://h.example/?key=k1", std::nullopt},
        {"the key beside it, trimmed", Json{{"server", "ws://h.example/"}, {"key", " k2 "}}, "ws://h.example/", "k2"},
        {"a key with a link's token too",
         Json{{"server", "ws://h.example/?key=k1&token=t"}, {"key", "k3"}}, "ws://h.example/?key=k1&token=t", "k3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ServerRequest> asked;
        auto out = run_deferred(c.args,
                                {response::LibraryUpload{kept_file()}, library_answer(manage::library::Empty{}),
                                 library_answer(manage::library::Published{1})},
                                &asked);
        ASSERT_TRUE(out) << cmd_error_fmt(out.error());
        ASSERT_EQ(asked.size(), 3u);
        const auto& upload = std::get<server_request::LibraryUpload>(asked[0]).upload;
        EXPECT_EQ(upload.server, c.server);
        EXPECT_EQ(upload.key, c.key);
        EXPECT_EQ(upload.name, "Kit");
        EXPECT_EQ(upload.document, e.tabs[e.active].document);
        EXPECT_EQ(std::get<server_request::Library>(asked[1]).link, "ws://h.example/f1?token=e1")
            << "the new file's edit link is the library's link";
        // The server has no copy and nothing changed: the file's own version goes up as it is.
        const auto sent = lib_read_server_package(archive_of(asked[2])).value();
        EXPECT_EQ(sent->manifest.id, doc().published_library->manifest.id);
        EXPECT_EQ(sent->manifest.version, 1u);
        EXPECT_EQ(*out, (Json{{"id", sent->manifest.id}, {"version", 1}, {"components", 1}, {"styles", 0},
                              {"collections", 0}, {"variables", 0}, {"file", "f1"},
                              {"edit", "ws://h.example/f1?token=e1"}, {"view", "ws://h.example/f1?token=v1"}}));
    }
    // A link carrying a token and "key=" is a library link, not a server to keep the file on.
    std::vector<ServerRequest> asked;
    ASSERT_TRUE(run_deferred(Json{{"server", "ws://h.example/f1?token=t&key=k"}},
                             {library_answer(manage::library::Empty{}), library_answer(manage::library::Published{1})},
                             &asked));
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(std::holds_alternative<server_request::Library>(asked[0]));
}

TEST_F(PublishToServer, WithoutAServerTheFileThisAppEditsFromItsServerIsTheLibrary) {
    const std::string missing =
        "invalid parameters for `library.publishToServer`: give `server` (an edit link of this file on a server, or "
        "the server's address with its key), or publish this file to a server first (Share \u25B8 Publish to "
        "server\u2026)";
    for (const Json& args : {Json::object(), Json{{"server", "  "}, {"key", "k"}}})
        EXPECT_EQ(cmd_error_fmt(e.execute(kPublish, args).error()), missing) << args.dump();
    LiveSession s = test::record(3, tab(), tab(), live_status::Live{});
    LiveParticipant p;
    p.guest = true;
    p.link = kEdit;
    s.participant = p;
    s.replica = std::make_shared<ClientReplica>();
    e.live_state.sessions = {{3, s}};
    std::vector<ServerRequest> asked;
    auto out = run_deferred(Json{{"key", "ignored"}},
                            {library_answer(manage::library::Empty{}), library_answer(manage::library::Published{1})},
                            &asked);
    ASSERT_TRUE(out) << cmd_error_fmt(out.error());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(std::get<server_request::Library>(asked[0]).link, kEdit);
    EXPECT_FALSE(out->contains("file"));
    EXPECT_TRUE(link->answers.empty() && link->asked.empty()) << "nothing blocked the interface";
}

TEST_F(PublishToServer, AnswersThatDontFitEndTheRunWithTheirOwnMessages) {
    const std::vector<std::uint8_t> plain = [] {
        auto bytes = file_save_native(new_empty_document("Plain"), std::nullopt, {}, {});
        return *bytes;
    }();
    struct Case {
        const char* what;
        Json args;
        std::vector<ServerResponse> answers;  // the blocking requests' answers, in order
        std::string error;
        bool starts = false;  // the error begins with `error`
    };
    const Json with_key{{"server", "ws://h.example/?key=k"}};
    const Json to_link{{"server", kEdit}};
    const std::vector<Case> cases = {
        {"keeping the file refused", with_key, {response::LibraryUpload{std::unexpected(std::string("wrong key"))}},
         "invalid parameters for `library.publishToServer`: wrong key"},
        {"keeping the file answered by another kind", with_key,
         {library_answer(manage::library::Empty{})}, "the server answered something else"},
        {"a fetch answered with another kind", to_link, {library_answer(manage::library::Published{2})},
         "the server answered Published (version 2)"},
        {"a fetch refused", to_link, {library_answer(manage::library::Failed{"not your file"})}, "not your file"},
        {"a fetch that never connected", to_link, {response::Library{std::unexpected(std::string("timed out"))}},
         "timed out"},
        {"a copy without a library", to_link, {library_answer(manage::library::Library{2, plain})},
         "the server sent a file without a library"},
        {"a copy that can't be read", to_link, {library_answer(manage::library::Library{2, {1, 2, 3}})},
         "the server sent a library that can't be read (", true},
        {"an upload answered with another kind", to_link,
         {library_answer(manage::library::Empty{}), library_answer(manage::library::Unchanged{3})},
         "the server answered Unchanged (version 3)"},
        {"an upload refused", to_link,
         {library_answer(manage::library::Empty{}), library_answer(manage::library::Failed{"too big"})}, "too big"},
        {"nothing to offer", Json{{"server", kEdit}, {"include", Json::array()}},
         {library_answer(manage::library::Empty{})},
         "command `library.publish` is not available right now: nothing to publish: the file has no components, "
         "styles or variables to offer"},
        {"a bad include is caught before the server is asked", Json{{"server", kEdit}, {"include", "Card"}}, {},
         "invalid parameters for `library.publishToServer`: `include` must be an array of component ids and style or "
         "variable collection ids or names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lib_engine_cache(e).entries.clear();
        link->asked.clear();
        link->answers.assign(c.answers.begin(), c.answers.end());
        auto out = e.execute(kPublish, c.args);
        ASSERT_FALSE(out);
        const std::string got = cmd_error_fmt(out.error());
        if (c.starts) EXPECT_TRUE(got.starts_with(c.error)) << got;
        else EXPECT_EQ(got, c.error);
        EXPECT_EQ(link->asked.size(), c.answers.size()) << "each answer was asked for, and no more";
        EXPECT_EQ(cached(kEdit), nullptr) << "a failed publish leaves the cache alone";
        EXPECT_EQ(doc().published_library, nullptr);
    }
}

TEST_F(PublishToServer, AServerCopyUnchangedSinceGivesTheNoChangesMessageInsteadOfAnUpload) {
    const std::vector<std::uint8_t> on_server = server_copy(1);
    link->answers.push_back(library_answer(manage::library::Library{1, on_server}));
    EXPECT_EQ(cmd_error_fmt(e.execute(kPublish, Json{{"server", kEdit}}).error()),
              "command `library.publish` is not available right now: no changes to publish since version 1");
    EXPECT_EQ(link->asked.size(), 1u) << "nothing was uploaded";
}

}  // namespace
}  // namespace zelto
