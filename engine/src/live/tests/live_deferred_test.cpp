// Commands that wait for a server: parked on the request, run again with the answer, replaced by a
// new run, ended when the server never answers; and the server commands built on them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/live_view.hpp"
#include "zelto/document/document.hpp"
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
#include "zelto/codec/json_write.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

// Drives parked runs by hand. Requests that a run leaves for the server pile up in
// `link->background` as number and request, `answer` queues a reply under one of those numbers,
// and `live_background_step` takes it in and runs the command again. The outcome is then collected
// with `live_take_deferred_results`.
struct Deferred : LiveFixture {
    // Seconds, on the same scale as `kServerAnswerTimeoutSecs`; tests add to it instead of
    // waiting.
    double clock = 1000;
    void SetUp() override {
        LiveFixture::SetUp();
        // The lambda reads the field at each call, so a later `clock +=` moves the engine's time
        // at once. It holds `this`, so it must not be called after the fixture is gone.
        live_deferred(e).clock = [this] { return clock; };
    }
    // The answer to an owner request that carries no action: the server's description, with the
    // second half of the pair empty. An `idle_secs` of 0 is reported as a null `idleDays`.
    static ServerResponse host_info(std::uint64_t idle_secs, std::string op = "Team", std::string terms = "https://t.example/") {
        manage::HostInfo info;
        info.open = true;
        info.operator_name = std::move(op);
        info.terms = std::move(terms);
        info.idle_secs = idle_secs;
        info.max_file_mb = 50;
        return response::OwnerAction{std::pair{info, std::optional<manage::ServerAnswer>{}}};
    }
    // The default address has blanks around it on purpose, so a run also shows that the request
    // goes out with them trimmed. An empty result means that the run is parked.
    DeferredResult server_info(const std::string& server = " wss://a.example/ ") {
        return cmd_run_deferred(e, engine_current_tab_id(e), "collab.serverInfo", Json{{"server", server}});
    }
    // Needs at least one request in `background`, since `back()` on an empty vector is undefined;
    // call it only after a run has been seen to wait.
    std::uint64_t last_request() const { return link->background.back().first; }
    // Only queues the reply. Nothing reacts to it until the test calls `live_background_step`.
    void answer(std::uint64_t number, ServerResponse r) { link->queue(0, net_event::Answer{number, std::move(r)}); }
};

