// A scripted live session in a whole window: what the header's people, the banners and the Share popup run.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "zelto/collab_net/wire/store_away.hpp"
#include "fixtures/a11y_find.hpp"
#include "fixtures/a11y_press.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/tr_lookups.hpp"
#include "fixtures/ui_events.hpp"
#include "fixtures/live_session.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "a11y/node.hpp"
#include "i18n/translate_watch.hpp"
#include "zelto/ui/live/snapshot.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

// Runs a whole window over a live session set up in memory and checks which commands a press runs
// and what the next frames draw. SetUp gives the engine one session with the user Ada and two
// peers, 7 (Bo) and 9 (Cy). Tests then write the session's fields directly, draw frames so that
// the window picks them up, and press widgets by label. Results are read from the engine's command
// log through runs() and last(), or from the accessibility tree and the UI state.
struct PeopleFrames : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        a11y = true;
        LiveSession s = test::live_session_on(1, tab().id);
        s.signals = true;
        LiveParticipant me;
        me.name = "Ada";
        me.color = "#F24822";
        s.participant = me;
        s.peers[7] = LivePeer{7, "Bo", "#14AE5C"};
        s.peers[9] = LivePeer{9, "Cy", "#9747FF"};
        // The local session is moved from here on. Later changes must go through session(), which
        // looks up the same key, 1.
        engine_live(ui.engine).sessions[1] = std::move(s);
        started();
    }
    // A reference into the engine's own state, so a field written here is what the next frame
    // reads. at() throws if the session is gone instead of creating an empty one.
    LiveSession& session() { return engine_live(ui.engine).sessions.at(1); }
    // Presses the widget a reader knows by `label`; false when there is none.
    bool press(std::string_view label) { return test::a11y_press(*this, label); }
    // Taken before and after a press: an equal count means that nothing ran, one more means
    // exactly one command did.
    std::size_t runs() const { return engine_command_log(ui.engine).size(); }
    // The last command run: its id and arguments.
    std::pair<std::string, Json> last() const {
        // With nothing run yet, back() would be undefined. The empty id returned instead equals no
        // expected command, so the comparison just fails.
        if (engine_command_log(ui.engine).empty()) return {};
        return {engine_command_log(ui.engine).back().id, *engine_command_log(ui.engine).back().args};
    }
};

