// The publish form in a whole window against a server that answers when told: one question at a time,
// an answer only for the address it was asked for, and the result window only once the owner token came.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fixtures/a11y_find.hpp"
#include "fixtures/answering_link.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/tr_lookups.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "a11y/node.hpp"
#include "i18n/translate_watch.hpp"
#include "zelto/ui/live/snapshot.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

// The tests drive the publish form and its result window through whole frames, with a link that
// records requests and answers only when a test says so. PublishFrames opens the form by writing
// the UI state, finds boxes and buttons through the accessibility tree, and judges the outcome by
// the texts looked up, the questions recorded and the UI snapshot. PublishResultFrames adds an
// upload by placing a session straight into the engine's live state, so no network is involved.
// Most helpers draw frames themselves, so even a query such as seen or publish_enabled moves the
// UI on.
constexpr std::string_view kPublishServerHint = "wss://server/ or ws://server:47910/?key=\u2026";

struct PublishFrames : test::FrameFixture {
    // The engine is given this same link, so a test can read the recorded requests and send
    // answers while the engine uses it.
    std::shared_ptr<test::AnsweringLink> link = std::make_shared<test::AnsweringLink>();
    void SetUp() override {
        FrameFixture::SetUp();
        // The helpers find boxes and buttons by their accessible names, so the accessibility tree
        // has to be built.
        a11y = true;
        ui.engine.set_live_link(link);
        started();
    }
    // The form is put into the state directly, as if its address were remembered from earlier. The
    // opened flag goes with it, and two frames let the form appear and ask its opening question.
    void open_form(std::string server) {
        PublishForm form;
        form.server = std::move(server);
        form.file_name = "Plan";
        ui.live.publish_form = std::move(form);
        ui.live.publish_dialog_opened = true;
        frame();
        frame();
    }
    // The servers asked about so far, in order.
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        // Requests of other kinds are passed over, so the list holds questions about a server and
        // nothing else.
        for (const auto& [id, r] : link->asked)
            if (const auto* o = std::get_if<server_request::OwnerAction>(&r)) out.push_back(o->server);
        return out;
    }
    void answer(bool open) {
        manage::HostInfo info;
        info.open = open;
        // The reply carries the host's open flag and no ServerAnswer. Two frames follow so that
        // the form has taken the answer in before a test looks.
        link->answer(response::OwnerAction{std::pair{info, std::optional<manage::ServerAnswer>{}}});
        frame();
        frame();
    }
    void click_box(std::string_view known_as) {
        frame();
        // The tree is that of the frame just drawn. If several boxes share the name, the last one
        // is clicked. A failed ASSERT here leaves only this helper; the calling test goes on.
        const auto boxes = test::a11y_bounds_known_as(ctx, known_as);
        ASSERT_FALSE(boxes.empty()) << known_as;
        const UiRect r = boxes.back();
        click({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
        frame();
    }
    // Focus moves from the server field to the file name field.
    void leave_server_field() {
        // The server box is still found by its hint when it holds text. Clicking it first makes
        // sure there is focus to lose, since losing it is what asks the server.
        click_box(kPublishServerHint);
        click_box("Name");
    }
    bool publish_enabled() {
        frame();
        const A11yNode* n = test::a11y_pressable(ctx, "Publish");
        // A button that is not in the tree counts as not enabled, so a false result does not prove
        // that the button is shown.
        return n && !n->disabled;
    }
    // The texts the next frame looks up.
    test::LookedUp seen() {
        test::LookedUp out;
        // The watcher holds a pointer to the local, so it is detached before returning. Exactly
        // one frame is watched, which keeps texts of earlier states out of the result.
        ui_tr_watch_lookups(&out);
        frame();
        ui_tr_watch_lookups(nullptr);
        return out;
    }
};

TEST_F(PublishFrames, OpeningAsksAtOnceOnlyForARememberedAddressWithoutAKey) {
    struct Case {
        const char* remembered;
        std::vector<std::string> asks;
    };
    // Blank addresses ask nothing, and surrounding spaces are trimmed before asking. An address
    // with a key needs no question, but "?key=" with nothing after it still does.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"ws://h.example:47900/?key=abc", {}},
        {"  wss://s.example/  ", {"wss://s.example/"}},
        {"ws://h.example:47900/?key=", {"ws://h.example:47900/?key="}},  // an empty key is no key
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.remembered);
        link->asked.clear();
        open_form(k.remembered);
        // This is the third frame since opening, so a form that asked anew in each frame would
        // show up as extra entries.
        frame();
        EXPECT_EQ(asked(), k.asks) << "asked once, on opening";
        // The form is closed and a frame drawn without it, so the next case counts as a fresh
        // opening.
        ui.live.publish_form.reset();
        frame();
    }
}