TEST_F(Deferred, AParkedRunGoesAgainWithItsAnswer) {
    for (int round = 0; round < 2; ++round) {  // the second run asks anew and is answered the same way
        ASSERT_FALSE(server_info()) << "the first run waits";
        EXPECT_TRUE(cmd_is_waiting(e, "collab.serverInfo"));
        // The fake link keeps every background request, so the count is a running total: 1 in the
        // first round, 2 in the second.
        ASSERT_EQ(link->background.size(), static_cast<std::size_t>(round + 1));
        const auto& asked = std::get<server_request::OwnerAction>(link->background.back().second);
        EXPECT_EQ(asked.server, "wss://a.example/");
        // With no file, token or action, the request is a plain question about the server itself.
        EXPECT_TRUE(asked.file.empty() && asked.owner_token.empty() && !asked.action);
        answer(last_request(), host_info(129'600));
        ASSERT_TRUE(live_background_step(e));
        EXPECT_FALSE(cmd_is_waiting(e, "collab.serverInfo"));
        const std::vector<DeferredOutcome> out = live_take_deferred_results(e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].command, "collab.serverInfo");
        ASSERT_TRUE(out[0].result) << cmd_error_fmt(out[0].result.error());
        // 129,600 seconds over 86,400 seconds a day gives 1.5 idle days, so fractions of a day are
        // kept. `expires` is null as the answer sets no such date.
        EXPECT_EQ(*out[0].result, (Json{{"open", true}, {"operator", "Team"}, {"terms", "https://t.example/"},
                                        {"idleDays", 1.5}, {"maxFileMb", 50}, {"expires", nullptr}}));
        // The rerun is served from the stored answer. Were it to ask anew, it would park again and
        // never finish.
        EXPECT_EQ(link->background.size(), static_cast<std::size_t>(round + 1)) << "the rerun asked again";
    }
}

// A run asked for text (the control channel) that waits is run again asked for text: a batch whose list
// comes after a server's answer answers with the text of the value it gives when asked for its value.
TEST_F(Deferred, ARunAskedForTextAnswersAsTextWhenRunAgain) {
    const Json step_info{{"command", "collab.serverInfo"}, {"params", {{"server", "wss://a.example/"}}}};
    const Json step_list{{"command", "comment.list"}, {"params", {{"page", "all"}}}};
    // Only the first step needs the server. The second has to wait behind it, so the whole batch
    // parks and its list is made in the rerun.
    const Json args{{"commands", Json::array({step_info, step_list})}};
    std::vector<std::pair<SharedText, Json>> answered;  // asked for text, then for its value
    for (const bool as_text : {true, false}) {
        SCOPED_TRACE(as_text ? "as text" : "its value");
        {
            // The scope ends with this block, before the answer arrives. The rerun can therefore
            // answer as text only if the parked run itself remembers that text was wanted.
            std::optional<ReplyTextScope> scope;
            if (as_text) scope.emplace(e, "command.batch", args);
            DeferredStart started = cmd_start_deferred(e, engine_current_tab_id(e), "command.batch", args);
            ASSERT_FALSE(started.result) << "the batch waits for the server";
        }
        answer(last_request(), host_info(129'600));
        ASSERT_TRUE(live_background_step(e));
        std::vector<DeferredOutcome> out = live_take_deferred_results(e);
        ASSERT_EQ(out.size(), 1u);
        ASSERT_TRUE(out[0].result) << cmd_error_fmt(out[0].result.error());
        // A run asked for text leaves its value null and puts the reply in `text`; a run asked for
        // its value does the reverse.
        EXPECT_EQ(out[0].result->is_null(), as_text);
        answered.emplace_back(out[0].text, *out[0].result);
    }
    ASSERT_TRUE(answered[0].first);
    EXPECT_FALSE(answered[1].first);
    // Both passes send the same batch and get the same answer, so the text must equal the written
    // form of the value, character for character.
    EXPECT_EQ(*answered[0].first, json_write(answered[1].second));
}

// Forgetting goes by command name, and a reply that arrives afterwards must neither rerun the
// command nor leave an outcome.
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
    // Half a second short of the limit, counted from the ask at 1000: the run must still be
    // waiting.
    clock += kServerAnswerTimeoutSecs - 0.5;
    EXPECT_FALSE(live_background_step(e));
    EXPECT_TRUE(cmd_is_waiting(e, "collab.serverInfo"));
    EXPECT_TRUE(live_take_deferred_results(e).empty());
    // Now exactly the limit has passed, and the run ends: the bound is inclusive.
    clock += 0.5;
    EXPECT_TRUE(live_background_step(e));
    EXPECT_FALSE(cmd_is_waiting(e, "collab.serverInfo"));
    const std::vector<DeferredOutcome> out = live_take_deferred_results(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].result.error(), CmdError::message("the server didn't answer"));
    // The answer coming late finds no run: it is dropped.
    answer(number, host_info(0));
    // The step returns true for a reply it took in and dropped, so true doesn't mean that a result
    // is ready. The empty list below is what shows the drop.
    EXPECT_TRUE(live_background_step(e));
    EXPECT_TRUE(live_take_deferred_results(e).empty());
}

// Both runs are of the same command, so its name can't tell their answers apart; the request
// number does. An answer to the old number must leave the new run waiting.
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
    // An idle time of 0 seconds comes out as null, not as 0 days.
    EXPECT_EQ((*out[0].result)["idleDays"], nullptr);
}

// The run belongs to the first tab, but its rerun must not leave that tab in front once the user
// has opened another.
TEST_F(Deferred, TheRerunLeavesTheTabTheUserSwitchedToInFront) {
    ASSERT_FALSE(server_info());
    ASSERT_TRUE(e.execute("file.new", Json::object()));
    const std::size_t front = engine_current_index(e);
    answer(last_request(), host_info(0));
    live_background_step(e);
    EXPECT_EQ(engine_current_index(e), front);
    EXPECT_EQ(live_take_deferred_results(e).size(), 1u);
}

