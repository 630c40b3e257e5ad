// The network step against scripted events: sessions fed, the joined file opened, edits both ways.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "live/live_recovery.hpp"
#include "live/live_sessions.hpp"
#include "live/live_status.hpp"
#include "live/live_step.hpp"
#include "live/tests/in_process_guest.hpp"
#include "live/tests/live_runner.hpp"
#include "live/tests/live_shared_file.hpp"
#include "live/tests/live_test_support.hpp"
#include "engine_test_support.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/recovery_copy.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using test::LiveFixture;
using test::guest;
using test::record;
using test::SharedFile;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct StepFixture : LiveFixture {
    SharedFile file;
    // A join on its way from the open file, welcomed as client 2 with Bo (3) present.
    std::uint64_t join() {
        auto r = run("collab.join", Json{{"link", "ws://127.0.0.1:9/?file=f&token=t"}});
        EXPECT_TRUE(r);
        const std::uint64_t id = e.live_state().last_session_id;
        link->queue(id, net_event::Joined{guest(2), {Peer{3, "Bo", "#112233"}}});
        return id;
    }
    LiveSession& session(std::uint64_t id) { return engine_live(e).sessions.at(id); }
    bool step() { return live_background_step(e); }
    // Joined with the snapshot in, then the member renames the rectangle "Mine": its one batch is on
    // its way. Called under ASSERT_NO_FATAL_FAILURE, so a failed step stops the test.
    void join_with_an_edit(std::uint64_t& id) {
        id = join();
        link->queue(id, net_event::Server{file.snapshot(2)});
        ASSERT_TRUE(step());
        link->sent.clear();
        doc_node_mut_opt(doc_mut(e.tabs()[engine_current_index(e)]), file.rect)->name = "Mine";
        live_sync_now(e);
        ASSERT_EQ(link->sent.size(), 1u);
    }
};

// Published under another name, the publisher's tab takes the name the server's copy carries.
TEST_F(StepFixture, APublishersTabTakesTheNameItsFileWasPublishedUnder) {
    DocTab& tab = e.tabs()[engine_current_index(e)];
    ASSERT_NE(tab.document->name, "Shared");
    engine_live(e).sessions[1] = record(1, tab.id, tab.id, live_status::Connecting{});
    SessionInfo publisher;
    publisher.role = SessionRole::host;
    publisher.client_id = 1;
    link->queue(1, net_event::Joined{publisher, {}});
    link->queue(1, net_event::Server{file.snapshot(1)});
    ASSERT_TRUE(step());
    ASSERT_TRUE(session(1).replica) << "the welcome was not taken";
    EXPECT_EQ(e.tabs()[engine_current_index(e)].document->name, "Shared");
}

// A publisher's file its server ends (an operator's block) stays failed with the server's word, which
// names the file it was; a joined session the host ends goes as before.
TEST_F(StepFixture, AFileItsServerEndsStaysFailedWithTheServersWord) {
    DocTab& tab = e.tabs()[engine_current_index(e)];
    LiveSession s = record(1, tab.id, tab.id, live_status::Connecting{});
    s.published = PublishedFile{"wss://s.example/", "f1", "Shared", "wss://s.example/e", "", std::nullopt, std::nullopt};
    engine_live(e).sessions[1] = std::move(s);
    link->queue(1, net_event::Joined{guest(1), {}});
    link->queue(1, net_event::Server{file.snapshot(1)});
    ASSERT_TRUE(step());
    ASSERT_TRUE(live_status_active(session(1).status));
    link->queue(1, net_event::Ended{"this file is blocked on this server"});
    ASSERT_TRUE(step());
    ASSERT_TRUE(e.live_state().sessions.contains(1)) << "the block went with the session";
    const auto* failed = std::get_if<live_status::Failed>(&session(1).status);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->reason, "this file is blocked on this server");
    ASSERT_TRUE(session(1).published);
    EXPECT_EQ(session(1).published->file, "f1");
    EXPECT_EQ(live_session_of_tab(e.live_state(), tab.id), 1u) << "the tab's Share reads the failed record";
    EXPECT_EQ(e.notice(), "this file is blocked on this server");

    const std::uint64_t joined = join();
    ASSERT_TRUE(step());
    link->queue(joined, net_event::Ended{"The host ended the session"});
    ASSERT_TRUE(step());
    EXPECT_FALSE(e.live_state().sessions.contains(joined));
}

// The publisher's steps from before the welcome stay undoable: each becomes a session step, and undo
// takes them back one by one as changes that go to the server. A publisher is the host of its app's
// own session, a guest of a server's.
struct PublisherHistory : StepFixture, ::testing::WithParamInterface<bool> {};

TEST_P(PublisherHistory, StepsBeforeTheWelcomeStayUndoable) {
    const bool on_a_server = GetParam();
    DocTab& tab = e.tabs()[engine_current_index(e)];
    // Two steps: an empty file, then the rectangle, then its new name; the last is what the server has.
    Document empty = new_empty_document("Shared");
    Document unnamed = file.doc;
    Document named = file.doc;
    doc_node_mut_opt(named, file.rect)->name = "Box";
    named.changed.clear();
    file.store = collab_doc_from_document(named);
    tab.document = doc_share(named);
    tab.undo.push_back(UndoEntry{"Add rectangle", {}, doc_share(empty), tab.page});
    tab.undo.push_back(UndoEntry{"Rename", {}, doc_share(unnamed), tab.page});
    LiveSession s = record(1, tab.id, tab.id, live_status::Connecting{});
    if (on_a_server) s.published = PublishedFile{"wss://s.example/", "f1", "Shared", "wss://s.example/e", "", std::nullopt, std::nullopt};
    engine_live(e).sessions[1] = std::move(s);
    SessionInfo publisher = on_a_server ? guest(1) : SessionInfo{};
    if (!on_a_server) {
        publisher.role = SessionRole::host;
        publisher.client_id = 1;
    }
    link->queue(1, net_event::Joined{publisher, {}});
    link->queue(1, net_event::Server{file.snapshot(1)});
    ASSERT_TRUE(step());
    ASSERT_TRUE(session(1).replica);
    // Kept as the tab's documents: the welcome makes no step of them (each diffs and encodes every
    // layer it touched, seconds for a file built in one step of 100,000 layers).
    EXPECT_TRUE(session(1).replica->undo_steps.empty()) << "the steps before publishing were made at the welcome";
    ASSERT_TRUE(session(1).replica->earlier) << "the steps before publishing were dropped";
    EXPECT_EQ(session(1).replica->earlier->states.size(), 2u);
    // The history the tab reports is the session's: what Ctrl+Z will take back, newest first.
    EXPECT_EQ(engine_undo_labels(e, tab.id, 8), (std::vector<std::string>{"Rename", "Add rectangle"}));
    link->sent.clear();
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    const DocTab& now = e.tabs()[engine_current_index(e)];
    EXPECT_EQ(engine_undo_labels(e, now.id, 8), (std::vector<std::string>{"Add rectangle"}));
    EXPECT_EQ(engine_undo_depths(e, now.id), (std::pair<std::size_t, std::size_t>{1, 1}));
    ASSERT_NE(doc_node(*now.document, file.rect), nullptr);
    EXPECT_NE(doc_node(*now.document, file.rect)->name, "Box") << "the rename wasn't taken back";
    EXPECT_EQ(now.document->name, "Shared") << "undo took back the name it was published under";
    EXPECT_FALSE(link->sent.empty()) << "the undo never went to the server";
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    EXPECT_EQ(doc_node(*e.tabs()[engine_current_index(e)].document, file.rect), nullptr) << "the rectangle stayed";
}

