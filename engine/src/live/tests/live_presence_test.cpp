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

#include "core/live_view.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/live_library.hpp"
#include "zelto/engine/on_tab.hpp"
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
#include "zelto/engine/live_wiring.hpp"
#include "current_tab_tools.hpp"

namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

// A fixture for the presence commands. It writes a session straight into the engine's table under
// number 4, bound to the current tab, with one peer, client 3, to follow. A test that runs a
// command before calling `live()` gets the answer given with no session at all. What goes out is
// read back from `link->sent`.
struct PresenceFixture : LiveFixture {
    // Gives a reference to the stored record, so a test can change status, signals or chat between
    // two commands and the engine sees it. A second call would assign a new record over the old
    // one and lose that state. Passing false gives a live session that can't carry signals.
    LiveSession& live(bool signals = true) {
        LiveSession s = record(4, tab(), tab(), live_status::Live{});
        s.signals = signals;
        s.peers[3] = LivePeer{3, "Bo", "#112233"};
        engine_live(e).sessions[4] = std::move(s);
        return engine_live(e).sessions.at(4);
    }
    // Picks the signals out of everything sent, in sending order. Other client messages are
    // skipped, so a test can compare the whole list without caring what else went over the link.
    std::vector<PeerSignal> signals_sent() const {
        std::vector<PeerSignal> out;
        for (const auto& m : link->sent)
            if (const auto* s = std::get_if<ClientSignal>(&m.message)) out.push_back(s->signal);
        return out;
    }
};

// The answers show three cases: both coordinates set the cursor, neither hides it, and one alone
// is an error. With no session a valid pair is no error either; the cursor simply comes back as
// null.
TEST_F(PresenceFixture, CursorNeedsBothCoordinatesOrNeither) {
    EXPECT_EQ(*run("collab.cursor", Json{{"x", 10}, {"y", 20}}), (Json{{"cursor", nullptr}}));  // no session
    live();
    // Text that is a number from end to end is read as one, so "12" becomes 12.0, while "12px"
    // below is refused as a whole and not cut to 12.
    EXPECT_EQ(*run("collab.cursor", Json{{"x", "12"}, {"y", 20}}), (Json{{"cursor", {12.0, 20.0}}}));
    // A null coordinate counts as not given. With `y` missing too this is the "neither" case, so
    // it hides the cursor and doesn't complain about a missing partner.
    EXPECT_EQ(*run("collab.cursor", Json{{"x", nullptr}}), (Json{{"cursor", nullptr}}));
    for (const Json& bad : {Json("abc"), Json("12px"), Json(true)})
        EXPECT_EQ(run("collab.cursor", Json{{"x", bad}, {"y", 3}}).error(),
                  CmdError::invalid_params("collab.cursor", "`x` must be a number"))
            << bad.dump();
    EXPECT_EQ(run("collab.cursor", Json{{"x", 5}}).error(),
              CmdError::invalid_params("collab.cursor",
                                       "give both `x` and `y` (page coordinates), or neither to hide the cursor"));
}

// The form of the id is checked before the session is looked at: malformed ids get their own
// message here although no session exists yet.
TEST_F(PresenceFixture, FollowTakesAClientIdOfThisSession) {
    const std::string bad = "`client` must be a client id";
    // 4294967296 is 2^32, one more than a 32-bit id can hold. Narrowed without a check it would
    // turn into client 0. The string "3" is refused as well, unlike the numeric strings that the
    // cursor command takes.
    for (const Json& v : {Json(3.5), Json(-1), Json("3"), Json(true), Json(4294967296ULL)})
        EXPECT_EQ(run("collab.follow", Json{{"client", v}}).error(), CmdError::invalid_params("collab.follow", bad))
            << v.dump();
    // A well-formed id with no session gets the same answer as an id that nobody in a session has.
    EXPECT_EQ(run("collab.follow", Json{{"client", 3}}).error(),
              CmdError::invalid_params("collab.follow", "nobody with client id 3 is in the session"));
    live();
    EXPECT_EQ(*run("collab.follow", Json{{"client", 3}}), (Json{{"follow", 3}}));
    // Null is the way to stop following; it isn't treated as a malformed id.
    EXPECT_EQ(*run("collab.follow", Json{{"client", nullptr}}), (Json{{"follow", nullptr}}));
}

