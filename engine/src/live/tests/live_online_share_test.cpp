// Stopping and restarting the sharing of a file kept online, and managing a published file: each
// through the server, run twice with recorded answers.
#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <string_view>

#include "live/live_sessions.hpp"
#include "live/live_start.hpp"
#include "live/live_status.hpp"
#include "live/tests/live_test_support.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/prefs.hpp"
#include <vector>
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

// The spelling that the record and the publication use, without a key; a key is added where a test
// needs to tell the two apart.
const std::string kServer = "wss://s.example/";

// Sets up one live session, number 6, on the published file f1. What is known of that file sits in
// three places: the session's `published`, the session's `share` and the record in the prefs. Most
// checks here are about which of the three a command changes and which it leaves alone.
struct OnlineShare : LiveFixture {
    void SetUp() override {
        LiveFixture::SetUp();
        LiveSession s = record(6, tab(), tab(), live_status::Live{});
        s.server = kServer;
        s.file = "f1";
        LiveShare share;
        // The share's address carries the key and the record's doesn't, so a request shows by its
        // server which of the two it was built from.
        share.server = kServer + "?key=k";
        share.links = links("e1", "v1");
        s.share = share;
        // The owner token is left empty here, so a command that needs it has to look it up in the
        // record.
        s.published = PublishedFile{kServer, "f1", "Doc", "wss://s.example/f1?t=edit", "", std::nullopt, std::nullopt};
        engine_live(e).sessions[6] = std::move(s);
        OnlineFile f;
        f.server = kServer;
        f.file = "f1";
        f.name = "Doc";
        f.owner = "owner-token";
        f.edit = "wss://s.example/f1?t=edit";
        // The same link ids as in the session's share: stopping the sharing has to clear both
        // places.
        f.shared = OnlineShared{links("e1", "v1").edit, links("e1", "v1").view};
        engine_prefs(e).online_files = {f};
    }
    // Makes a pair whose addresses follow from the ids, so e2 and v2 give links that can't be
    // mistaken for the first pair.
    static SharedLinks links(const std::string& edit, const std::string& view) {
        return SharedLinks{SharedLink{edit, "wss://s.example/j/" + edit, std::nullopt},
                           SharedLink{view, "wss://s.example/j/" + view, std::nullopt}};
    }
    // Throws when session 6 is gone, so tests in which it ends look at `sessions.contains`
    // instead.
    LiveSession& session() { return engine_live(e).sessions.at(6); }
    // The newest request. It stays in `background` after it was answered, which is why tests can
    // read it once the result is there; a newest request of another kind throws.
    const server_request::Links& asked() const { return std::get<server_request::Links>(link->background.back().second); }
    // Runs the command deferred, answers its one request, and gives the rerun's result.
    CmdResult answered(const std::string& command, const Json& args, ServerResponse answer) {
        // An empty result means that the command is waiting for its server. One that finishes at
        // once fails here, since the newest request wouldn't be its own.
        EXPECT_FALSE(cmd_run_deferred(e, engine_current_tab_id(e), command, args)) << command << " did not wait";
        link->queue(0, net_event::Answer{link->background.back().first, std::move(answer)});
        // The step takes in the queued answer and runs the command a second time, now with the
        // answer at hand; the result is then collected below.
        live_background_step(e);
        auto out = live_take_deferred_results(e);
        EXPECT_EQ(out.size(), 1u);
        // With no result an error is returned, so the caller's own checks fail in the ordinary way
        // instead of reading from an empty list.
        return out.empty() ? CmdResult(std::unexpected(CmdError::message("no result"))) : out.front().result;
    }
};