INSTANTIATE_TEST_SUITE_P(Publisher, PublisherHistory, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
    return p.param ? std::string("OnAServer") : std::string("HostingItself");
});

TEST_F(StepFixture, NoEventsNoWork) {
    engine_live(e).sessions[1] = record(1, 777, 777, live_status::Live{});  // its tab is gone, but nothing runs
    EXPECT_FALSE(step());
    EXPECT_TRUE(e.live_state().sessions.contains(1));
    Engine offline;
    EXPECT_FALSE(live_background_step(offline));
}

TEST_F(StepFixture, TheFirstSnapshotOpensTheJoinedFileInATabOfItsOwn) {
    const std::uint64_t origin = tab();
    const std::uint64_t id = join();
    SharedFile other;
    link->queue(id, net_event::Server{other.rename("early", 1)});  // before the snapshot: dropped
    link->queue(id, net_event::Server{file.snapshot(2)});
    ASSERT_TRUE(step());
    ASSERT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(engine_current_index(e), 1u);
    const LiveSession& s = session(id);
    EXPECT_EQ(s.tab, tab());
    EXPECT_EQ(s.origin_tab, tab());
    EXPECT_NE(s.origin_tab, origin);
    EXPECT_TRUE(s.replica);
    EXPECT_TRUE(s.incoming.empty());
    EXPECT_EQ(s.synced_document, e.tabs()[1].document);
    EXPECT_EQ(s.participant->file_name, "Shared");
    EXPECT_EQ(s.participant->pages.size(), 1u);
    EXPECT_EQ(e.notice(), "Joined Shared");
    EXPECT_EQ(doc_node(*e.tabs()[1].document, file.rect)->name, "Rectangle");
    EXPECT_TRUE(std::holds_alternative<live_status::Live>(s.status));
    EXPECT_EQ(live_session_of_tab(e.live_state(), tab()), id);

    // Later batches are applied at the end of the step, with the post-edit pass.
    link->queue(id, net_event::Server{file.rename("Renamed", 1)});
    ASSERT_TRUE(step());
    EXPECT_EQ(doc_node(*e.tabs()[1].document, file.rect)->name, "Renamed");
    EXPECT_EQ(session(id).synced_document, e.tabs()[1].document);
}

TEST_F(StepFixture, LocalEditsGoOutOnceAndAViewOnlyCopyComesBack) {
    std::uint64_t id = 0;
    ASSERT_NO_FATAL_FAILURE(join_with_an_edit(id));
    EXPECT_EQ(link->sent[0].session, id);
    EXPECT_TRUE(std::holds_alternative<ClientChanges>(link->sent[0].message));
    live_sync_now(e);  // nothing changed since
    EXPECT_EQ(link->sent.size(), 1u);

    // Held while a batch runs.
    session(id).hold = 1;
    doc_node_mut_opt(doc_mut(e.tabs()[engine_current_index(e)]), file.rect)->name = "Held";
    live_sync_now(e);
    EXPECT_EQ(link->sent.size(), 1u);
    session(id).hold = 0;
    live_sync_now(e);
    EXPECT_EQ(link->sent.size(), 2u);

    // A view-only replica: an edit that slipped past the gate is put back.
    session(id).replica->access = Access::view;
    const DocPtr synced = session(id).synced_document;
    doc_node_mut_opt(doc_mut(e.tabs()[engine_current_index(e)]), file.rect)->name = "Sneaky";
    live_sync_now(e);
    EXPECT_EQ(e.tabs()[engine_current_index(e)].document, synced);
    EXPECT_EQ(link->sent.size(), 2u);
}

TEST_F(StepFixture, ABatchThatDoesNotApplyEndsTheSessionAndDropsTheRest) {
    const std::uint64_t id = join();
    link->queue(id, net_event::Server{file.snapshot(2)});
    ASSERT_TRUE(step());
    link->sent.clear();
    link->queue(id, net_event::Server{file.rename("one", 1)});
    link->queue(id, net_event::Server{file.rename("three", 3)});  // out of sequence
    link->queue(id, net_event::Server{file.rename("four", 4)});
    ASSERT_TRUE(step());
    const LiveSession& s = session(id);
    ASSERT_TRUE(std::holds_alternative<live_status::Failed>(s.status));
    EXPECT_TRUE(std::get<live_status::Failed>(s.status).reason.starts_with("The live session got out of step ("));
    EXPECT_TRUE(std::get<live_status::Failed>(s.status).reason.ends_with("); join again"));
    EXPECT_TRUE(link->sent.empty());
    EXPECT_FALSE(live_edit_block_reason_for_tab(e.live_state(), tab()));
}

// A rejoin's welcome and the loss of that connection reach the session in one step, the next welcome
// in the same step or a later one: the welcome is applied before the loss that came after it, so
// the next one is a rejoin too, not a second welcome on one connection that ended the session.
struct RejoinFixture : StepFixture, ::testing::WithParamInterface<bool> {};

TEST_P(RejoinFixture, AWelcomeWhoseConnectionIsLostInTheSameStepLeavesTheNextOneARejoin) {
    const std::uint64_t id = join();
    link->queue(id, net_event::Server{file.snapshot(2)});
    ASSERT_TRUE(step());
    ASSERT_TRUE(run("node.set", Json{{"id", file.rect}, {"name", "Mine"}}));
    link->queue(id, net_event::Status{status::Reconnecting{1}});
    link->queue(id, net_event::Server{file.snapshot(2)});
    link->queue(id, net_event::Status{status::Reconnecting{2}});
    if (!GetParam()) {
        ASSERT_TRUE(step());
    }
    link->queue(id, net_event::Server{file.snapshot(2)});
    link->queue(id, net_event::Joined{guest(2), {Peer{3, "Bo", "#112233"}}});
    ASSERT_TRUE(step());
    const LiveSession& s = session(id);
    EXPECT_TRUE(std::holds_alternative<live_status::Live>(s.status))
        << (std::holds_alternative<live_status::Failed>(s.status) ? std::get<live_status::Failed>(s.status).reason : "");
    ASSERT_TRUE(s.replica);
    EXPECT_TRUE(s.replica->joined);
    EXPECT_EQ(live_unconfirmed_changes(*s.replica), 1u) << "the edit waiting for the host was dropped";
}