TEST_F(PeopleFrames, ARowFollowsItsPersonTheFollowedOneStopsAndTheOwnRowRunsNothing) {
    struct Step {
        std::optional<std::uint32_t> followed;  // before the click
        const char* row;
        std::optional<Json> runs;  // collab.follow's arguments, none: nothing runs
    };
    // Pressing the followed person again runs collab.follow with an empty object, which names no
    // client and so stops following. With 7 followed, pressing Cy sends client 9 at once, with no
    // separate stop first.
    const Step steps[] = {
        {std::nullopt, "Ada (you)", std::nullopt},
        {std::nullopt, "Bo", Json{{"client", 7}}},
        {7, "Bo", Json::object()},
        {7, "Cy", Json{{"client", 9}}},
        {9, "Ada (you)", std::nullopt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        // Set by hand at each step, so no step depends on what the command of the step before did
        // to the session.
        session().follow = s.followed;
        const std::size_t before = runs();
        ASSERT_TRUE(press("People in this file"));
        ASSERT_TRUE(press(s.row));
        if (!s.runs) {
            EXPECT_EQ(runs(), before);
        } else {
            // Asserted before last() is read; otherwise a press that ran nothing would be compared
            // with an older command.
            ASSERT_EQ(runs(), before + 1);
            EXPECT_EQ(last(), std::pair(std::string("collab.follow"), *s.runs));
        }
        frame();
        // Cy's row serves as the sign that the popup is open. Left open, the next step's press on
        // the button would close it, and its row could not be found.
        if (test::a11y_pressable(ctx, "Cy")) {
            ASSERT_TRUE(press("People in this file")) << "closing the popup the own row left open";
        }
    }
}

TEST_F(PeopleFrames, TheFollowedRowSaysFollowing) {
    session().follow = 9;
    ASSERT_TRUE(press("People in this file"));
    frame();
    const auto cy = test::a11y_known_as(ctx, "Cy");
    ASSERT_FALSE(cy.empty());
    const A11yNode* n = test::a11y_pressable(ctx, "Cy");
    ASSERT_TRUE(n);
    // Not a key: readers get it as the row's description.
    EXPECT_EQ(n->description, "Following");
    const A11yNode* bo = test::a11y_pressable(ctx, "Bo");
    ASSERT_TRUE(bo);
    // A missing description and an empty one both pass: Bo isn't followed, so there is nothing to
    // say.
    EXPECT_FALSE(bo->description.has_value() && !bo->description->empty());
}

TEST_F(PeopleFrames, TheOwnAvatarsEntrySpotlightsOrStops) {
    // The argument is the opposite of the current state: not spotlighting sends on = true,
    // spotlighting sends on = false.
    for (const bool spotlighting : {false, true}) {
        SCOPED_TRACE(spotlighting);
        session().spotlighting = spotlighting;
        ASSERT_TRUE(press("You"));
        ASSERT_TRUE(press(spotlighting ? "Stop spotlighting" : "Spotlight me"));
        EXPECT_EQ(last(), std::pair(std::string("collab.spotlight"), Json{{"on", !spotlighting}}));
    }
}

TEST_F(PeopleFrames, TheSpotlightBannerShowsWhileSomeoneHereSpotlightsAndIsNotFollowed) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> from;
        std::optional<std::uint32_t> follow;
        bool spotlighting;
        bool shown;
    };
    // The banner compares the spotlighter with the followed person: 9 against 9 hides it, 9
    // against 7 still shows it. Client 44 is not among the peers, so that spotlight counts as
    // nobody's.
    const Case cases[] = {
        {"nobody spotlights", std::nullopt, std::nullopt, false, false},
        {"Cy spotlights", 9, std::nullopt, false, true},
        {"Cy spotlights and is followed", 9, 9, false, false},
        {"Cy spotlights while Bo is followed", 9, 7, false, true},
        {"the spotlighter has left", 44, std::nullopt, false, false},
        {"the user spotlights", std::nullopt, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session().spotlight_from = c.from;
        session().follow = c.follow;
        session().spotlighting = c.spotlighting;
        // Two frames, since a banner that has just come up is placed only after its first one.
        frame();
        frame();
        EXPECT_EQ(drawn("live_spotlight"), c.shown);
        if (c.shown) {
            // The label tells the two banners apart: the user's own spotlight offers Stop,
            // somebody else's offers Follow.
            EXPECT_FALSE(test::a11y_known_as(ctx, c.spotlighting ? "Stop" : "Follow").empty());
        }
    }
}

TEST_F(PeopleFrames, TheSpotlightBannerFollowsTheSpotlighterOrStopsOwnSpotlighting) {
    // A banner that comes up is placed after its first frame; a person clicks it after that.
    session().spotlight_from = 9;
    frame();
    ASSERT_TRUE(press("Follow"));
    EXPECT_EQ(last(), std::pair(std::string("collab.follow"), Json{{"client", 9}}));
    // Cy's spotlight and the follow are both cleared, so the user's own spotlighting is the only
    // thing left that can bring up a banner.
    session().spotlight_from.reset();
    session().follow.reset();
    session().spotlighting = true;
    frame();
    ASSERT_TRUE(press("Stop"));
    EXPECT_EQ(last(), std::pair(std::string("collab.spotlight"), Json{{"on", false}}));
}

TEST_F(PeopleFrames, StopSharingIsGreyedWhileTheStopWaitsForTheServer) {
    LiveShare share;
    share.local = true;
    share.links = SharedLinks{SharedLink{"", "ws://192.168.1.2:47900/s/k", std::string("ABCDEFGHJKMNPQRSTVWX")}, std::nullopt};
    session().share = share;
    ASSERT_TRUE(press("Share: live session, export"));
    frame();
    const A11yNode* stop = test::a11y_pressable(ctx, "Stop sharing");
    ASSERT_TRUE(stop);
    EXPECT_FALSE(stop->disabled);
    // A stop parked until the server answers: the button is greyed and a click runs nothing more.
    ui.pending.push_back(PendingAnswer{"collab.stop", 0, 0, [](UiState&, const Json&) {}});
    frame();
    // Looked up again after the frame instead of reusing the earlier pointer, which belongs to the
    // tree as it was before the stop was pending.
    stop = test::a11y_pressable(ctx, "Stop sharing");
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->disabled);
    const std::size_t before = runs();
    // The press still has to find the greyed button, so the unchanged count below shows a refused
    // click and not a missing widget.
    ASSERT_TRUE(press("Stop sharing"));
    EXPECT_EQ(runs(), before);
}