TEST_F(PublishFrames, AKeyedAddressPublishesWithoutAskingTheServer) {
    open_form("ws://h.example:47900/?key=abc");
    // A key in the address settles the matter locally: Publish is enabled although no answer has
    // come and none was asked for.
    EXPECT_TRUE(seen().keys.contains("Publishing with the server's key."));
    EXPECT_TRUE(publish_enabled());
    EXPECT_TRUE(asked().empty());
}

// The key is a secret: the address box shows and tells dots, one a character, and the typed text is kept.
TEST_F(PublishFrames, TheAddressWithItsKeyIsShownAndToldAsDots) {
    open_form("");
    click_box(kPublishServerHint);
    const std::string typed = "ws://h.example:47910/?key=s3cret";
    type(typed);
    std::string dots;
    // The address is plain ASCII, so one dot per byte is also one per character. The whole address
    // is masked, not just the part after "key=".
    for (std::size_t i = 0; i < typed.size(); ++i) dots += "\u2022";
    EXPECT_EQ(test::a11y_known_as(ctx, dots, test::A11yMatch::value).size(), 1u) << "the box does not tell dots";
    EXPECT_TRUE(test::a11y_known_as(ctx, typed, test::A11yMatch::value).empty()) << "the box tells the key";
    ASSERT_TRUE(ui.live.publish_form);
    // Only the display is masked: the form must keep the real text, because that is what gets
    // published.
    EXPECT_EQ(ui.live.publish_form->server, typed);
    EXPECT_TRUE(seen().keys.contains("Publishing with the server's key."));
}

// The copy that goes up carries the name given in the form, which the tab takes from the server's
// welcome; until then the tab's own document is not touched.
TEST_F(PublishFrames, TheCopyPublishedCarriesTheNameItIsPublishedUnder) {
    const std::string before = window_tab(ui, 0)->document->name;
    // If the document were already called "Plan", the checks below could not tell a renamed copy
    // from the original.
    ASSERT_NE(before, "Plan");
    // This is set before Enter so that the link takes the publish and records it for the checks
    // below.
    link->takes_publishes = true;
    open_form("ws://127.0.0.1:47910/?key=abc");
    // The address carries a key, so Enter can publish right away without waiting for an answer.
    enter();
    ASSERT_EQ(link->publishes.size(), 1u) << "nothing was published";
    EXPECT_EQ(link->publishes[0].name, "Plan");
    ASSERT_NE(link->publishes[0].document, nullptr);
    EXPECT_EQ(link->publishes[0].document->name, "Plan");
    // The name is set on the copy alone; a change here would mean the tab's document was edited by
    // publishing.
    EXPECT_EQ(window_tab(ui, 0)->document->name, before);
}