INSTANTIATE_TEST_SUITE_P(NextWelcome, RejoinFixture, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
    return std::string(p.param ? "InTheSameStep" : "AStepLater");
});

// The server's own "not now" (its "try again", or a proxy with no process to send the session to) is
// kept on the reconnecting session, so the tab can say the server is unavailable; the edit waits.
TEST_F(StepFixture, AReconnectTheServerAskedForIsMarkedUnavailable) {
    const std::uint64_t id = join();
    link->queue(id, net_event::Server{file.snapshot(2)});
    ASSERT_TRUE(step());
    ASSERT_TRUE(run("node.set", Json{{"id", file.rect}, {"name", "Mine"}}));
    for (const bool asked : {false, true, false}) {
        link->queue(id, net_event::Status{status::Reconnecting{2, "the server is unavailable", asked}});
        ASSERT_TRUE(step());
        const auto* r = std::get_if<live_status::Reconnecting>(&session(id).status);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->unavailable, asked);
    }
    ASSERT_TRUE(session(id).replica);
    EXPECT_EQ(live_unconfirmed_changes(*session(id).replica), 1u);
}

// While the server is away edits wait, up to a bound; past it only the new edit (or undo) is refused,
// saying how much waits, and the session keeps what waits and sends it after the next welcome.
TEST_F(StepFixture, PastTheBoundOfWhatWaitsForTheServerOnlyTheNewEditIsRefused) {
    const std::uint64_t id = join();
    link->queue(id, net_event::Server{file.snapshot(2)});
    ASSERT_TRUE(step());
    link->queue(id, net_event::Status{status::Reconnecting{1}});
    ASSERT_TRUE(step());
    link->sent.clear();
    const auto waiting = [&] {
        std::size_t n = 0;
        for (const PendingBatch& b : session(id).replica->pending) n += b.changes.size();
        return n;
    };
    ASSERT_TRUE(run("node.set", Json{{"id", file.rect}, {"name", "Waiting"}}));
    ASSERT_EQ(waiting(), 1u);
    session(id).replica->max_pending_changes = 2;
    const DocPtr kept = e.tabs()[engine_current_index(e)].document;

    const CmdResult refused = run("node.set", Json{{"id", file.rect}, {"name", "Too much"}, {"x", 30}});
    ASSERT_FALSE(refused);
    const std::string why =
        "1 change is waiting for the server, and a live session keeps at most 2: 2 more can't wait with them";
    EXPECT_EQ(refused.error(), CmdError::unavailable("node.set", why));
    EXPECT_EQ(e.notice(), why);
    EXPECT_EQ(e.tabs()[engine_current_index(e)].document, kept) << "the refused edit left nothing behind";
    EXPECT_EQ(doc_node(*kept, file.rect)->name, "Waiting");
    EXPECT_EQ(session(id).synced_document, kept);

    session(id).replica->max_pending_changes = 1;
    (void)run("edit.undo");
    EXPECT_EQ(e.notice(), "1 change is waiting for the server, and a live session keeps at most 1: 1 more can't wait with them");
    EXPECT_EQ(doc_node(*e.tabs()[engine_current_index(e)].document, file.rect)->name, "Waiting") << "the undo was refused too";

    // The session goes on with what waits, and sends it once the server is back.
    LiveSession& s = session(id);
    ASSERT_TRUE(std::holds_alternative<live_status::Reconnecting>(s.status));
    ASSERT_TRUE(s.replica);
    EXPECT_EQ(waiting(), 1u);
    EXPECT_TRUE(link->sent.empty()) << "nothing goes out while the server is away";
    Welcome back;
    back.session = 7;
    back.client_id = 2;
    back.catch_up = DeltaCatchUp{};
    link->queue(id, net_event::Status{status::Live{}});
    link->queue(id, net_event::Server{back});
    ASSERT_TRUE(step());
    live_sync_now(e);
    const auto sent = std::ranges::find_if(
        link->sent, [](const auto& m) { return std::holds_alternative<ClientChanges>(m.message); });
    ASSERT_NE(sent, link->sent.end()) << "what waited went out after the welcome";
    EXPECT_EQ(std::get<ClientChanges>(sent->message).changes.size(), 1u);
    EXPECT_EQ(doc_node(*e.tabs()[engine_current_index(e)].document, file.rect)->name, "Waiting");
}

// Undo and redo for the session's tab while another tab is current step that tab's session, and the
// other tab stays current.
TEST_F(StepFixture, UndoForTheSessionsTabStepsItWhileAnotherTabIsCurrent) {
    const std::uint64_t id = join();
    link->queue(id, net_event::Server{file.snapshot(2)});
    ASSERT_TRUE(step());
    ASSERT_TRUE(run("node.set", Json{{"id", file.rect}, {"name", "Mine"}}));
    const std::size_t joined = engine_current_index(e);
    ASSERT_NE(joined, 0u);
    const TabId there = e.tabs()[joined].id;
    const auto name = [&] { return doc_node(*e.tabs()[joined].document, file.rect)->name; };
    engine_show_tab(e, 0);
    const DocPtr here = e.tabs()[0].document;
    const auto undone = engine_undo(e, e.tabs()[joined]);
    ASSERT_TRUE(undone && *undone);
    EXPECT_NE(name(), "Mine");
    ASSERT_TRUE(e.execute(there, "edit.redo", Json::object()));
    EXPECT_EQ(name(), "Mine");
    ASSERT_TRUE(e.execute(there, "edit.undo", Json::object()));
    EXPECT_NE(name(), "Mine");
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(e.tabs()[0].document, here);
}

// A person's other tab is nobody new: this user's own second tab and a second tab of someone here join
// and leave without a notice, and count once; the person's last tab leaving is told.
TEST_F(StepFixture, APersonsOtherTabIsNobodyNew) {
    ASSERT_TRUE(run("collab.join", Json{{"link", "ws://127.0.0.1:9/?file=f&token=t"}}));
    const std::uint64_t id = e.live_state().last_session_id;
    SessionInfo me = guest(2);
    me.name = "Ben";
    link->queue(id, net_event::Joined{me, {Peer{3, "Bo", "#112233"}}});
    ASSERT_TRUE(step());
    EXPECT_EQ(live_other_people(session(id)), 1u);
    e.take_notice();
    struct Step {
        NetEvent event;
        std::optional<std::string> notice;
        std::size_t people;
    };
    const Step steps[] = {
        {net_event::PeerJoined{Peer{6, "Ben", "#445566"}}, std::nullopt, 1},  // this user's other tab
        {net_event::PeerJoined{Peer{7, "Bo", "#112233"}}, std::nullopt, 1},   // Bo's other tab
        {net_event::PeerJoined{Peer{8, "Bo (2)", "#778899"}}, "Bo (2) joined", 2},
        {net_event::PeerLeft{7}, std::nullopt, 2},  // Bo is still here in the first tab
        {net_event::PeerLeft{6}, std::nullopt, 2},  // "Ben left" is never told to Ben
        {net_event::PeerLeft{3}, "Bo left", 1},
    };
    for (const Step& st : steps) {
        link->queue(id, st.event);
        ASSERT_TRUE(step());
        EXPECT_EQ(e.take_notice(), st.notice) << ::testing::PrintToString(st.notice);
        EXPECT_EQ(live_other_people(session(id)), st.people);
    }
}

