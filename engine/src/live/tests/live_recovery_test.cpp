// Recovering the unsent changes of an online file after a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "live/live_recovery.hpp"
#include "live/live_step.hpp"
#include "live/tests/live_shared_file.hpp"
#include "live/tests/live_test_support.hpp"
#include "engine_test_support.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/recovery_copy.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using test::guest;
using test::LiveFixture;
using test::record;
using test::SharedFile;

struct Recovering : LiveFixture {
    SharedFile file;
    void SetUp() override {
        LiveFixture::SetUp();
        engine_prefs(e).online_files = {test::online_file("wss://s.example/", "f1", "Shared")};
    }
    static Json note(std::uint64_t seq = 0, std::uint64_t client = 2) {
        return Json{{"path", "copy.zelto"}, {"file", "f1"}, {"session", 7}, {"client", client}, {"seq", seq}};
    }
    // The copy: the shared file with a rectangle this client drew, unsent when the app went down.
    Document copy_with_own_layer(std::uint32_t client = 2) {
        Document d = file.doc;
        doc_set_id_space(d, client);
        own = test::add_rect(d, 50, 50, 5, 5);
        return d;
    }
    CmdResult recover(const Json& args, Document copy) {
        return live_recover_file(CmdCtx(e, e.active_tab()), args, [&](const std::string& path) -> std::expected<DocTab, CmdError> {
            EXPECT_EQ(path, "copy.zelto");
            return engine_tab_new(std::move(copy), std::nullopt, *e.context().services());
        });
    }
    // The rejoin is welcomed with the whole file.
    void arrive(std::uint64_t id, Access access = Access::edit) {
        link->queue(id, net_event::Joined{guest(2), {}});
        link->queue(id, net_event::Server{file.snapshot(2, access)});
        live_background_step(e);
    }
    NodeId own = 0;
};

TEST_F(Recovering, ACopyOfOnlyOwnUnsentWorkGoesInAsOneEditOfTheFileThatCameBack) {
    const CmdResult started = recover(note(), copy_with_own_layer());
    ASSERT_TRUE(started) << cmd_error_fmt(started.error());
    const std::uint64_t id = (*started)["session"].get<std::uint64_t>();
    EXPECT_EQ(*started, (Json{{"session", id}, {"status", "connecting"}}));
    EXPECT_EQ(link->joined.at(id), "wss://s.example/f1?t=edit") << "rejoined as the owner";
    EXPECT_EQ(live_recovery_sessions(e), (std::vector<std::uint64_t>{id}));
    live_sync_now(e);
    EXPECT_EQ(live_recovery_sessions(e), (std::vector<std::uint64_t>{id})) << "waits for the file";

    arrive(id);
    EXPECT_TRUE(live_recovery_sessions(e).empty());
    ASSERT_EQ(e.tabs().size(), 2u) << "no second copy opens";
    const LiveSession& s = e.live_state().sessions.at(id);
    const DocTab& shown = *e.tab_by_id(*s.tab);
    ASSERT_NE(doc_node(*shown.document, own), nullptr);
    EXPECT_EQ(s.synced_document, shown.document) << "sent";
    const auto batches = std::ranges::count_if(
        link->sent, [](const auto& m) { return std::holds_alternative<ClientChanges>(m.message); });
    EXPECT_EQ(batches, 1);
    EXPECT_EQ(s.replica->undo_steps.size(), 1u) << "one step in the session's history";
    EXPECT_EQ(e.notice(), "Recovered your changes to Shared that hadn't reached the server");

    // The note for the next crash names this place in the file.
    const auto n = live_online_recovery_note(e, shown.id);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->server, "wss://s.example/");
    EXPECT_EQ(n->file, "f1");
    EXPECT_EQ(n->session, 7u);
    EXPECT_EQ(n->client, 2u);
    EXPECT_EQ(n->batch, 1u) << "the recovered changes' batch, on its way";
    EXPECT_FALSE(live_online_recovery_note(e, e.tabs()[0].id)) << "a tab that is no online file";
    // Made into a batch at once, an edit is named by it; one the session hasn't made into a batch yet
    // (sending held) leaves the note unable to say the server has all the copy has.
    ASSERT_TRUE(run("node.set", Json{{"id", own}, {"name", "Sent"}}));
    EXPECT_EQ(live_online_recovery_note(e, shown.id)->batch, 2u);
    engine_live(e).sessions.at(id).hold = 1;
    ASSERT_TRUE(run("node.set", Json{{"id", own}, {"name", "Not sent yet"}}));
    const auto unsent = live_online_recovery_note(e, e.live_state().sessions.at(id).tab.value_or(0));
    ASSERT_TRUE(unsent);
    EXPECT_EQ(unsent->batch, std::nullopt);
}