// Stops and shares again on one session: the second half starts from the state the first one left,
// with no links in the share or the record.
TEST_F(OnlineShare, StopRevokesWhatOthersGotAndShareMakesNewLinksForTheSameFile) {
    // A `Links` answer that holds no pair is a success here, since a stop asks for no new links.
    const CmdResult stopped = answered("collab.stop", Json::object(), response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}});
    // Both links are revoked in a single request, by the ids in the share.
    EXPECT_EQ(asked().revoke, (std::vector<std::string>{"e1", "v1"}));
    EXPECT_FALSE(asked().make_links);
    EXPECT_EQ(asked().owner_token, "owner-token");  // the record's: the publication had none
    // The request goes to the address in the share, key included, not to the record's.
    EXPECT_EQ(asked().server, kServer + "?key=k");
    ASSERT_TRUE(stopped) << cmd_error_fmt(stopped.error());
    // `ended` is false because the session goes on; what stopped is the sharing.
    EXPECT_EQ(*stopped, (Json{{"ended", false}, {"shared", false}}));
    EXPECT_FALSE(session().share->links);
    EXPECT_FALSE(e.prefs().online_files[0].shared);
    EXPECT_EQ(e.notice(), "Sharing stopped: the codes and links it gave out are revoked, and the file stays on the server");
    EXPECT_TRUE(e.live_state().sessions.contains(6)) << "the user stays in the file";

    const auto fresh = links("e2", "v2");
    const CmdResult shared =
        answered("collab.share", Json::object(), response::Links{std::optional{std::pair{fresh.edit, *fresh.view}}});
    EXPECT_TRUE(asked().make_links);
    EXPECT_TRUE(asked().revoke.empty());
    ASSERT_TRUE(shared) << cmd_error_fmt(shared.error());
    // The new pair has to land in the session and in the record, or the list would offer other
    // links than the open file does.
    ASSERT_TRUE(session().share->links);
    EXPECT_EQ(session().share->links->edit.id, "e2");
    ASSERT_TRUE(e.prefs().online_files[0].shared);
    EXPECT_EQ(e.prefs().online_files[0].shared->edit.id, "e2");
    // Shared again: a second call only switches the code shown, without asking.
    const std::size_t asks = link->background.size();
    // The result is there at once, so nothing waits. Capitals are accepted for `access` in this
    // command, while `collab.manageFile` refuses them.
    ASSERT_TRUE(cmd_run_deferred(e, engine_current_tab_id(e), "collab.share", Json{{"access", "VIEW"}}));
    EXPECT_EQ(link->background.size(), asks);
    EXPECT_TRUE(session().share->view_access);
}

// The links must survive a stop that failed, in both places: they still let people in, and their
// ids are needed to try again.
TEST_F(OnlineShare, AFailedStopOrANoLinksAnswerChangesNothing) {
    const CmdResult refused = answered("collab.stop", Json::object(), response::Links{std::unexpected(NetError{NetErrorKind::refused, "owner token refused"})});
    EXPECT_EQ(refused.error(), CmdError::message("couldn't stop sharing (the others can still get in): owner token refused"));
    EXPECT_TRUE(session().share->links);
    EXPECT_TRUE(e.prefs().online_files[0].shared);
    EXPECT_EQ(e.notice(), std::nullopt);
    // An answer of an unrelated kind counts as a failure with a reason of its own, not as a stop
    // that went through.
    const CmdResult odd = answered("collab.stop", Json::object(), response::PluginDirectory{});
    EXPECT_EQ(odd.error(), CmdError::message("couldn't stop sharing (the others can still get in): the server answered something else"));

    // Clearing the session's links alone is enough to make `collab.share` ask the server, although
    // the record still has its pair.
    session().share->links.reset();
    // The same empty answer that means success for a stop is an error here, because a share has to
    // end up with links to give out.
    const CmdResult none =
        answered("collab.share", Json::object(), response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}});
    EXPECT_EQ(none.error(), CmdError::message("the server made no links"));
}

// With `local` set, a stop has nothing to revoke at a server. It ends the session instead, and the
// result has no `shared` field.
TEST_F(OnlineShare, StopOnAFileNotSharedOnlineLeavesItsSession) {
    session().share->local = true;
    EXPECT_EQ(*e.execute("collab.stop", Json::object()), (Json{{"ended", true}}));
    EXPECT_FALSE(e.live_state().sessions.contains(6));
    EXPECT_TRUE(link->background.empty());
}

// The arguments are checked one after another, so each call below supplies what the one before
// lacked and meets the next check.
TEST_F(OnlineShare, ManageFileChecksItsArgumentsBeforeAsking) {
    const auto refused = [&](const Json& args) { return e.execute("collab.manageFile", args).error().text; };
    EXPECT_EQ(refused(Json::object()), "`file` must be a string");
    EXPECT_EQ(refused(Json{{"file", "nope"}, {"action", "links"}}),
              "`server` is missing, and no online file with that id is recorded on this computer (`collab.files` lists them)");
    // A second record with the same file id on another server: the id alone no longer picks one,
    // and giving an owner token doesn't settle it either.
    OnlineFile twin = e.prefs().online_files[0];
    twin.server = "wss://other.example/";
    engine_prefs(e).online_files.push_back(twin);
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"owner", "o"}, {"action", "links"}}),
              "`server` is missing, and files on several servers have that id: say which with `server`");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}}), "`action` must be a string");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}, {"action", "burn"}}),
              "`action` must be links, createLink, revoke, code, share, unshare, rename or remove");
    // `access` is compared as written, so capitals are refused rather than turned into small
    // letters.
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}, {"action", "createLink"}, {"access", "EDIT"}}),
              "`access` must be \"edit\" or \"view\"");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}, {"action", "revoke"}}), "`link` must be a string");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}, {"action", "rename"}}), "`name` must be a string");
    // Every refusal above came before a request went out.
    EXPECT_TRUE(link->background.empty());
}