TEST_F(StepFixture, PeopleComeAndGoAndEndsRemoveTheSession) {
    const std::uint64_t id = join();
    ASSERT_TRUE(step());
    EXPECT_EQ(session(id).peers.size(), 1u);
    link->queue(id, net_event::PeerJoined{Peer{4, "Cy", "#445566"}});
    link->queue(id, net_event::Signal{4, PeerSignal{"chat", "hello"}});
    link->queue(id, net_event::Signal{8, PeerSignal{"chat", "stranger"}});  // not in the session
    ASSERT_TRUE(step());
    EXPECT_EQ(e.notice(), "Cy joined");
    link->queue(id, net_event::PeerJoined{Peer{5, " \x01 ", "#445566"}});
    ASSERT_TRUE(step());
    EXPECT_EQ(e.notice(), "Someone joined") << "an unnamed arrival reads as no name at all";
    EXPECT_EQ(session(id).chats.at(4), "hello");
    EXPECT_FALSE(session(id).chats.contains(8));

    link->queue(id, net_event::Signal{3, PeerSignal{"spotlight", "on"}});
    ASSERT_TRUE(step());
    EXPECT_EQ(session(id).follow, 3u);
    EXPECT_EQ(e.notice(), "Bo is spotlighting: you follow their view (move it to stop)");
    link->queue(id, net_event::Signal{4, PeerSignal{"spotlight", ""}});  // not the spotlighting peer
    ASSERT_TRUE(step());
    EXPECT_EQ(session(id).spotlight_from, 3u);
    link->queue(id, net_event::Signal{3, PeerSignal{"spotlight", ""}});
    ASSERT_TRUE(step());
    EXPECT_EQ(session(id).follow, std::nullopt);
    EXPECT_EQ(e.notice(), "Bo stopped spotlighting");

    e.take_notice();
    link->queue(id, net_event::PeerLeft{99});  // never here: no notice
    ASSERT_TRUE(step());
    EXPECT_EQ(e.notice(), std::nullopt);
    link->queue(id, net_event::PeerLeft{4});
    ASSERT_TRUE(step());
    EXPECT_EQ(e.notice(), "Cy left");
    link->queue(id, net_event::PeerLeft{5});
    ASSERT_TRUE(step());
    EXPECT_EQ(e.notice(), "Someone left");
    EXPECT_FALSE(session(id).chats.contains(4));

    link->queue(id, net_event::Status{status::Reconnecting{2}});
    ASSERT_TRUE(step());
    EXPECT_TRUE(session(id).peers.empty());
    EXPECT_EQ(std::get<live_status::Reconnecting>(session(id).status).attempt, 2u);

    link->queue(id, net_event::Ended{"The host stopped the session"});
    ASSERT_TRUE(step());
    EXPECT_FALSE(e.live_state().sessions.contains(id));
    EXPECT_EQ(e.notice(), "The host stopped the session");
    EXPECT_EQ(link->closed.back(), id);

    const std::uint64_t off = join();
    link->queue(off, net_event::Status{status::Off{}});
    ASSERT_TRUE(step());
    EXPECT_FALSE(e.live_state().sessions.contains(off));
    link->queue(12345, net_event::Status{status::Live{}});  // no such session: dropped
    EXPECT_TRUE(step());
}

// A joined session whose host says nothing for the quiet time is marked as not responding, and
// unmarked once the host is heard again; while it is heard, the frame to look again is when it would fall silent.
TEST_F(StepFixture, AHostSilentForTheQuietTimeIsNotRespondingUntilItIsHeardAgain) {
    const std::uint64_t id = join();
    ASSERT_TRUE(step());
    const auto now = std::chrono::steady_clock::now();
    EXPECT_FALSE(live_watch_hosts(e, now)) << "nothing heard yet: nothing to judge by";
    EXPECT_EQ(live_host_quiet_in(e, now), std::nullopt);
    link->heard[id] = now - std::chrono::seconds(5);
    EXPECT_FALSE(live_watch_hosts(e, now));
    EXPECT_FALSE(session(id).host_quiet);
    ASSERT_TRUE(live_host_quiet_in(e, now));
    EXPECT_NEAR(*live_host_quiet_in(e, now), 1.0, 1e-6);
    EXPECT_TRUE(live_watch_hosts(e, now + std::chrono::seconds(1)));
    EXPECT_TRUE(session(id).host_quiet);
    EXPECT_EQ(live_host_quiet_in(e, now), std::nullopt) << "already quiet: no frame to wait for";
    // The step itself looks, events or not.
    link->heard[id] = std::chrono::steady_clock::now();
    EXPECT_TRUE(step());
    EXPECT_FALSE(session(id).host_quiet);
    EXPECT_EQ(live_status_json(e, session(id))["hostQuiet"], false);
    link->heard[id] = now - std::chrono::seconds(60);
    EXPECT_TRUE(step());
    EXPECT_TRUE(session(id).host_quiet);
    // A script's collab.status says so too, of this session and in the list of all of them, while the
    // session itself stays live.
    Json said = live_status_json(e, session(id));
    EXPECT_EQ(said["hostQuiet"], true);
    EXPECT_EQ(said["status"], "live");
    ASSERT_FALSE(said["sessions"].empty());
    EXPECT_EQ(said["sessions"][0]["hostQuiet"], true);
    // A lost connection is told by its own status, and a hosted session has no host to hear.
    link->queue(id, net_event::Status{status::Reconnecting{1}});
    ASSERT_TRUE(step());
    EXPECT_FALSE(session(id).host_quiet);
    session(id).status = live_status::Live{};
    session(id).participant->guest = false;
    EXPECT_FALSE(live_watch_hosts(e, now + std::chrono::hours(1)));
    EXPECT_FALSE(session(id).host_quiet);
}