// A run names its tab: it acts there whichever tab is in front, puts nothing back when it moves
// (a switch stands, as a command's does), and finds no document once its tab closed.
TEST_F(Deferred, ARunActsOnItsOwnTabAndOnlyItsOwnMovesChangeTheFrontTab) {
    const std::uint64_t own = tab();
    ASSERT_TRUE(e.execute("file.new", Json::object()));
    const std::uint64_t front = tab();
    ASSERT_NE(own, front);
    const DeferredResult made = cmd_run_deferred(e, own, "node.create", Json{{"type", "frame"}, {"name", "Own"}});
    // Two layers are checked: the outer one says that the run finished without waiting, the inner
    // one that the command succeeded.
    ASSERT_TRUE(made && *made);
    const NodeId id = (**made)["id"].get<NodeId>();
    EXPECT_TRUE(doc_node(*e.tab_by_id(own)->document, id));
    EXPECT_FALSE(doc_node(*e.tab_by_id(front)->document, id));
    EXPECT_EQ(tab(), front);
    // Index 0 is the first tab opened, `own`. The run starts on `front`, and since the switch is
    // the command's own doing, it isn't undone afterwards.
    const DeferredResult switched = cmd_run_deferred(e, front, "doc.switch", Json{{"index", 0}});
    ASSERT_TRUE(switched && *switched);
    EXPECT_EQ(tab(), own);
    // Closes `own`, which the switch has just brought forward. It holds a new frame by now, hence
    // `force`.
    ASSERT_TRUE(e.execute("file.close", Json{{"force", true}}));
    ASSERT_EQ(tab(), front);
    const DeferredResult gone = cmd_run_deferred(e, own, "node.create", Json{{"type", "frame"}});
    // Finished, yet failed: a closed tab gives an error at once and doesn't park the run or fall
    // back to the tab in front.
    ASSERT_TRUE(gone && !*gone);
    EXPECT_EQ(gone->error(), CmdError::no_document());
    EXPECT_EQ(e.tabs().size(), 1u);
    // A command that needs no document still works under the id of a closed tab.
    const DeferredResult listed = cmd_run_deferred(e, own, "doc.list", Json::object());
    ASSERT_TRUE(listed);
    EXPECT_TRUE(*listed);
}

TEST_F(Deferred, ServerInfoCleansWhatTheServerSaysAndNeedsALink) {
    EXPECT_EQ(e.execute("collab.serverInfo", Json::object()).error(),
              CmdError::invalid_params("collab.serverInfo", "`server` must be a string"));
    // What the server says, followed by what the command should report.
    struct Case {
        std::string op, terms, want_op, want_terms;
    };
    // The operator's name is cut to 120 characters and loses control characters, so a tab vanishes
    // and "A\tB" becomes "AB". Terms survive only as an http or https link without blanks;
    // otherwise they become empty while the command still succeeds.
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
    link->answers.push_back(response::OwnerAction{std::unexpected(NetError{NetErrorKind::refused, "key needed"})});
    EXPECT_EQ(e.execute("collab.serverInfo", Json{{"server", "wss://a.example/"}}).error(), CmdError::message("key needed"));
    // A reply of another kind than the one asked for is an error of its own, not an empty
    // description.
    link->answers.push_back(response::Links{});
    EXPECT_EQ(e.execute("collab.serverInfo", Json{{"server", "wss://a.example/"}}).error(),
              CmdError::message("collab.serverInfo: the server answered something else"));
    engine_live(e).link.reset();
    EXPECT_EQ(e.execute("collab.serverInfo", Json{{"server", "wss://a.example/"}}).error(),
              CmdError::message("publishing to a server needs the desktop app or the MCP server"));
}

// Matching decides which stored answer may serve a question in a rerun, so it must tell different
// questions apart without demanding equality in every field.
TEST(LiveRequestMatch, KindAndIdentifyingFieldsOnly) {
    const ServerRequest info = server_request::OwnerAction{"s", "", "", std::nullopt};
    const ServerRequest other_owner = server_request::OwnerAction{"s", "", "another token", std::nullopt};
    const ServerRequest rename = server_request::OwnerAction{"s", "", "", manage::AdminRequest{manage::admin::Rename{}}};
    const ServerRequest share = server_request::Links{"s", "f", "o", {}, true};
    const ServerRequest unshare = server_request::Links{"s", "f", "o", {"l1"}, false};
    EXPECT_TRUE(live_request_matches(info, other_owner));  // the token doesn't tell questions apart
    EXPECT_FALSE(live_request_matches(info, rename));
    EXPECT_FALSE(live_request_matches(share, unshare));
    // The third field and the list both differ and the pair still matches, so it is the last flag
    // that separates `share` from `unshare` above.
    EXPECT_TRUE(live_request_matches(share, server_request::Links{"s", "f", "p", {"x"}, true}));
    EXPECT_FALSE(live_request_matches(info, share));
}

struct ReportCmd : LiveFixture {
    // Puts a guest's live session into the current tab. With `described` false there is no
    // `server_info`, which the command takes as a server too old for reports.
    LiveSession& joined(bool described = true) {
        LiveSession s = record(5, tab(), tab(), live_status::Live{});
        s.participant = LiveParticipant{};
        s.participant->guest = true;
        if (described) s.server_info = std::make_shared<const manage::HostInfo>();
        engine_live(e).sessions[5] = std::move(s);
        // Looked up again because `s` has been moved from. The reference is to the stored session,
        // so tests can change it between commands.
        return engine_live(e).sessions.at(5);
    }
    // The reasons in the order they were sent, passing over other messages on the link.
    std::vector<std::string> reasons_sent() const {
        std::vector<std::string> out;
        for (const auto& m : link->sent)
            if (const auto* r = std::get_if<zelto::Report>(&m.message)) out.push_back(r->reason);
        return out;
    }
};