TEST_F(PresenceFixture, CursorChatIsCleanedSentOnceAndNeedsALiveSessionWithSignals) {
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", ""}}), (Json{{"chat", ""}}));  // nothing open, no session
    EXPECT_EQ(run("collab.cursorChat", Json{{"text", "hi"}}).error(),
              CmdError::unavailable("collab.cursorChat", "cursor chat and spotlight need a live session"));
    // The type of `text` is checked ahead of the session, so a number gives the parameter error
    // even here, where any real line would be refused for want of a session.
    EXPECT_EQ(run("collab.cursorChat", Json{{"text", 5}}).error(),
              CmdError::invalid_params("collab.cursorChat", "`text` must be a string (empty closes the chat)"));
    // Without `text` the command reports on the chat instead of changing it. With no session it
    // answers `open` false and raises no error.
    EXPECT_EQ(*run("collab.cursorChat"), (Json{{"open", false}, {"chat", ""}}));

    LiveSession& s = live(false);
    EXPECT_EQ(run("collab.cursorChat", Json{{"text", "hi"}}).error(),
              CmdError::unavailable("collab.cursorChat",
                                    "the session's host runs an older version without cursor chat and spotlight"));
    // Flipped in place through the reference, so the same command that was just refused now goes
    // through on the same session.
    s.signals = true;
    // Outer blanks are dropped and the inner tab becomes a space: "  a\tb  " is stored and sent as
    // "a b".
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", "  a\tb  "}}), (Json{{"chat", "a b"}}));
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", "a b"}}), (Json{{"chat", "a b"}}));  // unchanged: not sent
    // 150 characters are cut to the first 100, and both the answer and the signal carry the cut
    // line.
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", std::string(150, 'x')}}), (Json{{"chat", std::string(100, 'x')}}));
    // Three accepted calls gave two signals, because the second "a b" equals the line already
    // open. The comparison uses the cleaned text, not the text as typed.
    EXPECT_EQ(signals_sent(), (std::vector<PeerSignal>{{"chat", "a b"}, {"chat", std::string(100, 'x')}}));
    EXPECT_EQ(*run("collab.cursorChat"), (Json{{"open", true}, {"chat", std::string(100, 'x')}}));
    // The call without `text` also leaves an effect for the interface to open the chat input, and
    // its answer carries the current line to start from.
    ASSERT_FALSE(e.effects().empty());
    EXPECT_EQ(e.effects().back().name, "dialog.cursorChat");

    // Too long as a signal: the chat closes. Closing while reconnecting keeps the line.
    EXPECT_EQ(*run("collab.cursorChat", Json{{"text", std::string(1030, 'y')}}), (Json{{"chat", ""}}));
    EXPECT_EQ(s.own_chat, "");
    // A line is put in by hand because the call before emptied it. Closing an empty chat succeeds
    // even without a session, so the refusal below would not come up without something to close.
    s.own_chat = "kept";
    s.status = live_status::Reconnecting{1};
    EXPECT_EQ(run("collab.cursorChat", Json{{"text", ""}}).error(),
              CmdError::unavailable("collab.cursorChat", "cursor chat and spotlight need a live session"));
    EXPECT_EQ(s.own_chat, "kept");
}

// Without `on` the command flips the current state; with `on` it sets it. Turning it off when it
// isn't on is answered even with no session, since there is nothing to send.
TEST_F(PresenceFixture, SpotlightTogglesAndStopsFollowing) {
    EXPECT_EQ(run("collab.spotlight").error(),
              CmdError::unavailable("collab.spotlight", "cursor chat and spotlight need a live session"));
    EXPECT_EQ(*run("collab.spotlight", Json{{"on", false}}), (Json{{"spotlighting", false}}));
    // A flag is read as every command's flags are: a word that is no flag is refused.
    EXPECT_EQ(run("collab.spotlight", Json{{"on", "maybe"}}).error(),
              CmdError::invalid_params("collab.spotlight", "`on` must be true or false"));
    LiveSession& s = live();
    // Both directions are set first, so that turning the spotlight on has something to clear: whom
    // this user follows and whose spotlight brought them there.
    s.follow = 3;
    s.spotlight_from = 3;
    EXPECT_EQ(*run("collab.spotlight"), (Json{{"spotlighting", true}}));
    EXPECT_EQ(s.follow, std::nullopt);
    EXPECT_EQ(s.spotlight_from, std::nullopt);
    EXPECT_EQ(*run("collab.spotlight"), (Json{{"spotlighting", false}}));
    // Switching off goes out as the same kind of signal with an empty value. The refused calls and
    // the explicit off before the session left nothing in the list.
    EXPECT_EQ(signals_sent(), (std::vector<PeerSignal>{{"spotlight", "on"}, {"spotlight", ""}}));
}