// A copy whose every batch the server took (the note's batch, against the welcome's last processed
// one) holds nothing the file lacks, however the file went on since: it isn't opened. One whose last
// batch never arrived, unsent deletions and all, still is, and so is one whose note names no batch.
TEST_F(Recovering, ACopyWhoseBatchesTheServerTookIsNotOffered) {
    struct Case {
        const char* what;
        std::optional<std::uint64_t> batch;
        bool deletes;  // the copy took the host's rectangle out
        bool offered;
    };
    const Case cases[] = {
        {"every batch taken", 4, false, false},
        {"every batch taken, a deletion among them", 4, true, false},
        {"the last batch never arrived", 5, false, true},
        {"an unsent deletion", 5, true, true},
        {"no batch named", std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_drop_tabs(e, 1);
        engine_show_tab(e, 0);
        engine_live(e).sessions.clear();
        Document copy = copy_with_own_layer();
        if (c.deletes) {
            ASSERT_TRUE(doc_remove_node(copy, file.rect));
        }
        Json args = note(3);
        if (c.batch) args["batch"] = *c.batch;
        const CmdResult started = recover(args, std::move(copy));
        ASSERT_TRUE(started) << cmd_error_fmt(started.error());
        const std::uint64_t id = (*started)["session"].get<std::uint64_t>();
        Welcome w = std::get<Welcome>(file.snapshot(2));
        w.processed.last_batch = 4;
        link->queue(id, net_event::Joined{guest(2), {}});
        link->queue(id, net_event::Server{std::move(w)});
        live_background_step(e);
        EXPECT_TRUE(live_recovery_sessions(e).empty());
        EXPECT_EQ(e.tabs().size(), c.offered ? 3u : 2u);
        EXPECT_EQ(engine_current_index(e), 1u) << "the file in front";
        EXPECT_EQ(doc_node(*e.tabs()[1].document, own), nullptr) << "the file is left as the server has it";
    }
}

// The tab that published a file is that online file's: the note beside its recovery copy names it, so
// the next run rejoins it rather than showing a detached copy. So too for a file published with the
// server's key, which has no owner token.
TEST_F(Recovering, APublishersTabNamesItsOnlineFileForTheNextRun) {
    for (const std::optional<std::string>& owner : {std::optional<std::string>("owner-token"), std::optional<std::string>()}) {
        SCOPED_TRACE(owner ? "with an owner token" : "with the server's key");
        engine_prefs(e).online_files.clear();
        engine_live(e).sessions.clear();
        engine_live(e).recoveries.clear();
        // As `collab.publish` leaves it: the open tab's session with the server's address.
        const std::uint64_t id = owner ? 100 : 101;
        LiveSession publishing = record(id, tab(), tab(), live_status::Connecting{});
        publishing.server = "wss://s.example/?key=k";
        engine_live(e).sessions[id] = std::move(publishing);
        link->queue(id, net_event::Published{PublishedFile{"wss://s.example/", "f1", "Shared", "wss://s.example/f1?t=edit",
                                                           "", owner, std::nullopt}});
        arrive(id);
        const LiveSession& s = e.live_state().sessions.at(id);
        ASSERT_TRUE(s.tab && s.replica);
        const auto n = live_online_recovery_note(e, *s.tab);
        ASSERT_TRUE(n) << "the publisher's tab names its file";
        EXPECT_EQ(n->server, "wss://s.example/");
        EXPECT_EQ(n->file, "f1");
        EXPECT_EQ(n->client, 2u);
        EXPECT_EQ(n->link, "") << "its online-file record has the way in";
        // The next run finds the file among the online files and rejoins it.
        engine_live(e).sessions.clear();
        Json args = note();
        args["server"] = n->server;
        const CmdResult started = recover(args, copy_with_own_layer());
        ASSERT_TRUE(started) << cmd_error_fmt(started.error());
        EXPECT_EQ(link->joined.at((*started)["session"].get<std::uint64_t>()), "wss://s.example/f1?t=edit");
    }
}

// A session with no online-file record (another app hosts it, or a server's join code led to it): the
// note beside the guest's copy names the invite with the file and token the welcome named, and recovering
// from that note joins that invite again as the same member, the copy's unsent work going in as one edit.
TEST_F(Recovering, AGuestsTabWithoutAnOnlineFileNamesItsInviteAndRejoinsIt) {
    struct Case {
        const char* how;
        std::string joined;   // what the tab joined by
        std::string welcome;  // the invite the welcome names
    };
    const std::string invite = "zelto://join?host=127.0.0.1:4000&file=f1&token=local-0123456789abcdef";
    const std::string resolved = "zelto://join?server=wss://s.example/team/&file=f1&token=share-0123456789abcdef";
    for (const Case& c : {Case{"an invite of another app's session", invite, invite},
                          Case{"a server's join code", "zelto://join?server=wss://s.example/team/&code=ABCDE1234", resolved}}) {
        SCOPED_TRACE(c.how);
        engine_prefs(e).online_files.clear();
        engine_live(e).sessions.clear();
        engine_live(e).recoveries.clear();
        engine_drop_tabs(e, 1);
        engine_show_tab(e, 0);
        SessionInfo welcomed = guest(2);
        welcomed.link = c.welcome;
        const auto arrive_as = [&](std::uint64_t id) {
            link->queue(id, net_event::Joined{welcomed, {}});
            link->queue(id, net_event::Server{file.snapshot(2, Access::edit)});
            live_background_step(e);
        };
        const CmdResult joined = e.execute("collab.join", Json{{"link", c.joined}});
        ASSERT_TRUE(joined) << cmd_error_fmt(joined.error());
        const std::uint64_t first = (*joined)["session"].get<std::uint64_t>();
        arrive_as(first);
        const LiveSession& s = e.live_state().sessions.at(first);
        ASSERT_TRUE(s.tab && s.replica);
        const auto n = live_online_recovery_note(e, *s.tab);
        ASSERT_TRUE(n) << "the guest's tab names its session";
        EXPECT_EQ(n->link, c.welcome);
        EXPECT_EQ(n->file, "f1");
        EXPECT_EQ(n->session, 7u);
        EXPECT_EQ(n->client, 2u);
        Json args = note();
        args["link"] = n->link;
        EXPECT_EQ(e.execute("collab.recoverFile", args).error(),
                  CmdError::invalid_params("collab.recoverFile", "this file is open already"));

        // The next run: the copy's note joins the invite again.
        engine_drop_tabs(e, 1);
        engine_show_tab(e, 0);
        engine_live(e).sessions.clear();
        const CmdResult started = recover(args, copy_with_own_layer());
        ASSERT_TRUE(started) << cmd_error_fmt(started.error());
        const std::uint64_t id = (*started)["session"].get<std::uint64_t>();
        EXPECT_EQ(link->joined.at(id), c.welcome);
        EXPECT_EQ(link->resumes.at(id).client_id, 2u) << "as the member it was";
        EXPECT_EQ(link->resumes.at(id).session, 7u);
        arrive_as(id);
        EXPECT_TRUE(live_recovery_sessions(e).empty());
        const DocTab& shown = *e.tab_by_id(*e.live_state().sessions.at(id).tab);
        EXPECT_NE(doc_node(*shown.document, own), nullptr);
        EXPECT_EQ(e.notice(), "Recovered your changes to Shared that hadn't reached the server");
    }
}

// Edits made while the server was away, in an app that then went down: its recovery copy and the
// note beside it bring them back in the next run, and they go out once the file arrives.
TEST_F(Recovering, EditsThatWaitedWhileOfflineSurviveARestartThroughTheRecoveryCopy) {
    ASSERT_TRUE(run("collab.openFile", Json{{"file", "f1"}}));
    const std::uint64_t first = e.live_state().last_session_id;
    arrive(first);
    link->queue(first, net_event::Status{status::Reconnecting{1}});
    live_background_step(e);
    const CmdResult made = run("node.create", Json{{"type", "rectangle"}, {"x", 60}, {"y", 60}, {"width", 4},
                                                   {"height", 4}, {"name", "Offline"}});
    ASSERT_TRUE(made) << cmd_error_fmt(made.error());
    const NodeId offline = (*made)["id"].get<NodeId>();
    ASSERT_TRUE(run("node.set", Json{{"id", offline}, {"name", "Offline, renamed"}}));
    ASSERT_FALSE(e.live_state().sessions.at(first).replica->pending.empty()) << "the edits wait for the server";

    // What the program's recovery writes for the tab: the copy and its note.
    const DocTab& shown = e.tabs()[engine_current_index(e)];
    const auto note_of = live_online_recovery_note(e, shown.id);
    ASSERT_TRUE(note_of) << "an offline session still names its place in the file";
    EXPECT_EQ(note_of->secret, "secret of client 2") << "and the proof that the place is its own";
    const auto copy = engine_recovery_copy(e, shown);
    ASSERT_TRUE(copy);
    auto bytes = file_save_native(*copy->document, std::nullopt, copy->versions, copy->branches);
    ASSERT_TRUE(bytes);
    test::TempDir dir("zelto-live-restart");
    const std::string path = (dir.path / "copy.zelto").string();
    ASSERT_TRUE(file_write_atomic(path, *bytes));

    // The next run: another engine with the same record and, as at the program's start, no document
    // open; the command reads the copy from disk.
    Engine next;
    ASSERT_EQ(next.active_tab(), nullptr);
    auto next_link = std::make_shared<test::FakeNetworkLink>();
    next.set_live_link(next_link);
    engine_prefs(next).online_files = {test::online_file("wss://s.example/", "f1", "Shared")};
    const CmdResult started = next.execute(
        "collab.recoverFile", Json{{"path", path}, {"file", note_of->file}, {"server", note_of->server},
                                   {"session", note_of->session}, {"client", note_of->client}, {"seq", note_of->seq},
                                   {"secret", note_of->secret}});
    ASSERT_TRUE(started) << cmd_error_fmt(started.error());
    const std::uint64_t id = (*started)["session"].get<std::uint64_t>();
    ASSERT_TRUE(next_link->resumes.contains(id));
    EXPECT_EQ(next_link->resumes.at(id).client_id, 2U);
    EXPECT_EQ(next_link->resumes.at(id).secret, note_of->secret) << "the rejoin proves the place is its own";
    EXPECT_EQ(engine_command_log(next).back().args->at("secret"), "…") << "the log never holds it";
    next_link->queue(id, net_event::Joined{guest(2), {}});
    next_link->queue(id, net_event::Server{file.snapshot(2)});
    live_background_step(next);
    live_sync_now(next);
    EXPECT_EQ(next.notice(), "Recovered your changes to Shared that hadn't reached the server");
    std::vector<ChangeOp> sent;
    for (const auto& m : next_link->sent)
        if (const auto* c = std::get_if<ClientChanges>(&m.message)) sent.insert(sent.end(), c->changes.begin(), c->changes.end());
    EXPECT_TRUE(std::ranges::any_of(sent, [&](const ChangeOp& c) {
        const auto* create = std::get_if<ChangeCreate>(&c);
        return create && create->id == offline;
    })) << "the layer made offline went out";
    const LiveSession& s = next.live_state().sessions.at(id);
    ASSERT_TRUE(s.tab);
    const Node* back = doc_node(*next.tab_by_id(*s.tab)->document, offline);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "Offline, renamed");
}