TEST_F(PublishFrames, OneQuestionAtATimeAndAnAnswerOnlyForTheAddressItWasAskedFor) {
    open_form("");
    EXPECT_TRUE(asked().empty());
    click_box(kPublishServerHint);
    type("wss://a.example/");
    EXPECT_TRUE(asked().empty()) << "typing asks nothing";
    // Leaving the field is what sends the question, with the text as it stands at that moment.
    click_box("Name");
    ASSERT_EQ(asked(), std::vector<std::string>{"wss://a.example/"});
    EXPECT_TRUE(seen().keys.contains("Asking the server\u2026"));
    EXPECT_FALSE(publish_enabled());

    // A changed address while the first question waits: no second question.
    click_box(kPublishServerHint);
    type("x");
    click_box("Name");
    EXPECT_EQ(asked().size(), 1u) << "a second question went out while the first waited";
    EXPECT_TRUE(seen().keys.contains("Asking the server\u2026"));

    // The answer is for the old address: the form shows the hint and asks only at the next focus loss.
    answer(true);
    // The answer says open, but for an address no longer in the form. It must be dropped, or
    // Publish would be enabled for a server nobody has asked.
    EXPECT_EQ(live_ui_snapshot(ui, 0)["publishInfo"], nullptr);
    EXPECT_TRUE(seen().keys.contains(
        "Give the address of a server open to the public, or a server's address with its key (`zelto-server key` prints it)."));
    EXPECT_FALSE(publish_enabled());
    EXPECT_EQ(asked().size(), 1u);
    // The waiting question is over, so this focus loss may ask about the new address.
    leave_server_field();
    ASSERT_EQ(asked(), (std::vector<std::string>{"wss://a.example/", "wss://a.example/x"}));
    answer(true);
    EXPECT_EQ(live_ui_snapshot(ui, 0)["publishInfo"]["open"], true);
    EXPECT_TRUE(seen().keys.contains("This server is open to the public: no key needed."));
    EXPECT_TRUE(publish_enabled());
    // Answered: leaving the field again asks nothing.
    leave_server_field();
    // The address has not changed since its answer, so that answer still stands and the count
    // stays at two.
    EXPECT_EQ(asked().size(), 2u);
}

TEST_F(PublishFrames, AServerThatNeedsItsKeyKeepsPublishDisabled) {
    // A remembered address without a key is asked about on opening, so the question is already
    // waiting for the answer below.
    open_form("wss://closed.example/");
    ASSERT_EQ(asked().size(), 1u);
    answer(false);
    EXPECT_TRUE(seen().keys.contains(
        "This server needs its key: add ?key=\u2026 to the address (`zelto-server key` prints it on the server's machine)."));
    EXPECT_FALSE(publish_enabled());
    // The length of the command log is the measure: had Enter started a publish command, the log
    // would have grown.
    const std::size_t before = engine_command_log(ui.engine).size();
    // The name field gets the focus so that Enter goes to the form and not elsewhere in the
    // window.
    click_box("Name");
    enter();
    EXPECT_EQ(engine_command_log(ui.engine).size(), before) << "Enter publishes nothing";
    EXPECT_TRUE(ui.live.publish_form);
}

// A publish that the command handed to the network: the session and what its upload gave so far.
struct PublishResultFrames : PublishFrames {
    // Builds the state an upload would have reached and makes the result window wait for it. With
    // published false the session has no file at all, which differs from a file without an owner
    // token. The returned reference points into the session map and dies when session 4 is erased.
    LiveSession& upload(zelto::LiveStatus status, std::optional<std::string> owner, bool published = true) {
        LiveSession s;
        s.id = 4;
        s.origin_tab = s.tab = tab().id;
        s.status = status;
        if (published) {
            PublishedFile f;
            f.server = "wss://s.example/";
            f.file = "f1";
            f.name = "Plan";
            f.edit = "wss://s.example/j/e1";
            f.view = "wss://s.example/j/v1";
            f.owner = std::move(owner);
            s.published = f;
        }
        engine_live(ui.engine).sessions[4] = std::move(s);
        // The result window follows the session by this id, so it has to match the key the session
        // is stored under.
        ui.live.publish_result_session = 4;
        return engine_live(ui.engine).sessions.at(4);
    }
    bool result_shown() {
        // Looking draws a frame, so this call can itself bring the window up or make it give up.
        // Both texts must come from that same frame, which is why seen is called once.
        const test::LookedUp keys = seen();
        return keys.keys.contains("{name} is on the server.") && keys.keys.contains("Owner token");
    }
};