// One published file goes through five answers in a row. The record and the session change when
// the server says it is done; a refusal in between must leave both as they were.
TEST_F(OnlineShare, ManageFileAnswersAndKeepsTheRecordInLine) {
    // Wraps an answer as one that reached us: the request itself worked, even when the answer
    // inside is a refusal.
    const auto owner_answer = [](std::optional<manage::ServerAnswer> a) {
        return response::OwnerAction{std::pair{manage::HostInfo{}, std::move(a)}};
    };
    manage::LinkInfo l{"l1", "f1", Access::view, "for Bo", 1700};
    const CmdResult listed = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "links"}},
                                      owner_answer(manage::answer::Links{{l}}));
    const auto& req = std::get<server_request::OwnerAction>(link->background.back().second);
    EXPECT_EQ(req.server, kServer);
    EXPECT_EQ(req.owner_token, "owner-token");  // taken from the record
    ASSERT_TRUE(listed) << cmd_error_fmt(listed.error());
    // The link's file id is left out of the result, as the caller named the file.
    EXPECT_EQ(*listed, (Json{{"links", {Json{{"id", "l1"}, {"access", "view"}, {"label", "for Bo"}, {"created", 1700}}}}}));

    const CmdResult made = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "createLink"}},
                                    owner_answer(manage::answer::Link{manage::NewLink{l, "wss://s.example/j/l1"}}));
    const auto& create = std::get<manage::admin::CreateLink>(*std::get<server_request::OwnerAction>(link->background.back().second).action);
    // No `access` was given, and the link is made for viewing, the lesser right.
    EXPECT_EQ(create.access, Access::view);
    EXPECT_EQ(*made, (Json{{"id", "l1"}, {"access", "view"}, {"link", "wss://s.example/j/l1"}}));

    const CmdResult renamed = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "rename"}, {"name", " New\tname "}},
                                       owner_answer(manage::answer::Done{}));
    ASSERT_TRUE(renamed) << cmd_error_fmt(renamed.error());
    EXPECT_EQ(*renamed, (Json{{"done", true}}));
    // The record takes the cleaned name: the tab is dropped and the outer blanks are trimmed. The
    // server's answer carries no name, so this one comes from the arguments.
    EXPECT_EQ(e.prefs().online_files[0].name, "Newname");

    // The server answered and refused. Forgetting the file now would lose the owner token for a
    // file that still exists.
    const CmdResult kept = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "remove"}},
                                    owner_answer(manage::answer::Failed{"not yours"}));
    EXPECT_EQ(kept.error(), CmdError::message("not yours"));
    EXPECT_EQ(e.prefs().online_files.size(), 1u);
    EXPECT_TRUE(e.live_state().sessions.contains(6));

    // The same request answered with `Done` clears the record, ends the session and closes its
    // connection, in contrast to the refusal above.
    const CmdResult removed = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "remove"}},
                                       owner_answer(manage::answer::Done{}));
    EXPECT_EQ(*removed, (Json{{"done", true}}));
    EXPECT_TRUE(e.prefs().online_files.empty());
    EXPECT_FALSE(e.live_state().sessions.contains(6)) << "the session on the removed file ended";
    EXPECT_EQ(link->closed, (std::vector<std::uint64_t>{6}));
}