TEST_F(Recovering, ACopyTheServerMovedPastOpensBesideTheFile) {
    struct Case {
        const char* what;
        Json note;
        bool host_layer;
        Access access;
    };
    const Case cases[] = {
        {"the server went on past the copy", note(3), false, Access::edit},
        {"the copy changed someone else's layer", note(), true, Access::edit},
        {"the file came back view-only", note(), false, Access::view},
        {"another client's place", note(0, 5), false, Access::edit},
    };
    for (const Case& c : cases) {
        engine_drop_tabs(e, 1);
        engine_show_tab(e, 0);
        engine_live(e).sessions.clear();
        Document copy = copy_with_own_layer();
        if (c.host_layer) doc_node_mut_opt(copy, file.rect)->name = "Mine";
        const CmdResult started = recover(c.note, std::move(copy));
        ASSERT_TRUE(started) << c.what << ": " << cmd_error_fmt(started.error());
        arrive((*started)["session"].get<std::uint64_t>(), c.access);
        ASSERT_EQ(e.tabs().size(), 3u) << c.what;
        EXPECT_EQ(engine_current_index(e), 1u) << c.what << ": the file stays in front";
        EXPECT_EQ(e.tabs()[2].document->name, "Shared (recovered copy)") << c.what;
        EXPECT_NE(doc_node(*e.tabs()[2].document, own), nullptr) << c.what;
        EXPECT_EQ(doc_node(*e.tabs()[1].document, own), nullptr) << c.what << ": the file is left as the server has it";
        EXPECT_EQ(e.notice(), "Shared changed on the server before your last changes reached it: they are open beside it "
                            "as \u201cShared (recovered copy)\u201d")
            << c.what;
        EXPECT_FALSE(std::ranges::any_of(link->sent, [](const auto& m) { return std::holds_alternative<ClientChanges>(m.message); }))
            << c.what;
    }
}