// The refusals follow the order of the checks: the type of `reason`, a blank reason, the joined
// session, and last whether the server takes reports.
TEST_F(ReportCmd, GoesToTheServerOfAJoinedFileOnly) {
    // Reads the error without testing for one, so it may be used only where the command is bound
    // to fail.
    const auto refused = [&](const Json& args) { return e.execute("collab.report", args).error().text; };
    EXPECT_EQ(refused(Json::object()), "`reason` must be a string");
    EXPECT_EQ(refused(Json{{"reason", "   "}}), "say in a few words what is wrong with the file (`reason`)");
    EXPECT_EQ(refused(Json{{"reason", "spam"}}), "join a file on a Zelto server first: reports go to that server's operator");
    LiveSession& s = joined(false);
    EXPECT_EQ(refused(Json{{"reason", "spam"}}),
              "this server doesn't take reports (it is older than this app); contact its operator another way");
    s.participant->guest = false;  // hosted here
    // The description is filled in here so that the missing guest flag is the one thing left to
    // cause the refusal.
    s.server_info = std::make_shared<const manage::HostInfo>();
    EXPECT_EQ(refused(Json{{"reason", "spam"}}), "join a file on a Zelto server first: reports go to that server's operator");
    s.participant->guest = true;
    EXPECT_EQ(*e.execute("collab.report", Json{{"reason", " a\tb "}}), (Json{{"sent", true}}));
    EXPECT_EQ(*e.execute("collab.report", Json{{"reason", std::string(600, 'x')}}), (Json{{"sent", true}}));
    // Inside a reason a tab becomes a blank, unlike in an operator's name, and 600 characters are
    // cut to 500. Just two entries also shows that the refused calls sent nothing.
    EXPECT_EQ(reasons_sent(), (std::vector<std::string>{"a b", std::string(500, 'x')}));
}

TEST_F(Deferred, OneRequestGoesOutPerRunAndEachStoredAnswerServesOneAsk) {
    const ServerRequest ask = server_request::OwnerAction{"wss://a.example/", "", "", std::nullopt};
    LiveDeferred& d = live_deferred(e);
    // Sets up by hand the state of a rerun: its number, the answers it has so far, and one `taken`
    // flag for each answer. `answers` and `taken` must stay the same length.
    d.running = 41;
    d.context.emplace();
    d.context->answers.emplace_back(ask, host_info(0, "First"));
    d.context->taken.assign(1, false);
    const auto first = live_server_request(e, ask);
    ASSERT_TRUE(first);
    // This ask is served from the store and marks the answer as taken, which is why the same
    // question below goes out to the server.
    EXPECT_EQ(std::get<response::OwnerAction>(*first).result->first.operator_name, "First");
    // The same question again needs an answer of its own: it goes out under the running number.
    EXPECT_EQ(live_server_request(e, ask).error(), CmdError::waiting_for_server());
    ASSERT_EQ(link->background.size(), 1u);
    EXPECT_EQ(link->background[0].first, 41u);
    // Nothing more goes out in this run, whatever it asks.
    EXPECT_EQ(live_server_request(e, server_request::Links{"wss://a.example/", "f", "o", {}, true}).error(),
              CmdError::waiting_for_server());
    // The count stays at 1: a run has one request on its way at most, and a second question waits
    // for a later rerun.
    EXPECT_EQ(link->background.size(), 1u);
    d.context.reset();
}

// The wording depends on the kind of request alone; even requests with no fields filled in get the
// text of their kind. Without a link the ask fails at once and doesn't wait for a server that
// can't be reached.
TEST_F(Deferred, WithoutALinkEachKindOfQuestionSaysWhatItNeeds) {
    engine_live(e).link.reset();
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
    // Twice the limit less two seconds since the first ask, but one second short of the limit
    // since the second. The run is still waiting, so the second ask restarted the count.
    clock += kServerAnswerTimeoutSecs - 1;
    EXPECT_FALSE(live_background_step(e));
    EXPECT_TRUE(cmd_is_waiting(e, "collab.serverInfo"));
    // The full limit since the second ask, so now it ends.
    clock += 1;
    EXPECT_TRUE(live_background_step(e));
    EXPECT_FALSE(cmd_is_waiting(e, "collab.serverInfo"));
}

}  // namespace
}  // namespace zelto