// A link revoked leaves what the popover and the list offer at once: the published links by the ids
// the publish answer gave, the share's links and the record's. A refused revoke, or one of another
// link, takes nothing out; the record's edit link, which the owner joins by, stays.
TEST_F(OnlineShare, ARevokedLinkLeavesThePublishedLinksTheShareAndTheRecord) {
    const auto done = response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>(manage::answer::Done{})}};
    const auto refused =
        response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>(manage::answer::Failed{"no"})}};
    // The published links get ids of their own, pe and pv, next to the share's e1 and v1, so each
    // revoke shows which place it reached.
    session().published->view = "wss://s.example/f1?t=view";
    session().published->edit_id = "pe";
    session().published->view_id = "pv";
    OnlineFile& f = engine_prefs(e).online_files[0];
    f.view = "wss://s.example/f1?t=view";
    f.edit_id = "pe";
    f.view_id = "pv";
    const auto revoke = [&](const char* id, const ServerResponse& answer) {
        return answered("collab.manageFile", Json{{"file", "f1"}, {"action", "revoke"}, {"link", id}}, answer);
    };
    // A refusal comes back as a failed command, and the view link is still offered.
    EXPECT_FALSE(revoke("pv", refused));
    EXPECT_EQ(session().published->view, "wss://s.example/f1?t=view");
    // The server did revoke something, so the command succeeds, but the id matches no link held
    // here.
    ASSERT_TRUE(revoke("other", done));
    EXPECT_EQ(session().published->view, "wss://s.example/f1?t=view");
    ASSERT_TRUE(session().share->links->view);

    ASSERT_TRUE(revoke("pv", done));
    EXPECT_EQ(session().published->view, "");
    EXPECT_EQ(session().published->edit, "wss://s.example/f1?t=edit");
    EXPECT_EQ(e.prefs().online_files[0].view, "");
    // The two places part here: the session stops offering the edit link, while the record keeps
    // it so that the owner can open the file again.
    ASSERT_TRUE(revoke("pe", done));
    EXPECT_EQ(session().published->edit, "");
    EXPECT_EQ(e.prefs().online_files[0].edit, "wss://s.example/f1?t=edit");

    // Set so that the view code is the one on show when its link is revoked; the share then has to
    // fall back to the edit code.
    session().share->view_access = true;
    ASSERT_TRUE(revoke("v1", done));
    ASSERT_TRUE(session().share->links);
    EXPECT_FALSE(session().share->links->view);
    EXPECT_FALSE(session().share->view_access) << "the view code went with its link";
    ASSERT_TRUE(e.prefs().online_files[0].shared);
    EXPECT_FALSE(e.prefs().online_files[0].shared->view);
    // With v1 gone already, e1 is the share's last link, so the whole set is cleared rather than
    // left holding an empty link.
    ASSERT_TRUE(revoke("e1", done));
    EXPECT_FALSE(session().share->links) << "nobody gets in by the share now";
    EXPECT_FALSE(e.prefs().online_files[0].shared);
}

// A join code past the expiry its server gave leaves the share and the record at the next step; one
// without an expiry (an older server's) stays, and the frame to look again in is the next expiry.
TEST_F(OnlineShare, AnExpiredCodeLeavesTheShareAndTheRecord) {
    // The clock reads this variable by reference, so assigning to it moves the engine's time.
    std::int64_t now = 1000;
    engine_set_unix_clock(e, [&] { return now; });
    // Four codes with different ends: both edit codes run out at 1060, the record's view code at
    // 1030, and the share's view code has no end.
    session().share->links->edit.code = "K7M2QX9TD";
    session().share->links->edit.code_expires = 1060;
    session().share->links->view->code = "V7M2QX9TD";
    OnlineFile& f = engine_prefs(e).online_files[0];
    f.shared->edit.code = "K7M2QX9TD";
    f.shared->edit.code_expires = 1060;
    f.shared->view->code = "V7M2QX9TD";
    f.shared->view->code_expires = 1030;
    ASSERT_TRUE(live_codes_expire_in(e, 1000));
    // The nearest end counts: 1030 - 1000 gives 30 seconds, ahead of the 60 for the edit codes.
    EXPECT_DOUBLE_EQ(*live_codes_expire_in(e, 1000), 30.0);
    // Nothing has run out yet, so the step reports no change.
    EXPECT_FALSE(live_background_step(e));
    EXPECT_TRUE(e.prefs().online_files[0].shared->view->code);
    // Exactly at its end a code counts as run out. The next one is then 1060 - 1030, again 30
    // seconds away.
    now = 1030;
    EXPECT_TRUE(live_background_step(e));
    EXPECT_FALSE(e.prefs().online_files[0].shared->view->code);
    EXPECT_EQ(e.prefs().online_files[0].shared->edit.code, "K7M2QX9TD");
    EXPECT_DOUBLE_EQ(*live_codes_expire_in(e, 1030), 30.0);
    now = 5000;
    EXPECT_TRUE(live_background_step(e));
    EXPECT_FALSE(session().share->links->edit.code);
    EXPECT_FALSE(e.prefs().online_files[0].shared->edit.code);
    EXPECT_EQ(e.prefs().online_files[0].shared->edit.code_expires, 1060u) << "kept: the code ran out";
    EXPECT_EQ(session().share->links->view->code, "V7M2QX9TD") << "no expiry given: kept";
    // The kept expiry of a code that is gone must not count, or there would be an end in the past
    // to wait for. The code that is left has none.
    EXPECT_EQ(live_codes_expire_in(e, 5000), std::nullopt);
    // The second step at the same time finds nothing more to drop, so a past expiry isn't reported
    // as a change again and again.
    EXPECT_FALSE(live_background_step(e));
}