// A name changed in the preferences is asked of the host once per connection, and only of one that
// speaks signals; the host's "name" signals rename the member itself and its peers.
TEST_F(StepFixture, ANewNameIsAskedOncePerConnectionAndTheHostsAnswerRenames) {
    const std::uint64_t id = join();
    const auto names_sent = [&] {
        std::vector<std::string> out;
        for (const auto& m : link->sent)
            if (const auto* s = std::get_if<ClientSignal>(&m.message); s && s->signal.kind == "name") out.push_back(s->signal.text);
        link->sent.clear();
        return out;
    };
    using Names = std::vector<std::string>;
    engine_prefs(e).user_name = " Zed ";
    ASSERT_TRUE(step());
    EXPECT_EQ(names_sent(), Names{});  // the host hasn't said it speaks signals
    link->queue(id, net_event::Signal{2, PeerSignal{"ready", ""}});
    ASSERT_TRUE(step());
    EXPECT_EQ(names_sent(), Names{"Zed"});
    (void)step();
    EXPECT_EQ(names_sent(), Names{});

    link->queue(id, net_event::Signal{2, PeerSignal{"name", "Zed (2)"}});
    link->queue(id, net_event::Signal{3, PeerSignal{"name", " Bea\n"}});
    link->queue(id, net_event::Signal{9, PeerSignal{"name", "Stranger"}});  // not in the session
    ASSERT_TRUE(step());
    EXPECT_EQ(session(id).participant->name, "Zed (2)");
    EXPECT_EQ(session(id).peers.at(3).name, "Bea");
    EXPECT_EQ(session(id).peer_earlier_names.at(3), Names{"Bo"});  // its messages as Bo are still its
    EXPECT_FALSE(session(id).peers.contains(9));
    EXPECT_EQ(names_sent(), Names{});  // the host's answer is not asked again

    engine_prefs(e).user_name = "You";  // the default: no name of one's own to ask for
    (void)step();
    EXPECT_EQ(names_sent(), Names{});
    engine_prefs(e).user_name = "Zed";
    link->queue(id, net_event::Status{status::Reconnecting{1}});
    link->queue(id, net_event::Joined{guest(2), {Peer{3, "Bo", "#112233"}}});
    link->queue(id, net_event::Signal{2, PeerSignal{"ready", ""}});
    ASSERT_TRUE(step());
    EXPECT_EQ(names_sent(), Names{"Zed"});  // the new connection's hello had the old name
}

// The names the host gave the member earlier in the session stay its own: a name taken again leaves
// the list, a rejoin as the same member keeps them, the list holds no more than the hub's, and a
// welcome as another member starts afresh.
TEST_F(StepFixture, TheMembersEarlierNamesOfTheSessionAreKept) {
    using Names = std::vector<std::string>;
    SessionInfo as_ann = guest(2);
    as_ann.name = "Ann";
    auto r = run("collab.join", Json{{"link", "ws://127.0.0.1:9/?file=f&token=t"}});
    ASSERT_TRUE(r);
    const std::uint64_t id = e.live_state().last_session_id;
    link->queue(id, net_event::Joined{as_ann, {}});
    ASSERT_TRUE(step());
    const auto renamed = [&](const std::string& name) {
        link->queue(id, net_event::Signal{2, PeerSignal{"name", name}});
        (void)step();
        return session(id).earlier_names;
    };
    EXPECT_EQ(renamed("Bo"), (Names{"Ann"}));
    EXPECT_EQ(renamed("Bea"), (Names{"Ann", "Bo"}));
    EXPECT_EQ(renamed("Bo"), (Names{"Ann", "Bea"}));

    SessionInfo as_cy = guest(2);
    as_cy.name = "Cy";
    link->queue(id, net_event::Status{status::Reconnecting{1}});
    link->queue(id, net_event::Joined{as_cy, {}});
    ASSERT_TRUE(step());
    EXPECT_EQ(session(id).participant->name, "Cy");
    EXPECT_EQ(session(id).earlier_names, (Names{"Ann", "Bea", "Bo"}));

    for (int i = 0; i < 40; ++i) (void)renamed("N" + std::to_string(i));
    EXPECT_EQ(session(id).earlier_names.size() + 1, kHubMaxMemberNames);

    link->queue(id, net_event::Status{status::Reconnecting{2}});
    link->queue(id, net_event::Joined{guest(5), {}});
    ASSERT_TRUE(step());
    EXPECT_EQ(session(id).earlier_names, Names{});
}

// A host that commented before sharing is given a distinct name by the hub, as the file's comments
// hold its own; once renamed in the session, its messages from before are still its to change.
TEST_F(StepFixture, TheHostsMessagesFromBeforeTheSessionStayItsOwnAfterItsRenamed) {
    engine_prefs(e).user_name = "Ann";
    const auto made = run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "From before"}});
    ASSERT_TRUE(made);
    ASSERT_TRUE(run("collab.host"));
    const std::uint64_t id = e.live_state().last_session_id;
    LiveSession& s = session(id);
    s.replica = std::make_shared<ClientReplica>();
    // Where the hub's answers to "Ann" and then "Hal" leave it.
    s.participant->name = "Hal";
    s.earlier_names = {"Ann (2)"};
    engine_prefs(e).user_name = "Hal";
    const auto edited = run("comment.edit", Json{{"id", (*made)["id"]}, {"text", "Edited"}});
    EXPECT_TRUE(edited) << cmd_error_fmt(edited.error());
    // A guest's local name counts for nothing: the hub gives its messages from before to the host.
    s.participant->guest = true;
    EXPECT_FALSE(run("comment.delete", Json{{"id", (*made)["id"]}}));
}

// Between its welcome and the hub's word on its name a guest knows only the name it asked for: it still
// writes only as itself, so no change the hub will refuse is shown as made.
TEST_F(StepFixture, AGuestNotYetToldItsNameWritesOnlyAsItself) {
    const auto made = run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "Keep"}, {"author", "Ann"}});
    ASSERT_TRUE(made);
    ASSERT_TRUE(run("collab.host"));
    LiveSession& s = session(e.live_state().last_session_id);
    s.replica = std::make_shared<ClientReplica>();
    s.participant->guest = true;
    s.participant->name.clear();
    engine_prefs(e).user_name = "Bo";
    for (const char* command : {"comment.edit", "comment.delete"}) {
        Json args{{"id", (*made)["id"]}, {"author", "Ann"}};
        if (command == std::string_view("comment.edit")) args["text"] = "Changed";
        const auto refused = run(command, args);
        ASSERT_FALSE(refused) << command;
        EXPECT_NE(cmd_error_fmt(refused.error()).find("`author` can't name Ann"), std::string::npos) << cmd_error_fmt(refused.error());
    }
    EXPECT_TRUE(run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "Mine"}}));
}