TEST_F(PeopleFrames, ThePointerIsWrittenOncePerPagePointChangeAndNotWhileReconnecting) {
    const UiRect c = ui.main_window.canvas.canvas_rect;
    // The middle of the canvas and a point 40 right and 10 down from it, so the two give different
    // page points.
    const UiVec2 a{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2}, b{a.x + 40, a.y + 10};
    frame(a);
    frame(a);
    ASSERT_TRUE(session().cursor) << "the pointer over the canvas is published";
    const std::pair<double, double> at_a = *session().cursor;
    // A mark the next write would replace: the same point writes nothing.
    const std::pair<double, double> mark{-12345, -12345};
    session().cursor = mark;
    frame(a);
    frame(a);
    EXPECT_EQ(session().cursor, mark);
    frame(b);
    ASSERT_TRUE(session().cursor);
    EXPECT_NE(*session().cursor, mark);
    // Differing from the mark shows that something was written; differing from the first point
    // shows that it was the new position.
    EXPECT_NE(*session().cursor, at_a);
    // Reconnecting: nothing is written however the pointer moves.
    session().status = live_status::Reconnecting{};
    // The mark is put back because the move to the second point replaced it. The pointer then
    // visits both points, so staying still can't be why nothing is written.
    session().cursor = mark;
    frame(a);
    frame(b);
    EXPECT_EQ(session().cursor, mark);
    // Back live, the first frame writes again even at the last point written.
    session().status = live_status::Live{};
    frame(b);
    EXPECT_NE(session().cursor, mark);
}

// While the session reconnects the banner says why: a host that can't be reached, a server that can't
// take the file for now (a proxy with no process to send it to, say), or a server that is up while its
// database is away; the waits keep the changes.
TEST_F(PeopleFrames, TheReconnectingBannerSaysWhenTheServerIsUnavailableAndTheChangesAreKept) {
    struct Case {
        bool unavailable;
        std::string_view reason;
        std::string_view shown;
    };
    // The reason "why" appears in neither expected text. It is the flag that picks between the
    // first two messages, and only the reason kWireStoreAway turns the second into the third.
    for (const Case& k : {Case{false, "why", "The host can't be reached: reconnecting (attempt 3)…"},
                          Case{true, "why", "The server is unavailable for now: reconnecting (attempt 3). Your changes are kept and "
                                            "sent once it is back"},
                          // Its database away, the server itself up.
                          Case{true, kWireStoreAway,
                               "The server is up, but its storage is unavailable for now: reconnecting (attempt 3). Your "
                               "changes are kept and sent once it is back"}}) {
        session().status = live_status::Reconnecting{.attempt = 3, .reason = std::string(k.reason), .unavailable = k.unavailable};
        frame();
        frame();
        // Matched by label or value, as the sentence may be exposed as either.
        EXPECT_FALSE(test::a11y_known_as(ctx, k.shown, test::A11yMatch::label_or_value).empty()) << k.shown;
    }
}