TEST_F(OnlineShare, TheStatusObjectNeverShowsTheOwnerToken) {
    // The session gets a token that differs from the record's, so there are two that could show up
    // in the status.
    session().published->owner = "secret-owner-token";
    const Json status = *e.execute("collab.peers", Json::object());
    ASSERT_TRUE(status["published"].is_object());
    EXPECT_EQ(status["published"]["owner"], nullptr);
    EXPECT_EQ(status.dump().find("secret-owner-token"), std::string::npos);
    // The shorter text is the record's token and also the tail of the session's, so this search
    // covers both.
    EXPECT_EQ(status.dump().find("owner-token"), std::string::npos);
}

// The engine's loggers hear the owner's work with its server, refusals and a failed session included:
// neither the owner token nor the server's key reaches a line.
TEST_F(OnlineShare, TheLogNeverHoldsTheOwnerTokenOrTheServersKey) {
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    // Keeps each logger with the level it had, to be put back at the end.
    std::vector<std::pair<std::shared_ptr<spdlog::logger>, spdlog::level::level_enum>> heard;
    // Every logger of the engine's, at every level.
    for (const char* name : {"zelto_engine::live", "zelto_engine::invite_links", "zelto_engine::cmd", "zelto_engine::guard",
                             "zelto_engine::library_server", "zelto_engine::plugin_directory", "zelto_engine::plugins"}) {
        const auto l = named_logger(name);
        heard.emplace_back(l, l->level());
        l->sinks().push_back(sink);
        // At trace level no line is held back for its level, so a token in a debug message would
        // be caught too.
        l->set_level(spdlog::level::trace);
    }
    // Puts the loggers back when the test ends, also when an ASSERT leaves it early. The sink
    // writes to the local `log`, so a logger that kept it would write to a stream that no longer
    // exists. `unlisten` is declared last and is therefore destroyed first, while the stream and
    // the list are still there.
    struct Unlisten {
        decltype(heard)& loggers;
        std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink;
        ~Unlisten() {
            for (auto& [l, level] : loggers) {
                // Takes out the test's own sink and leaves the others a logger had.
                std::erase(l->sinks(), sink);
                l->set_level(level);
            }
        }
    } unlisten{heard, sink};

    const auto owner_refused = [](std::string why) {
        return response::OwnerAction{std::unexpected(NetError{NetErrorKind::refused, std::move(why)})};
    };
    // Three ways for the owner's work to fail: the request is refused, the server answers with a
    // refusal, and the connection is lost.
    EXPECT_FALSE(answered("collab.manageFile", Json{{"file", "f1"}, {"action", "links"}}, owner_refused("owner token refused")));
    EXPECT_FALSE(answered("collab.manageFile", Json{{"file", "f1"}, {"action", "remove"}},
                          response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{
                                                                                  manage::answer::Failed{"not yours"}}}}));
    EXPECT_FALSE(answered("collab.stop", Json::object(), response::Links{std::unexpected(NetError{NetErrorKind::connection, "server gone"})}));
    // This publication carries the owner token itself, so the engine handles it while the log is
    // being listened to.
    link->queue(6, net_event::Published{PublishedFile{kServer, "f1", "Doc", "wss://s.example/f1?t=edit", "",
                                                      std::string("owner-token"), std::nullopt}});
    live_background_step(e);
    ASSERT_TRUE(e.execute("collab.peers", Json::object()));
    ASSERT_TRUE(e.execute("collab.files", Json::object()));
    link->queue(6, net_event::Status{status::Failed{"the server closed the file"}});
    live_background_step(e);

    const std::string text = log.str();
    // Shows that the sink was heard at all; on an empty log the two searches below would pass
    // without proving anything.
    EXPECT_NE(text.find("the server closed the file"), std::string::npos) << "the failure was logged:\n" << text;
    EXPECT_EQ(text.find("owner-token"), std::string::npos) << text;
    EXPECT_EQ(text.find("key=k"), std::string::npos) << text;
}