// A guest without a name of its own, welcomed by a host that knows it by key but not named by it yet,
// writes as "You" but owns no message by that name: the host's from before the session carry it too.
// Messages under a name the host gave it earlier in the session stay its own.
TEST_F(StepFixture, AGuestNotYetNamedOwnsNoMessageByTheStandInName) {
    const auto hosts = run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "Hosts"}});
    const auto earlier = run("comment.add", Json{{"x", 3}, {"y", 4}, {"text", "Earlier"}, {"author", "Guest 1"}});
    ASSERT_TRUE(hosts && earlier);
    ASSERT_TRUE(run("collab.host"));
    LiveSession& s = session(e.live_state().last_session_id);
    s.replica = std::make_shared<ClientReplica>();
    s.participant->guest = true;
    s.participant->name.clear();
    s.participant->identity_key = "ed25519:00";
    s.earlier_names = {"Guest 1"};
    struct Case {
        const char* command;
        Json args;
        const char* refusal;
    };
    for (const auto& [command, args, refusal] : std::to_array<Case>({
             {"comment.edit", Json{{"id", (*hosts)["id"]}, {"text", "Taken"}}, "only You can edit this message"},
             {"comment.edit", Json{{"id", (*hosts)["id"]}, {"text", "Taken"}, {"author", "You"}}, "only You can edit this message"},
             {"comment.delete", Json{{"id", (*hosts)["id"]}}, "only You can delete this thread"},
             {"comment.delete", Json{{"id", (*hosts)["id"]}, {"author", "You"}}, "only You can delete this thread"},
         })) {
        const auto refused = run(command, args);
        ASSERT_FALSE(refused) << command << args.dump();
        EXPECT_NE(cmd_error_fmt(refused.error()).find(refusal), std::string::npos) << cmd_error_fmt(refused.error());
    }
    const auto edited = run("comment.edit", Json{{"id", (*earlier)["id"]}, {"text", "Earlier, edited"}});
    EXPECT_TRUE(edited) << cmd_error_fmt(edited.error());
    const auto mine = run("comment.add", Json{{"x", 5}, {"y", 6}, {"text", "Mine"}});
    ASSERT_TRUE(mine) << cmd_error_fmt(mine.error());
    // Written before the host named it, the message is still the guest's once it has: by its key.
    s.participant->name = "Guest 2";
    const auto kept = run("comment.edit", Json{{"id", (*mine)["id"]}, {"text", "Mine, edited"}});
    EXPECT_TRUE(kept) << cmd_error_fmt(kept.error());
}

// "mine" lists the threads written under each of the user's names in the session, as edit and delete own them.
TEST_F(StepFixture, TheMineFilterListsTheThreadsOfEachOfTheUsersNames) {
    using Names = std::vector<std::string>;
    engine_prefs(e).user_name = "Ann";
    ASSERT_TRUE(run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "From before"}}));
    for (const char* author : {"Ann (2)", "Bo"})
        ASSERT_TRUE(run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "Earlier"}, {"author", author}}));
    ASSERT_TRUE(run("collab.host"));
    LiveSession& s = session(e.live_state().last_session_id);
    s.replica = std::make_shared<ClientReplica>();
    s.participant->name = "Hal";
    s.earlier_names = {"Ann (2)"};
    engine_prefs(e).user_name = "Hal";
    ASSERT_TRUE(run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "Now"}}));
    const auto mine = [&] {
        Names out;
        for (const char* filter : {"mine", " MINE "}) {
            const auto r = run("comment.list", Json{{"filter", filter}});
            EXPECT_TRUE(r) << cmd_error_fmt(r.error());
            if (!r) return out;
            Names authors;
            for (const Json& c : (*r)["comments"]) authors.push_back(c["author"].get<std::string>());
            std::ranges::sort(authors);
            if (out.empty()) out = authors;
            EXPECT_EQ(authors, out) << "another request, the same answer";
        }
        return out;
    };
    EXPECT_EQ(mine(), (Names{"Ann", "Ann (2)", "Hal"}));
    s.participant->guest = true;  // a guest owns no messages from before the session
    EXPECT_EQ(mine(), (Names{"Ann (2)", "Hal"}));
}

// The host's confirmation of a member's last batch and its end arrive in one step: the member's
// changes all got through, so the session ends plainly, with the host's other batches applied.
TEST_F(StepFixture, AnEndRightAfterTheHostConfirmedEverythingLeavesTheMemberOff) {
    std::uint64_t id = 0;
    ASSERT_NO_FATAL_FAILURE(join_with_an_edit(id));
    const auto* mine = std::get_if<ClientChanges>(&link->sent[0].message);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(live_unconfirmed_changes(*session(id).replica), 1u);
    const std::uint64_t tab_id = tab();
    link->queue(id, net_event::Server{ServerChanges{Accepted{1, 2, mine->batch_id, mine->changes}}});
    Document next = file.store.doc;
    doc_node_mut_opt(next, file.rect)->name = "Mine";
    file.store = collab_diff_doc(file.store, next)->store;
    const NodeId other = test::add_rect(next, 50, 0, 10, 10);
    auto added = collab_diff_doc(file.store, next);
    ASSERT_TRUE(added);
    link->queue(id, net_event::Server{ServerChanges{Accepted{2, 3, 1, added->changes}}});
    link->queue(id, net_event::Ended{"The host ended the session"});
    ASSERT_TRUE(step());
    EXPECT_FALSE(e.live_state().sessions.contains(id)) << "the member was left failed";
    EXPECT_EQ(e.notice(), "The host ended the session");
    const DocTab* kept = e.tab_by_id(tab_id);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(doc_node(*kept->document, file.rect)->name, "Mine");
    EXPECT_NE(doc_node(*kept->document, other), nullptr) << "the host's last batch was dropped";
}

// The host ends the session before it confirmed the member's batch: the tab keeps it, and edits made
// in the tab afterwards join it one by one, so the count of what never reached the host follows them
// and the next join from the tab brings every one of them in.
TEST_F(StepFixture, EditsAfterAnEndWithUnconfirmedChangesJoinThemAndTheNextJoinSendsThemAll) {
    std::uint64_t id = 0;
    ASSERT_NO_FATAL_FAILURE(join_with_an_edit(id));
    const std::uint64_t tab_id = tab();
    link->queue(id, net_event::Ended{"The host ended the session"});
    ASSERT_TRUE(step());
    ASSERT_TRUE(std::holds_alternative<live_status::Failed>(session(id).status));
    const std::shared_ptr<ClientReplica> carried = session(id).carried.shared();
    ASSERT_TRUE(carried);
    ASSERT_EQ(live_unconfirmed_changes(*carried), 1u);
    EXPECT_TRUE(session(id).rejoin_refused) << "an ended session offered to be joined by its link again";
    // The program's network step, with nothing from the network, takes each edit as it comes.
    for (const char* name : {"Second", "Third", "Fourth"}) {
        ASSERT_TRUE(run("node.set", Json{{"id", file.rect}, {"name", name}}));
        (void)step();
    }
    EXPECT_EQ(live_unconfirmed_changes(*carried), 4u) << "the count stayed at what the end left";
    live_sync_now(e);
    EXPECT_EQ(live_unconfirmed_changes(*carried), 4u) << "an unchanged tab made one more";
    EXPECT_EQ(doc_node(carried->local.doc, file.rect)->name, "Fourth");
    EXPECT_EQ(doc_node(*e.tab_by_id(tab_id)->document, file.rect)->name, "Fourth");
    // Joining again from the tab takes the same replica up and records nothing twice.
    link->sent.clear();
    ASSERT_TRUE(run("collab.join", Json{{"link", "ws://127.0.0.1:9/?file=f&token=t"}}));
    const std::uint64_t again = e.live_state().last_session_id;
    ASSERT_NE(again, id);
    EXPECT_EQ(session(again).replica, carried);
    live_sync_now(e);
    EXPECT_EQ(live_unconfirmed_changes(*carried), 4u);
}