TEST_F(Recovering, NothingNewIsDroppedQuietlyAndAFileThatCannotBeJoinedOpensTheCopyAlone) {
    const CmdResult same = recover(note(), file.doc);
    ASSERT_TRUE(same);
    arrive((*same)["session"].get<std::uint64_t>());
    EXPECT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(e.notice(), "Joined Shared") << "no word about a copy that held nothing new";

    engine_drop_tabs(e, 1);
    engine_show_tab(e, 0);
    engine_live(e).sessions.clear();
    const CmdResult lost = recover(note(), copy_with_own_layer());
    ASSERT_TRUE(lost);
    const std::uint64_t id = (*lost)["session"].get<std::uint64_t>();
    link->queue(id, net_event::Status{status::Failed{"the file is gone"}});
    live_background_step(e);
    ASSERT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(engine_current_index(e), 1u) << "the copy comes to the front";
    EXPECT_NE(doc_node(*e.tabs()[1].document, own), nullptr);
    EXPECT_EQ(e.notice(), "Shared couldn't be opened from its server: your recovered copy is open, with its unsaved changes");
    EXPECT_TRUE(live_recovery_sessions(e).empty());
}

TEST_F(Recovering, ArgumentsAreCheckedInOrderBeforeTheCopyIsRead) {
    const auto with = [](std::initializer_list<std::pair<const char*, Json>> changes) {
        Json a = note();
        for (const auto& [k, v] : changes) {
            if (v.is_null()) a.erase(k);
            else a[k] = v;
        }
        return a;
    };
    struct Case {
        Json args;
        std::string message;
    };
    const Case cases[] = {
        {with({{"path", nullptr}}), "`path` must be a string"},
        {with({{"file", nullptr}, {"client", -1}}), "`file` must be a string"},
        {with({{"file", "nope"}}), "no online file with that id is recorded on this computer (`collab.files` lists them)"},
        {with({{"client", -1}}), "`client` must be a whole number"},
        {with({{"client", 1.5}}), "`client` must be a whole number"},
        {with({{"client", 4294967296ull}}), "`client` must be a client id"},
        {with({{"session", nullptr}}), "`session` must be a whole number"},
        {with({{"seq", "3"}}), "`seq` must be a whole number"},
        {with({{"link", "zelto://join?host=a:1&file=other&token=t"}}), "`link` must be the invite of `file`"},
        {with({{"link", "not a link"}}), "`link` must be the invite of `file`"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.execute("collab.recoverFile", c.args).error(), CmdError::invalid_params("collab.recoverFile", c.message))
            << c.args.dump();
    // Through the command the copy is read from disk: a missing one ends it before any join.
    const CmdResult missing = e.execute("collab.recoverFile", with({{"path", ::testing::TempDir() + "/no-such-copy.zelto"}}));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(link->joined.empty());
    EXPECT_TRUE(live_recovery_sessions(e).empty());

    LiveSession open = test::record(4, tab(), tab(), live_status::Live{});
    open.server = "wss://s.example";
    open.file = "f1";
    engine_live(e).sessions[4] = std::move(open);
    EXPECT_EQ(e.execute("collab.recoverFile", note()).error(),
              CmdError::invalid_params("collab.recoverFile", "this file is open already"));
}

}  // namespace
}  // namespace zelto