TEST_F(OnlineShare, AStopAnsweredAfterTheUserOpenedAnotherTabStillStopsTheFirstFile) {
    // No result yet: the stop is waiting for its answer, and the tab it was started on goes with
    // it.
    ASSERT_FALSE(cmd_run_deferred(e, engine_current_tab_id(e), "collab.stop", Json::object()));
    // Noted now, so that the answer goes to this request whatever happens before it arrives.
    const std::uint64_t number = link->background.back().first;
    ASSERT_TRUE(e.execute("file.new", Json::object()));
    // The new tab is in front when the answer comes. The rerun has to work on the first tab
    // without bringing it forward.
    const std::size_t front = engine_current_index(e);
    link->queue(0, net_event::Answer{number, response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}}});
    live_background_step(e);
    const auto out = live_take_deferred_results(e);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(out[0].result) << cmd_error_fmt(out[0].result.error());
    EXPECT_EQ(*out[0].result, (Json{{"ended", false}, {"shared", false}}));
    EXPECT_FALSE(session().share->links) << "the rerun ran on the file it was started on";
    EXPECT_EQ(engine_current_index(e), front);
}

TEST_F(OnlineShare, ShareAndUnshareFromTheListAskOnlyWhenTheRecordCannotAnswer) {
    // The owner token given here differs from the record's, and the request below carries this
    // one: an argument goes before what is recorded.
    const Json file{{"file", "f1"}, {"server", kServer}, {"owner", "o"}};
    // Works on a copy, so the shared arguments stay without an action and each call adds its own.
    const auto with = [&](std::string action) {
        Json a = file;
        a["action"] = std::move(action);
        return a;
    };
    // Shared already: the record answers.
    const CmdResult again = e.execute("collab.manageFile", with("share"));
    ASSERT_TRUE(again) << cmd_error_fmt(again.error());
    EXPECT_EQ((*again)["shared"], true);
    EXPECT_EQ((*again)["editLink"], "wss://s.example/j/e1");
    EXPECT_TRUE(link->background.empty());

    const CmdResult off = answered("collab.manageFile", with("unshare"),
                                   response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}});
    EXPECT_EQ(asked().revoke, (std::vector<std::string>{"e1", "v1"}));
    EXPECT_EQ(asked().owner_token, "o");
    ASSERT_TRUE(off) << cmd_error_fmt(off.error());
    // The result keeps the same fields as for a shared file, with null in each, so a caller
    // needn't check whether they exist.
    EXPECT_EQ(*off, (Json{{"shared", false}, {"code", nullptr}, {"viewCode", nullptr}, {"editLink", nullptr}, {"viewLink", nullptr}}));
    EXPECT_FALSE(e.prefs().online_files[0].shared);
    EXPECT_FALSE(session().share->links) << "the open session on that file follows its record";
    // Not shared: unsharing again doesn't ask.
    const std::size_t asks = link->background.size();
    EXPECT_EQ((*e.execute("collab.manageFile", with("unshare")))["shared"], false);
    EXPECT_EQ(link->background.size(), asks);

    // The unsharing left no links in the record, so this time the share has to ask. An answer
    // without a pair is an error and leaves the file unshared, which is why the next call asks
    // again.
    const CmdResult none = answered("collab.manageFile", with("share"),
                                    response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}});
    EXPECT_EQ(none.error(), CmdError::message("the server made no links"));
    const auto fresh = links("e3", "v3");
    const CmdResult on = answered("collab.manageFile", with("share"), response::Links{std::optional{std::pair{fresh.edit, *fresh.view}}});
    ASSERT_TRUE(on) << cmd_error_fmt(on.error());
    EXPECT_EQ((*on)["viewLink"], "wss://s.example/j/v3");
    EXPECT_EQ(e.prefs().online_files[0].shared->edit.id, "e3");

    // Without the record nobody here knows which link ids to revoke, so the command is refused and
    // points to the way by id.
    engine_prefs(e).online_files.clear();
    EXPECT_EQ(e.execute("collab.manageFile", with("unshare")).error().text,
              "the links others got aren't recorded on this computer: revoke them by id (action: links, then revoke)");
}

// Has no session or record of its own, unlike the fixture above, so the test decides what exists
// before the file is published.
struct Publishing : LiveFixture {};