// A session that fails with changes the host never confirmed keeps them either way; only a refusal
// tells the tab that its link can't take it back, and the notice says what does.
struct FailureCase {
    const char* reason;
    bool for_good;
    const char* told;
};
struct FailureFixture : StepFixture, ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureFixture, AFailureKeepsTheUnconfirmedChangesAndSaysWhetherTheSameLinkCanBringThemIn) {
    std::uint64_t id = 0;
    ASSERT_NO_FATAL_FAILURE(join_with_an_edit(id));
    link->queue(id, net_event::Status{status::Failed{GetParam().reason}});
    ASSERT_TRUE(step());
    const LiveSession& s = session(id);
    ASSERT_TRUE(s.carried);
    EXPECT_EQ(live_unconfirmed_changes(*s.carried), 1u);
    EXPECT_EQ(s.rejoin_refused, GetParam().for_good);
    EXPECT_NE(e.notice().value_or("").find(GetParam().told), std::string::npos) << e.notice().value_or("");
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, FailureFixture,
    ::testing::Values(FailureCase{"The host refused: wrong session token", true, "joining the file from it by a new link or code"},
                      FailureCase{"Lost the connection to the host (timed out)", false, "joining again from it brings them in"},
                      FailureCase{"Couldn't join the live session: connection refused", false, "joining again from it"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) {
        return std::string(p.param.for_good ? "Refused" : p.index == 1 ? "Lost" : "NotJoined");
    });

TEST_F(StepFixture, PeerTextsAreCleanedAndCoordinatesThatArentFiniteAreAbsent) {
    const std::uint64_t id = join();
    link->queue(id, net_event::PeerJoined{Peer{5, " Eve\x1b[31m\x07" + std::string(100, 'e'), "#abcdef\n"}});
    PeerPresence bad;
    bad.cursor = PresenceCursor{0, kNaN, 1};
    bad.viewport = PresenceViewport{0, 0, std::numeric_limits<double>::infinity(), 100, 100};
    link->queue(id, net_event::Presence{5, bad});
    link->queue(id, net_event::Presence{6, PeerPresence{}});  // nobody called 6 is here
    ASSERT_TRUE(step());
    const LivePeer& p = session(id).peers.at(5);
    EXPECT_EQ(p.name, "Eve[31m" + std::string(57, 'e'));
    EXPECT_EQ(p.color, "#abcdef");
    EXPECT_FALSE(session(id).presences.at(5)->cursor);
    EXPECT_FALSE(session(id).presences.at(5)->viewport);
    EXPECT_FALSE(session(id).presences.contains(6));

    // Following such a peer never moves the view.
    session(id).follow = 5;
    const Viewport before = e.tabs()[engine_current_index(e)].viewport;
    live_follow_apply(e, id);
    EXPECT_EQ(e.tabs()[engine_current_index(e)].viewport.cx, before.cx);
    EXPECT_EQ(e.tabs()[engine_current_index(e)].viewport.zoom, before.zoom);
    EXPECT_TRUE(std::isfinite(e.tabs()[engine_current_index(e)].viewport.cy));
}

TEST_F(StepFixture, FollowingFitsThePeersViewWithinTheZoomLimits) {
    const std::uint64_t id = join();
    ASSERT_TRUE(step());
    LiveSession& s = session(id);
    s.follow = 3;
    Viewport& view = e.tabs()[engine_current_index(e)].viewport;
    view.vw = 1000;
    view.vh = 500;
    struct Case {
        PresenceViewport peer;
        double cx, cy, zoom;
    };
    const Case cases[] = {
        {{0, 100, 50, 500, 250}, 350, 175, 2},
        {{0, 0, 0, 1e9, 1e9}, 5e8, 5e8, 0.02},
        {{0, 0, 0, 0, 100}, 5e8, 5e8, 0.02},  // 0 wide: the view stays
    };
    for (const Case& c : cases) {
        PeerPresence p;
        p.viewport = c.peer;
        s.presences[3] = std::make_shared<const PeerPresence>(p);
        live_follow_apply(e, id);
        EXPECT_DOUBLE_EQ(view.cx, c.cx);
        EXPECT_DOUBLE_EQ(view.cy, c.cy);
        EXPECT_DOUBLE_EQ(view.zoom, c.zoom);
    }
    EXPECT_TRUE(s.follow_view);
    s.peers.erase(3);
    live_follow_apply(e, id);
    EXPECT_EQ(s.follow, std::nullopt);
}


#ifdef ZELTO_RUN_PATH
using test::ask_until;
using test::Runner;

// Two runners on loopback: one hosts its file, the other joins with the invite link; an edit on
// each side reaches the other, and leaving ends the guest's session only.
TEST(LiveRunners, HostAndGuestSeeEachOthersEdits) {
    Runner host, guest;
    const Json rect = host.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
    ASSERT_TRUE(rect.contains("id")) << rect.dump();
    const Json started = host.run("collab.host", Json{{"port", 0}});
    ASSERT_EQ(started.value("status", ""), "live") << started.dump();
    const std::string link = started["link"].get<std::string>();
    ASSERT_FALSE(link.empty());

    const Json joining = guest.run("collab.join", Json{{"link", link}});
    ASSERT_EQ(joining.value("status", ""), "connecting") << joining.dump();
    const Json joined = ask_until(guest, "collab.peers", Json::object(),
                                  [](const Json& j) { return j.value("syncing", false); });
    ASSERT_EQ(joined.value("status", ""), "live") << joined.dump();
    EXPECT_EQ(joined["role"], "guest");
    EXPECT_EQ(joined["document"], 1);  // the joined file opened beside the runner's own
    EXPECT_EQ(guest.run("node.get", Json{{"id", rect["id"]}}).value("name", ""), "Rectangle");

    ASSERT_TRUE(host.run("node.set", Json{{"id", rect["id"]}, {"name", "From host"}}).is_object());
    const auto named = [&](const std::string& name) {
        return [name](const Json& j) { return j.value("name", "") == name; };
    };
    EXPECT_EQ(ask_until(guest, "node.get", Json{{"id", rect["id"]}}, named("From host")).value("name", ""), "From host");
    ASSERT_TRUE(guest.run("node.set", Json{{"id", rect["id"]}, {"name", "From guest"}}).is_object());
    EXPECT_EQ(ask_until(host, "node.get", Json{{"id", rect["id"]}}, named("From guest")).value("name", ""),
              "From guest");

    EXPECT_EQ(guest.run("collab.leave"), (Json{{"ended", true}}));
    EXPECT_EQ(host.run("collab.peers").value("status", ""), "live");
}

// A name changed during the session: the others see it, new comments go out under it and the host
// takes them, and the message written under the old name stays its writer's to edit.
TEST(LiveRunners, ANameChangedDuringTheSessionReachesTheOthersAndSignsNewComments) {
    // The guest is someone else: a home of its own, so its install key isn't the host's.
    test::TempDir dir("zelto-live-name");
    Runner host;
    Runner guest({}, {"XDG_DATA_HOME=" + (dir.path / "guest").string()});
    ASSERT_TRUE(host.run("pref.userName", Json{{"name", "Ann"}}).is_object());
    ASSERT_TRUE(guest.run("pref.userName", Json{{"name", "Bo"}}).is_object());
    const Json started = host.run("collab.host", Json{{"port", 0}});
    ASSERT_EQ(started.value("status", ""), "live") << started.dump();
    ASSERT_EQ(guest.run("collab.join", Json{{"link", started["link"]}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); })
                    .value("syncing", false));
    const Json thread = guest.run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "Before"}});
    ASSERT_TRUE(thread.contains("id")) << thread.dump();
    const auto peer_named = [](std::string name) {
        return [name](const Json& j) {
            for (const Json& p : j.value("peers", Json::array()))
                if (p.value("name", "") == name) return true;
            return false;
        };
    };
    // The thread's messages as "author: text", in order.
    const auto messages = [&](Runner& r) {
        std::vector<std::string> out;
        for (const Json& t : r.run("comment.list", Json{{"page", "all"}}).value("comments", Json::array())) {
            if (t.value("id", Json()) != thread["id"]) continue;
            out.push_back(t.value("author", "") + ": " + t.value("text", ""));
            for (const Json& m : t.value("replies", Json::array()))
                out.push_back(m.value("author", "") + ": " + m.value("text", ""));
        }
        return out;
    };
    using Lines = std::vector<std::string>;
    // What the host's copy holds once it holds `want`, or at the end of the wait.
    const auto host_reads = [&](const Lines& want) {
        (void)ask_until(host, "collab.peers", Json::object(), [&](const Json&) { return messages(host) == want; });
        return messages(host);
    };
    EXPECT_EQ(host_reads({"Bo: Before"}), (Lines{"Bo: Before"}));

    ASSERT_TRUE(guest.run("pref.userName", Json{{"name", "Bea"}}).is_object());
    EXPECT_TRUE(peer_named("Bea")(ask_until(host, "collab.peers", Json::object(), peer_named("Bea"))));
    EXPECT_EQ(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("name", "") == "Bea"; })
                  .value("name", ""),
              "Bea");
    // A failed command answers with its whole reply, "ok" false.
    const auto done = [](const Json& r) { return r.is_object() && r.value("ok", true); };
    ASSERT_TRUE(done(guest.run("comment.reply", Json{{"id", thread["id"]}, {"text", "After"}})));
    // The member's earlier name of this session is still its own, without naming it.
    const Json edited = guest.run("comment.edit", Json{{"id", thread["id"]}, {"text", "Before, edited"}});
    ASSERT_TRUE(done(edited)) << edited.dump();
    EXPECT_EQ(host_reads({"Bo: Before, edited", "Bea: After"}), (Lines{"Bo: Before, edited", "Bea: After"}));
    // Someone else's, as before, only by naming them; the host has no earlier name of its own here.
    const Json refused = host.run("comment.delete", Json{{"id", thread["id"]}, {"reply", 0}});
    EXPECT_NE(refused.value("error", Json()).dump().find("only Bea can delete this reply"), std::string::npos)
        << refused.dump();

    ASSERT_TRUE(host.run("pref.userName", Json{{"name", "Cy"}}).is_object());
    EXPECT_TRUE(peer_named("Cy")(ask_until(guest, "collab.peers", Json::object(), peer_named("Cy"))));
}