TEST_F(PeopleFrames, TheChatBoxClosesAfterSixSecondsUntouchedOrWhenTheSessionReconnects) {
    struct Case {
        const char* what;
        double wait;
        zelto::LiveStatus status;
        bool open;
    };
    // The limit lies between the first two waits. The last case waits no longer than an ordinary
    // frame, so only the change of status can close the box.
    const Case cases[] = {
        {"a second untouched", 1, live_status::Live{}, true},
        {"six and a half seconds untouched", 6.5, live_status::Live{}, false},
        {"reconnecting", 0, live_status::Reconnecting{.attempt = 1}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The round before may have left the session reconnecting, which would close the new box
        // before its case starts.
        session().status = live_status::Live{};
        ui.live.chat_box = CursorChatBox{};
        frame();
        frame();
        ASSERT_TRUE(ui.live.chat_box) << "open while typing may start";
        session().status = k.status;
        // The box reads the toolkit's clock: one frame that long.
        ImGui::GetIO().DeltaTime = static_cast<float>(k.wait > 0 ? k.wait : 1.0 / 60);
        frame();
        // The frame length stays in the toolkit's state, so it goes back to a normal one before
        // the next frames run.
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        frame();
        EXPECT_EQ(ui.live.chat_box.has_value(), k.open);
        // The case that keeps the box open would otherwise hand it on to the next round.
        ui.live.chat_box.reset();
        frame();
    }
}

TEST_F(PeopleFrames, TheJoinDialogWarnsOfALinksHostJoinsNothingByItselfAndEscapeClosesIt) {
    ui.live.join_dialog_text = "ws://far.example:47900/s/k";
    ui.live.join_dialog_host = "far.example:47900";
    const std::size_t sessions = ui.engine.live_state().sessions.size();
    test::LookedUp seen;
    ui_tr_watch_lookups(&seen);
    frame();
    frame();
    frame();
    // The watcher holds the address of a local, so it is taken off before the test ends.
    ui_tr_watch_lookups(nullptr);
    // The lookup key is checked, with {host} still unfilled, so the result doesn't depend on the
    // drawn text.
    EXPECT_TRUE(seen.keys.contains("This link connects to {host}. Join only if you trust who sent it."));
    EXPECT_EQ(live_ui_snapshot(ui, 0)["joinDialog"], true);
    EXPECT_EQ(ui.engine.live_state().sessions.size(), sessions) << "nothing joins before Join is pressed";
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    // Both fields have to go: the host is stored beside the text and would otherwise outlive the
    // dialog it belongs to.
    EXPECT_FALSE(ui.live.join_dialog_text);
    EXPECT_FALSE(ui.live.join_dialog_host);
    EXPECT_EQ(live_ui_snapshot(ui, 0)["joinDialog"], false);
    EXPECT_EQ(ui.engine.live_state().sessions.size(), sessions);
}

TEST_F(PeopleFrames, CanEditAndCanViewAskForTheOtherAccessOnly) {
    // The share has an edit link and a view link, and its access is left at the default, which is
    // editing. "Can edit" is therefore the choice already in force.
    LiveShare share;
    share.local = false;
    share.server = "wss://s.example/";
    share.links = SharedLinks{SharedLink{"e1", "wss://s.example/j/e1", std::string("K7M2QX9TD")},
                              SharedLink{"v1", "wss://s.example/j/v1", std::string("V7M2QX9TD")}};
    session().share = share;
    ASSERT_TRUE(press("Share: live session, export"));
    const std::size_t before = runs();
    ASSERT_TRUE(press("Can edit"));
    EXPECT_EQ(runs(), before) << "the access in force asks for nothing";
    ASSERT_TRUE(press("Can view"));
    ASSERT_EQ(runs(), before + 1);
    EXPECT_EQ(last(), std::pair(std::string("collab.share"), Json{{"access", "view"}}));
}

TEST_F(PeopleFrames, AGuestsReportIsTrimmedKeptToFiveHundredCharactersAndSentOnce) {
    session().participant->guest = true;
    session().participant->url = "wss://s.example/j/e1";
    session().server_info = std::make_shared<const manage::HostInfo>();
    // Opened once for both rounds: sending a report closes the report box, and the next round
    // finds the report button again.
    ASSERT_TRUE(press("Share: live session, export"));
    struct Case {
        std::string typed;
        std::string sent;
    };
    // What the box holds is at most 500 characters; what goes out is trimmed.
    const Case cases[] = {{std::string(520, 'x'), std::string(500, 'x')}, {"  stolen work   ", "stolen work"}};
    // 520 letters are cut to 500 and sent as they are. The second text stays 16 characters long in
    // the box, spaces included, and goes out as the 11 of "stolen work".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.size());
        ASSERT_TRUE(press("Report this file\u2026"));
        ASSERT_TRUE(ui.live.report_reason);
        // The box gets a frame to come up before the characters are queued, and the frames after
        // that let it take them in.
        frame();
        ImGui::GetIO().AddInputCharactersUTF8(c.typed.c_str());
        frame();
        frame();
        ASSERT_TRUE(ui.live.report_reason);
        // The box is counted in characters and the typed text in bytes. The two agree here because
        // the typed texts are plain ASCII.
        EXPECT_EQ(utf8_count(*ui.live.report_reason), std::min<std::size_t>(c.typed.size(), 500));
        const std::size_t before = runs();
        ASSERT_TRUE(press("Send report"));
        ASSERT_EQ(runs(), before + 1);
        EXPECT_EQ(last(), std::pair(std::string("collab.report"), Json{{"reason", c.sent}}));
        EXPECT_FALSE(ui.live.report_reason) << "the box closes once sent";
    }
}

}  // namespace
}  // namespace zelto::shell