TEST_F(Publishing, AFileIsRecordedFirstWithItsOwnerTokenOrPublishedWithTheKeyWithoutOne) {
    // A fixed time, so that the record's `created` can be compared exactly.
    engine_set_unix_clock(e, [] { return std::int64_t{1'700'000'000}; });
    LiveSession s = record(3, tab(), tab(), live_status::Connecting{});
    // The session's address holds the key. The checks below follow where it may go: into requests,
    // but not into the record or the list.
    s.server = "wss://s.example/?key=secret";
    engine_live(e).sessions[3] = std::move(s);
    OnlineFile old;
    // The capital in the host and the lacking slash differ from what the publication brings; it
    // must still count as the same file and replace this record.
    old.server = "wss://S.example";
    old.file = "f9";
    old.name = "Old";
    old.owner = "t";
    old.edit = "wss://s.example/e";
    OnlineFile other = old;
    other.file = "f2";
    // The record to be replaced stands second, so that its move to the front can be seen.
    engine_prefs(e).online_files = {other, old};
    // Plays the server's report for session 3, with a name that needs cleaning and a view link
    // that isn't one.
    const auto publish = [&](std::optional<std::string> owner, std::string file) {
        link->queue(3, net_event::Published{PublishedFile{"wss://s.example/", std::move(file), " New\tname ", "wss://s.example/j/e",
                                                          "not a link", std::move(owner), std::nullopt}});
        live_background_step(e);
    };
    publish(std::string("owner-token"), "f9");
    // Still two: the publication took the place of the old f9 instead of adding a third, and f2
    // moved back by one.
    ASSERT_EQ(e.prefs().online_files.size(), 2u);
    const OnlineFile& f = e.prefs().online_files[0];
    EXPECT_EQ(f.server, "wss://s.example/") << "the key never reaches the record";
    EXPECT_EQ(f.file, "f9");
    EXPECT_EQ(f.name, "Newname");
    EXPECT_EQ(f.owner, "owner-token");
    EXPECT_EQ(f.view, "") << "a view link that isn't one is emptied";
    EXPECT_EQ(f.created, 1'700'000'000u);
    EXPECT_EQ(e.prefs().online_files[1].file, "f2");
    // A bad file id is no record.
    publish(std::string("owner-token"), "bad id");
    EXPECT_EQ(e.prefs().online_files.size(), 2u);
    // With the key there is no owner token: the file is kept for its links, the address without the key.
    publish(std::nullopt, "f7");
    ASSERT_EQ(e.prefs().online_files.size(), 3u);
    // Looked up afresh, since the record put in front has shifted the others and the earlier
    // reference no longer stands for f9.
    const OnlineFile& keyed = e.prefs().online_files[0];
    EXPECT_EQ(keyed.file, "f7");
    EXPECT_EQ(keyed.server, "wss://s.example/");
    EXPECT_EQ(keyed.owner, "");
    EXPECT_EQ(keyed.edit, "wss://s.example/j/e");
    // A copy, because the check cleans the record it is given.
    OnlineFile stored = keyed;
    EXPECT_TRUE(online_file_sanitize(stored)) << "a record without an owner token would be dropped when read back";
    const CmdResult listed = e.execute("collab.files", Json::object());
    ASSERT_TRUE(listed);
    EXPECT_EQ((*listed)["files"][0]["file"], "f7");
    EXPECT_EQ((*listed)["files"][0]["hasOwnerToken"], false);
    EXPECT_EQ(listed->dump().find("secret"), std::string::npos);
    // While its session is open the file is managed with the key that session went up with.
    const std::size_t asked = link->asked.size();
    const auto code_answer = [](std::string code) {
        return response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{manage::answer::Code{std::move(code)}}}};
    };
    link->answers.push_back(code_answer("k7m-2qx-9td"));
    const CmdResult coded = e.execute("collab.manageFile", Json{{"file", "f7"}, {"action", "code"}, {"link", "l1"}});
    ASSERT_TRUE(coded) << cmd_error_fmt(coded.error());
    // The code is brought to one form: small letters become capitals and the dashes go.
    EXPECT_EQ(*coded, (Json{{"code", "K7M2QX9TD"}}));
    ASSERT_EQ(link->asked.size(), asked + 1);
    const auto* keyed_call = std::get_if<server_request::OwnerAction>(&link->asked.back());
    ASSERT_NE(keyed_call, nullptr);
    // The key stands in for the owner token, which is sent empty.
    EXPECT_EQ(keyed_call->server, "wss://s.example/?key=secret");
    EXPECT_EQ(keyed_call->owner_token, "");
    ASSERT_TRUE(keyed_call->action);
    EXPECT_EQ(std::get<manage::admin::JoinCode>(*keyed_call->action).link, "l1");
    // A code that isn't one is no answer.
    link->answers.push_back(code_answer("not a code!"));
    EXPECT_FALSE(e.execute("collab.manageFile", Json{{"file", "f7"}, {"action", "code"}, {"link", "l1"}}));
    // Once it is gone, managing needs the owner token, which this computer doesn't have: refused before any
    // server is asked.
    engine_live(e).sessions.erase(3);
    const CmdResult managed = e.execute("collab.manageFile", Json{{"file", "f7"}, {"action", "links"}});
    ASSERT_FALSE(managed);
    EXPECT_NE(managed.error().text.find("published with the server's key"), std::string::npos) << managed.error().text;
    // The two code requests are the ones counted; the refused call added none.
    EXPECT_EQ(link->asked.size(), asked + 2);
}

// The list shows that a token exists and that the file is shared, but gives out neither the token
// nor a link by which someone could get in.
TEST_F(OnlineShare, TheListNeverHoldsTheOwnerTokenOrTheFilesOwnLinks) {
    const CmdResult listed = e.execute("collab.files", Json::object());
    ASSERT_TRUE(listed) << cmd_error_fmt(listed.error());
    ASSERT_EQ((*listed)["files"].size(), 1u);
    const Json& f = (*listed)["files"][0];
    EXPECT_EQ(f["host"], "s.example");
    EXPECT_EQ(f["file"], "f1");
    EXPECT_EQ(f["shared"], true);
    EXPECT_EQ(f["session"], 6);
    EXPECT_EQ(f["document"], 0);
    EXPECT_EQ(f["state"], "unknown");
    EXPECT_EQ(f["hasOwnerToken"], true);
    EXPECT_EQ((*listed)["max"], 200);
    const std::string text = listed->dump();
    // One of each kind: the owner token, the file's own edit link and the share's edit link.
    for (const char* secret : {"owner-token", "wss://s.example/f1?t=edit", "wss://s.example/j/e1"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(e.execute("collab.files", Json{{"refresh", nullptr}}).error().text, "`refresh` must be true or false");
}

TEST_F(OnlineShare, OpeningAFileOpenAlreadyBringsItForwardAndForgettingAsksNobody) {
    // Puts another tab in front, so that bringing the file forward again is a change that can be
    // seen.
    ASSERT_TRUE(e.execute("file.new", Json::object()));
    const CmdResult again = e.execute("collab.openFile", Json{{"file", "f1"}});
    ASSERT_TRUE(again) << cmd_error_fmt(again.error());
    EXPECT_EQ(*again, (Json{{"session", 6}, {"status", "live"}, {"document", 0}, {"alreadyOpen", true},
                            {"file", "f1"}, {"server", kServer}, {"name", "Doc"}}));
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(e.execute("collab.openFile", Json{{"file", "nope"}}).error().text,
              "no online file with that id is recorded on this computer (`collab.files` lists them)");

    // With the session gone the file has to be joined anew, so the second half takes the other
    // path.
    engine_live(e).sessions.erase(6);
    engine_set_unix_clock(e, [] { return std::int64_t{1'800'000'000}; });
    OnlineFile second = e.prefs().online_files[0];
    second.file = "f2";
    // The other file goes in front, so opening f1 has to move it to the first place.
    engine_prefs(e).online_files.insert(engine_prefs(e).online_files.begin(), second);
    // The server is spelled with capitals in the scheme, the default port and no closing slash,
    // and still finds the record.
    const CmdResult opened = e.execute("collab.openFile", Json{{"file", "f1"}, {"server", "WSS://s.example:443"}});
    ASSERT_TRUE(opened) << cmd_error_fmt(opened.error());
    EXPECT_EQ((*opened)["status"], "connecting");
    EXPECT_EQ((*opened)["alreadyOpen"], false);
    const std::uint64_t id = (*opened)["session"].get<std::uint64_t>();
    // The owner joins by the record's own edit link, not by a link handed out to others.
    EXPECT_EQ(link->joined.at(id), "wss://s.example/f1?t=edit");
    const LiveSession& s = e.live_state().sessions.at(id);
    ASSERT_TRUE(s.published);
    EXPECT_FALSE(s.published->owner) << "the owner token stays in the record";
    // The new session takes its share links from the record, so the sharing can be stopped from it
    // without asking for the links first.
    ASSERT_TRUE(s.share && s.share->links);
    EXPECT_EQ(s.share->links->edit.id, "e1");
    EXPECT_EQ(e.prefs().online_files[0].file, "f1") << "the opened file comes first";
    EXPECT_EQ(e.prefs().online_files[0].opened, 1'800'000'000u);

    const std::size_t asks = link->background.size();
    const CmdResult forgot = e.execute("collab.forgetFile", Json{{"file", "f2"}});
    ASSERT_TRUE(forgot) << cmd_error_fmt(forgot.error());
    // `onServer` is true because forgetting clears the local record and nothing else; no request
    // goes out to remove the file.
    EXPECT_EQ(*forgot, (Json{{"forgotten", true}, {"file", "f2"}, {"server", kServer}, {"onServer", true}}));
    EXPECT_EQ(e.prefs().online_files.size(), 1u);
    EXPECT_EQ(link->background.size(), asks);
    EXPECT_TRUE(e.live_state().sessions.contains(id)) << "no session is touched";
}

}  // namespace
}  // namespace zelto