TEST(LiveHexRgb, SevenBytesOfHashAndHexPairs) {
    using Rgb = std::array<std::uint8_t, 3>;
    // The pairs are read as red, green and blue: 0D is 13, 99 is 153 and FF is 255. Lower-case
    // digits give the same value.
    EXPECT_EQ(live_parse_hex_rgb("#0D99FF"), (Rgb{13, 153, 255}));
    EXPECT_EQ(live_parse_hex_rgb("#0d99ff"), (Rgb{13, 153, 255}));
    // One case for each way to fail: no hash, six bytes, a digit outside hex, and a trailing blank
    // that makes eight bytes. Nothing is trimmed or filled in.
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
    // The names are UTF-8, so a "character" is a code point and not a byte. Upper-casing can
    // lengthen the result: "ß" becomes "SS", which gives "SSÑ" for two words. No-break and em
    // spaces separate words too, and a name with no words gives "?".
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

// A fixture for the sender, which the tests call directly as `live_send_presence(e, 4)`. The link
// keeps each presence with its session number, so the count tells whether a call sent anything and
// the last entry tells what.
struct PresenceSend : LiveFixture {
    LiveSession& live() {
        engine_live(e).sessions[4] = record(4, tab(), tab(), live_status::Live{});
        return engine_live(e).sessions.at(4);
    }
    DocTab& active() { return e.tabs()[engine_current_index(e)]; }
    std::size_t sends() const { return link->presences.size(); }
    // Reads the back of the list, which is undefined when the list is empty, so a send must have
    // gone out before this is called.
    const PeerPresence& last() const { return link->presences.back().second; }
};

TEST_F(PresenceSend, OnlyALiveSessionSendsAndOnlyWhatChanged) {
    for (LiveStatus st : {LiveStatus(live_status::Connecting{}), LiveStatus(live_status::Reconnecting{}),
                          LiveStatus(live_status::Failed{"x"}), LiveStatus(live_status::Off{})}) {
        engine_live(e).sessions[4] = record(4, tab(), tab(), st);
        live_send_presence(e, 4);
        EXPECT_EQ(sends(), 0u);
        // A session that isn't live must not record a presence as sent. Otherwise the first call
        // after going live could take it for unchanged and send nothing.
        EXPECT_FALSE(e.live_state().sessions.at(4).sent_presence);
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
    // The viewport holds a centre and a size on screen, while peers get the left edge and width in
    // page units. With cx 100, vw 800 and zoom 2 the visible width is 400 and x is 100 - 800 * 0.5
    // / 2 = -100.
    EXPECT_DOUBLE_EQ(last().viewport->x, v.cx - v.vw * 0.5 / v.zoom);
    EXPECT_DOUBLE_EQ(last().viewport->width, v.vw / v.zoom);
    // An own cursor that isn't finite goes as none; a finite one on the current page.
    s.cursor = std::pair{std::numeric_limits<double>::quiet_NaN(), 3.0};
    live_send_presence(e, 4);
    // The NaN cursor is dropped before the comparison, so the presence equals the last one and
    // stays unsent. A NaN kept in it would never equal itself and would look like a change on each
    // call.
    EXPECT_EQ(sends(), 2u);
    s.cursor = std::pair{1.5, 3.0};
    live_send_presence(e, 4);
    ASSERT_TRUE(last().cursor);
    // The session's own cursor holds just x and y; the page is added from the active tab when the
    // presence is built.
    EXPECT_EQ(last().cursor->page, active().page);
    EXPECT_EQ(last().cursor->x, 1.5);
}

TEST_F(PresenceSend, AnotherActiveTabSendsOneEmptyPresenceAndTheFullOneOnReturn) {
    live();
    live_send_presence(e, 4);
    const std::size_t first = engine_current_index(e);
    // The new document becomes the active tab, so the session's own tab is no longer the one on
    // screen.
    ASSERT_TRUE(run("file.new"));
    live_send_presence(e, 4);
    ASSERT_EQ(sends(), 2u);
    // The empty presence replaces the view peers still had. It is then remembered as the last one
    // sent, which is why the next call is silent and the return to the tab counts as a change.
    EXPECT_TRUE(live_presence_equal(last(), PeerPresence{}));
    live_send_presence(e, 4);
    EXPECT_EQ(sends(), 2u);
    engine_show_tab(e, first);
    live_send_presence(e, 4);
    ASSERT_EQ(sends(), 3u);
    EXPECT_TRUE(last().viewport);
}

TEST_F(PresenceSend, TheSelectionIsCutToTenThousandIds) {
    live();
    std::vector<NodeId> many;
    for (NodeId i = 1; i <= 12000; ++i) many.push_back(i);
    // The ids are written into the tab directly and need not name real nodes; only the length of
    // the list matters here.
    active().selection = many;
    live_send_presence(e, 4);
    ASSERT_TRUE(last().selection);
    EXPECT_EQ(last().selection->size(), 10000u);
    // Index 11000 lies beyond the 10000 ids that go out. The comparison is made on the cut list,
    // so the count stays at one.
    active().selection[11000] = 99999;  // past the cut: nothing new goes out
    live_send_presence(e, 4);
    EXPECT_EQ(sends(), 1u);
}

TEST_F(PresenceSend, WithoutALinkTheSentPresenceIsStillKept) {
    LiveSession& s = live();
    // With the link gone the sender must still run through and record the presence on the session.
    engine_live(e).link.reset();
    live_send_presence(e, 4);
    EXPECT_TRUE(s.sent_presence);
}

TEST_F(PresenceSend, MovingAwayFromTheFollowedViewEndsFollowingButATinyDriftDoesNot) {
    LiveSession& s = live();
    s.follow = 3;
    // A reference to the tab's own viewport, not a copy. The followed view below takes its values
    // now, so later changes to the tab show up as a distance from it.
    const Viewport& v = active().viewport;
    s.follow_view = FollowView{active().page, v.cx, v.cy, v.zoom};
    active().viewport.cx = v.cx + 1e-12;
    live_send_presence(e, 4);
    EXPECT_EQ(s.follow, 3u);
    // One per cent of zoom counts as the user's own move. The followed client and the remembered
    // view are cleared together, so no stale view is left for a later follow.
    active().viewport.zoom *= 1.01;
    live_send_presence(e, 4);
    EXPECT_FALSE(s.follow);
    EXPECT_FALSE(s.follow_view);
}

TEST_F(PresenceSend, EscapeEndsFollowingFirst) {
    LiveSession& s = live();
    s.follow = 3;
    s.follow_view = FollowView{};
    // True means that Escape was used up, here by ending the following.
    ASSERT_TRUE(tool_escape(e));
    EXPECT_FALSE(s.follow);
    EXPECT_FALSE(s.follow_view);
}

TEST(LiveEditingText, ThePhraseNamesOneTwoOrCountsTheOthers) {
    EXPECT_FALSE(live_editing_text_message({}));
    EXPECT_EQ(live_editing_text_message({"Ana"}), "Ana is editing this text");
    EXPECT_EQ(live_editing_text_message({"Ana", "Bo"}), "Ana and Bo are editing this text");
    // Past two names just the first is given and the rest are counted: five names give "Ana and 4
    // others".
    EXPECT_EQ(live_editing_text_message({"Ana", "Bo", "Cy", "Di", "Ed"}), "Ana and 4 others are editing this text");
}

TEST_F(PresenceSend, StartingToTypeWherePeersTypeGivesTheNotice) {
    auto created = run("node.create", Json{{"type", "text"}, {"x", 0}, {"y", 0}, {"width", 50}, {"height", 20}});
    ASSERT_TRUE(created) << cmd_error_fmt(created.error());
    const NodeId text = (*created)["id"].get<NodeId>();
    LiveSession& s = live();
    s.replica = std::make_shared<ClientReplica>();
    // The peers go in as 5, 2, 9, yet the notice names Ana (2) before Bo (5), so insertion order
    // doesn't decide. Client 9 types in another node and must not appear.
    for (std::uint32_t c : {5u, 2u, 9u}) {
        s.peers[c] = LivePeer{c, c == 2 ? "Ana" : c == 5 ? "Bo" : "Gone", "#112233"};
        PeerPresence p;
        p.editing_text = EditingText{c == 9 ? text + 1 : text, 0, std::nullopt};
        s.presences[c] = std::make_shared<const PeerPresence>(p);
    }
    EXPECT_EQ(live_shared_edit_notice(e.live_state(), tab(), text),
              "Ana and Bo are editing this text too: the version finished last is kept");
    EXPECT_FALSE(live_shared_edit_notice(e.live_state(), tab(), text + 7));
    // Starting the edit itself shows it.
    e.take_notice();
    // The notice was emptied just before, so the text found afterwards can only come from this
    // command.
    ASSERT_TRUE(run("text.edit.begin", Json{{"id", text}}));
    EXPECT_EQ(e.notice(), "Ana and Bo are editing this text too: the version finished last is kept");
}

}  // namespace
}  // namespace zelto