TEST_F(PublishResultFrames, TheWindowShowsOnlyOnceTheOwnerTokenCameAndIsGivenUpWithoutIt) {
    struct Case {
        const char* what;
        zelto::LiveStatus status;
        bool published;
        std::optional<std::string> owner;
        bool shown;
        bool waits;  // still waiting for the upload afterwards
    };
    // The token decides whether the window shows; the status decides whether waiting goes on
    // without it. While connecting it may still come, so the wait is kept; once live or failed
    // without it, the wait is dropped.
    const Case cases[] = {
        {"connecting, nothing published yet", live_status::Connecting{}, false, std::nullopt, false, true},
        {"connecting, published without a token", live_status::Connecting{}, true, std::nullopt, false, true},
        {"live without a token", live_status::Live{}, true, std::nullopt, false, false},
        {"failed before publishing", live_status::Failed{"refused"}, false, std::nullopt, false, false},
        {"connecting with a token", live_status::Connecting{}, true, std::string("tok-1"), true, true},
        {"live with a token", live_status::Live{}, true, std::string("tok-1"), true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        upload(k.status, k.owner, k.published);
        EXPECT_EQ(result_shown(), k.shown);
        // One more frame is drawn before the state is read, so that giving up has been carried
        // out.
        frame();
        EXPECT_EQ(ui.live.publish_result_session.has_value(), k.waits);
        EXPECT_EQ(live_ui_snapshot(ui, 0)["ownerDialog"], k.shown);
        // Both the awaited id and the session are cleared, and a frame drawn, so that no case
        // starts with the window of the one before.
        ui.live.publish_result_session.reset();
        engine_live(ui.engine).sessions.erase(4);
        frame();
    }
}

TEST_F(PublishResultFrames, TheTokenArrivingLaterShowsTheWindowAndDoneClosesIt) {
    // The reference is kept so the same session can be changed in place later, as an upload making
    // progress would do.
    LiveSession& s = upload(live_status::Connecting{}, std::nullopt, false);
    EXPECT_FALSE(result_shown());
    frame();
    ASSERT_TRUE(ui.live.publish_result_session);
    s.status = live_status::Live{};
    PublishedFile f;
    f.name = "Plan";
    f.edit = "wss://s.example/j/e1";
    f.view = "wss://s.example/j/v1";
    f.owner = "tok-1";
    // Status and file, token included, are set between two frames, so the UI sees them arrive
    // together.
    s.published = f;
    EXPECT_TRUE(result_shown());
    frame();
    const A11yNode* done = test::a11y_pressable(ctx, "Done");
    ASSERT_TRUE(done);
    // The bounds are taken before clicking, because the node belongs to the tree of the last frame
    // and the click draws new ones.
    const auto r = test::a11y_node_bounds(*done);
    ASSERT_TRUE(r);
    click({(r->x0 + r->x1) / 2, (r->y0 + r->y1) / 2});
    frame();
    EXPECT_FALSE(ui.live.publish_result_session);
    EXPECT_FALSE(result_shown());
}

TEST_F(PublishResultFrames, TheSessionGoingGivesItUpAndEscapeClosesOnlyTheForm) {
    upload(live_status::Live{}, std::string("tok-1"));
    // Form and result window are now open together, so it matters which of them Escape reaches.
    ui.live.publish_form = PublishForm{};
    frame();
    frame();
    ASSERT_TRUE(result_shown());
    // One Escape closes one thing: the form goes, while the result window and its token stay.
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    EXPECT_FALSE(ui.live.publish_form);
    EXPECT_TRUE(ui.live.publish_result_session);
    EXPECT_TRUE(result_shown());
    // With the session gone there is nothing left to show, so one frame is enough to clear the
    // awaited id and take the window down.
    engine_live(ui.engine).sessions.erase(4);
    frame();
    EXPECT_FALSE(ui.live.publish_result_session);
    EXPECT_FALSE(result_shown());
}

}  // namespace
}  // namespace zelto::shell