// A host that never set a name wrote comments as "You" before sharing: during the session they are
// still its own to edit and delete, and nobody else's.
TEST(LiveRunners, AHostsCommentsFromBeforeTheSessionStayItsOwn) {
    // The guest is someone else: with the host's install key it would be the host to the hub.
    test::TempDir dir("zelto-live-before");
    Runner host;
    Runner guest({}, {"XDG_DATA_HOME=" + (dir.path / "guest").string()});
    const Json kept = host.run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "Kept"}});
    const Json gone = host.run("comment.add", Json{{"x", 3}, {"y", 4}, {"text", "Gone"}});
    ASSERT_TRUE(kept.contains("id") && gone.contains("id")) << kept.dump() << gone.dump();
    const Json started = host.run("collab.host", Json{{"port", 0}});
    ASSERT_EQ(started.value("status", ""), "live") << started.dump();
    ASSERT_EQ(guest.run("collab.join", Json{{"link", started["link"]}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); })
                    .value("syncing", false));
    // Each thread's first message as "author: text", sorted (both were written in one second).
    const auto threads = [](Runner& r) {
        std::vector<std::string> out;
        for (const Json& t : r.run("comment.list", Json{{"page", "all"}}).value("comments", Json::array()))
            out.push_back(t.value("author", "") + ": " + t.value("text", ""));
        std::ranges::sort(out);
        return out;
    };
    using Lines = std::vector<std::string>;
    const auto reads = [&](Runner& r, const Lines& want) {
        (void)ask_until(r, "collab.peers", Json::object(), [&](const Json&) { return threads(r) == want; });
        return threads(r);
    };
    ASSERT_EQ(reads(guest, {"You: Gone", "You: Kept"}), (Lines{"You: Gone", "You: Kept"}));

    struct Refused {
        const char* command;
        Json args;
        const char* error;
    };
    const Refused by_guest[] = {
        {"comment.edit", Json{{"id", kept["id"]}, {"text", "Taken"}}, "only You can edit this message"},
        {"comment.delete", Json{{"id", kept["id"]}}, "only You can delete this thread"},
    };
    for (const Refused& r : by_guest) {
        const Json answer = guest.run(r.command, r.args);
        EXPECT_NE(answer.value("error", Json()).dump().find(r.error), std::string::npos) << r.command << answer.dump();
    }

    const auto done = [](const Json& r) { return r.is_object() && r.value("ok", true); };
    const Json edited = host.run("comment.edit", Json{{"id", kept["id"]}, {"text", "Kept, edited"}});
    ASSERT_TRUE(done(edited)) << edited.dump();
    const Json deleted = host.run("comment.delete", Json{{"id", gone["id"]}});
    ASSERT_TRUE(done(deleted)) << deleted.dump();
    EXPECT_EQ(reads(guest, {"You: Kept, edited"}), (Lines{"You: Kept, edited"}));
    EXPECT_EQ(threads(host), (Lines{"You: Kept, edited"}));
}
#endif

}  // namespace
}  // namespace zelto

namespace zelto::test {

InProcessGuest::InProcessGuest() : engine_(std::make_unique<Engine>(engine_new_with_document(new_empty_document("Untitled")))) {
    engine_->set_live_link(std::make_shared<NetLink>([] {}));
}

// The link's threads end before the engine goes.
InProcessGuest::~InProcessGuest() { engine_live(*engine_).link.reset(); }

Json InProcessGuest::run(std::string_view command, const Json& params) {
    auto r = engine_->execute(command, params);
    return r ? *r : Json{{"error", cmd_error_fmt(r.error())}};
}

bool InProcessGuest::pump_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        live_background_step(*engine_);
        live_sync_now(*engine_);
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<std::string> InProcessGuest::notice() const { return engine_->notice(); }

}  // namespace zelto::test
