// Live-session records, the edit gate, the starts and the status object, against a fake link.
#include <gtest/gtest.h>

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

namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

// Ids are handed out by the engine and checked through `last_session_id`. The run goes host 1, a
// refused host that takes no number, join 2, host 3, so a gap or a repeat at any step shows up in
// the last id.
TEST_F(LiveFixture, IdsStartAtOneARefusedStartUsesNoneAndHostingAgainReplaces) {
    auto first = run("collab.host");
    ASSERT_TRUE(first) << cmd_error_fmt(first.error());
    EXPECT_EQ((*first)["session"], 1);
    EXPECT_EQ((*first)["status"], "live");
    EXPECT_EQ(e.live_state().last_session_id, 1u);

    // The fake link turns down starts for as long as `refuse` is set. Hosting puts its own words
    // in front of the link's reason, whereas a refused join or publish passes the reason on bare,
    // as the next test expects.
    link->refuse = "port taken";
    auto refused = run("collab.host");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CmdError::message("couldn't start the live session: port taken"));
    EXPECT_EQ(e.live_state().last_session_id, 1u);
    // Without this reset the join below would be refused too, and the second host would not get id
    // 3.
    link->refuse.reset();

    // A join from this file leaves its hosted session running; hosting again ends it.
    ASSERT_TRUE(run("collab.join", Json{{"link", "ws://127.0.0.1:1/?file=a&token=b"}}));
    // The join took id 2, so this host is 3. Only session 1, the one shown in this tab, is closed
    // on the link. Session 2 began in the same tab but is not shown in it yet, so it survives the
    // replacement.
    auto again = run("collab.host");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["session"], 3);
    EXPECT_EQ(link->closed, std::vector<std::uint64_t>{1});
    EXPECT_EQ(e.live_state().sessions.size(), 2u);  // the join on its way and the new host

    // At the top of the 64-bit range the next id stays at the maximum. Plain unsigned addition
    // would wrap to 0 and then hand out ids from the start again.
    engine_live(e).last_session_id = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(live_next_session_id(e.live_state()), std::numeric_limits<std::uint64_t>::max());
}

// A join or publish the link turns down says why in its own kind: what was asked can't be used, this app
// can't do it now (a thread that won't start), or the link's own sentence.
TEST_F(LiveFixture, ARefusedJoinOrPublishReportsItsKindOfFailure) {
    // Pairs the kind of failure the link reports with the kind of command error a caller must get
    // back for it.
    struct Case {
        NetErrorKind kind;
        CmdError::Kind want;
    };
    const Case cases[] = {
        {NetErrorKind::local, CmdError::Kind::InvalidParams},
        {NetErrorKind::unavailable, CmdError::Kind::Unavailable},
        {NetErrorKind::connection, CmdError::Kind::Message},
    };
    const std::pair<const char*, Json> starts[] = {
        {"collab.join", Json{{"link", "ws://127.0.0.1:1/?file=a&token=b"}}},
        {"collab.publish", Json{{"server", "ws://127.0.0.1:1/"}}},
    };
    for (const Case& c : cases) {
        // Both commands go through all three kinds, six refusals in all, because joining and
        // publishing have to translate the link's failure in the same way.
        for (const auto& [cmd, args] : starts) {
            SCOPED_TRACE(std::string(cmd) + " " + std::to_string(static_cast<int>(c.kind)));
            link->refuse = "can't start the connection: no threads";
            link->refuse_kind = c.kind;
            // Taken before the command runs, so the check after it measures this refusal alone and
            // not the state left by an earlier round.
            const std::uint64_t last = e.live_state().last_session_id;
            const auto r = run(cmd, args);
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().kind, c.want) << cmd_error_fmt(r.error());
            EXPECT_EQ(r.error().text, "can't start the connection: no threads");
            // Invalid-parameter and unavailable errors name the command they belong to. A plain
            // message error is built from its text alone, as `CmdError::message` shows in the test
            // above, so no command is expected there.
            if (c.want != CmdError::Kind::Message) {
                EXPECT_EQ(r.error().command, cmd);
            }
            EXPECT_EQ(e.live_state().last_session_id, last) << "a refused start used an id";
            // A refused start must leave no record behind. A leftover would be taken for this
            // tab's session and could keep its edit gate shut.
            EXPECT_TRUE(e.live_state().sessions.empty());
        }
    }
}

// The arguments of `record` are the id, the tab the session was started from, the tab that shows
// its file (null while none does) and the status. Inserting a record closes others by comparing
// the first of those tabs, so several records that share an origin can stand side by side as long
// as they are unshown and not ended.
TEST_F(LiveFixture, InsertReplacesTheEndedAndTheShownOfTheSameOrigin) {
    const std::uint64_t t = tab();
    live_session_insert(e, record(1, t, t, live_status::Live{}));
    live_session_insert(e, record(2, t, std::nullopt, live_status::Failed{"x"}));
    live_session_insert(e, record(3, t, std::nullopt, live_status::Connecting{}));
    live_session_insert(e, record(4, 99, 99, live_status::Live{}));  // another file's session stays
    // An unshown record replaces only the ended one.
    live_session_insert(e, record(5, t, std::nullopt, live_status::Connecting{}));
    // Of the sessions from tab `t`, 1 is live and shown and 3 is still connecting, so only the
    // failed 2 has been closed so far. Session 4 has a different origin and does not take part.
    EXPECT_EQ(link->closed, std::vector<std::uint64_t>{2});
    // A shown one replaces the shown one too.
    live_session_insert(e, record(6, t, t, live_status::Live{}));
    // `closed` grows in the order of the closings, so 2 stays in front and 1 is added when the
    // shown 6 takes its place.
    EXPECT_EQ(link->closed, (std::vector<std::uint64_t>{2, 1}));
    std::vector<std::uint64_t> ids;
    for (const auto& [id, s] : e.live_state().sessions) ids.push_back(id);
    // Sessions 3 and 5 outlive the shown insert because neither is ended nor shown. The comparison
    // also relies on the container being walked in ascending id order.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{3, 4, 5, 6}));
}

// A tab can have several records at once, and every command on "the open file's session" depends
// on which one is picked. A session shown in the tab wins even over a higher id, and among
// sessions that merely started there the highest id wins.
TEST_F(LiveFixture, TheOpenFilesSessionIsTheShownOneThenTheHigherId) {
    const std::uint64_t t = tab();
    EXPECT_EQ(live_session_of_tab(e.live_state(), t), std::nullopt);
    EXPECT_EQ(live_session_of_tab(e.live_state(), std::nullopt), std::nullopt);
    // Records are written straight into the map, so none of the closing done by
    // `live_session_insert` can change what the lookup gets to choose from.
    engine_live(e).sessions[1] = record(1, t, t, live_status::Live{});
    engine_live(e).sessions[2] = record(2, t, std::nullopt, live_status::Connecting{});
    // Session 2 is newer, but it is still on its way, while 1 already shows its file in this tab.
    EXPECT_EQ(live_session_of_tab(e.live_state(), t), 1u);
    engine_live(e).sessions.erase(1);
    // With the shown session gone, 2 and 3 are both unshown starts from `t`, and the later one, 3,
    // is picked.
    engine_live(e).sessions[3] = record(3, t, std::nullopt, live_status::Connecting{});
    EXPECT_EQ(live_session_of_tab(e.live_state(), t), 3u);
    // Sessions 2 and 3 have a null `tab` at this point, yet a lookup without a tab must not find
    // them. Null has to be matched against the origin, not against the tab that shows the file,
    // which is why session 4 below is found.
    EXPECT_EQ(live_session_of_tab(e.live_state(), std::nullopt), std::nullopt);
    engine_live(e).sessions[4] = record(4, std::nullopt, std::nullopt, live_status::Connecting{});
    EXPECT_EQ(live_session_of_tab(e.live_state(), std::nullopt), 4u);
}

// Failing a session does not erase it: the record stays so that the status can still give the
// reason. What goes is its tab, its connection on the link and its hold on the edit gate, while
// the notice tells the user at once.
TEST_F(LiveFixture, AFailedSessionKeepsItsReasonAndStopsGating) {
    const std::uint64_t t = tab();
    engine_live(e).sessions[1] = record(1, t, t, live_status::Connecting{});
    // A connecting session that is shown in a tab and has neither a replica nor a participant
    // counts as a file being published, so the gate is shut before the failure. That makes the
    // later check a real change.
    EXPECT_TRUE(live_edit_block_reason_for_tab(e.live_state(), t));
    live_session_fail(e, 1, "Couldn't open the shared file: bad");
    // The reference into the map is usable because the failure keeps the entry. The origin is kept
    // as well, so the failed session can still be found from the tab it was started in.
    const LiveSession& s = e.live_state().sessions.at(1);
    EXPECT_EQ(s.origin_tab, t);
    EXPECT_EQ(s.tab, std::nullopt);
    EXPECT_EQ(std::get<live_status::Failed>(s.status).reason, "Couldn't open the shared file: bad");
    EXPECT_EQ(e.notice(), "Couldn't open the shared file: bad");
    EXPECT_EQ(link->closed, std::vector<std::uint64_t>{1});
    EXPECT_FALSE(live_edit_block_reason_for_tab(e.live_state(), t));
    // The status object takes the reason from the `Failed` status itself, so it does not depend on
    // the notice, which can be taken and cleared.
    const Json st = live_status_json(e, s);
    EXPECT_EQ(st["status"], "failed");
    EXPECT_EQ(st["reason"], "Couldn't open the shared file: bad");
}

// What happens to a session whose tab is gone depends on its state. A live one ends with a notice,
// a failed one is dropped, and a join still connecting is handed to the current tab, since its
// file has yet to open somewhere.
TEST_F(LiveFixture, PruningEndsSessionsOfClosedTabsAndMovesJoinsOnTheirWay) {
    // Stands for a tab that has been closed. The test needs this id to differ from that of the tab
    // the fixture has open.
    const std::uint64_t gone = 777;
    engine_live(e).sessions[1] = record(1, gone, gone, live_status::Live{});
    engine_live(e).sessions[2] = record(2, gone, std::nullopt, live_status::Connecting{});
    engine_live(e).sessions[3] = record(3, gone, std::nullopt, live_status::Failed{"x"});
    engine_live(e).sessions[4] = record(4, tab(), tab(), live_status::Live{});
    live_prune_sessions(e);
    // Session 4 belongs to an open tab and 2 was moved, which leaves 1 and 3 to be closed, in id
    // order.
    EXPECT_EQ(link->closed, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(e.live_state().sessions.at(2).origin_tab, tab());
    EXPECT_TRUE(e.live_state().sessions.contains(4));
    // The notice comes from session 1. The second half of the test shows that a failed session on
    // its own leaves none.
    EXPECT_EQ(e.notice(), "The live session's file was closed, so you left the session");

    // A failed session's closed tab goes silently.
    e.take_notice();
    // The old notice was taken just before, so a null notice after this pruning proves that
    // dropping session 5 said nothing.
    engine_live(e).sessions[5] = record(5, gone, std::nullopt, live_status::Failed{"x"});
    live_prune_sessions(e);
    EXPECT_FALSE(e.live_state().sessions.contains(5));
    EXPECT_EQ(e.notice(), std::nullopt);
}

// The gate gives a reason when edits to a tab must be refused and null when they may go on. It
// refuses in two situations: the replica has view access, or the file is on its way to a server
// and has no replica to edit yet.
TEST_F(LiveFixture, TheGateSpeaksForViewOnlyReplicasAndFilesOnTheirWay) {
    const std::string view = "View only: the link you joined with lets you see this file, not change it";
    const std::string publishing = "The file is being published: you can edit it again once it is on the server";
    // Both texts are plain ASCII, so the size in bytes equals the number of characters.
    EXPECT_EQ(view.size(), 73u);
    EXPECT_EQ(publishing.size(), 75u);
    const std::uint64_t t = tab();
    LiveParticipant guest;
    guest.guest = true;
    LiveParticipant host;
    // View access is set by hand on this replica. A `ClientReplica` left as constructed allows
    // edits, which the last case of the table relies on.
    auto view_replica = std::make_shared<ClientReplica>();
    view_replica->access = Access::view;
    // A null `reason` means that the tab may be edited in that state.
    struct Case {
        const char* what;
        LiveStatus status;
        std::optional<LiveParticipant> participant;
        std::shared_ptr<ClientReplica> replica;
        std::optional<std::string> reason;
    };
    // A guest without a replica is blocked both when live and when reconnecting, because edits
    // made then would have nowhere to go. A host without one is free to edit, since it works on
    // its own document. Failed and off sessions no longer hold the file, so they let edits through
    // whatever the participant is.
    const Case cases[] = {
        {"publish before the welcome", live_status::Connecting{}, std::nullopt, nullptr, publishing},
        {"guest of the server before the snapshot", live_status::Live{}, guest, nullptr, publishing},
        {"reconnecting guest", live_status::Reconnecting{2}, guest, nullptr, publishing},
        {"host without replica", live_status::Live{}, host, nullptr, std::nullopt},
        {"ended", live_status::Failed{"x"}, std::nullopt, nullptr, std::nullopt},
        {"off", live_status::Off{}, guest, nullptr, std::nullopt},
        {"view-only replica", live_status::Live{}, guest, view_replica, view},
        {"editable replica", live_status::Live{}, guest, std::make_shared<ClientReplica>(), std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh record is assigned over session 1 in each round, so no case inherits the
        // participant or replica of the one before.
        LiveSession s = record(1, t, t, c.status);
        s.participant = c.participant;
        s.replica = c.replica;
        engine_live(e).sessions[1] = std::move(s);
        EXPECT_EQ(live_edit_block_reason_for_tab(e.live_state(), t), c.reason) << c.what;
        // `readOnly` in the status has to agree with the gate in each case; otherwise a client
        // would offer edits that the engine then refuses.
        EXPECT_EQ(live_status_json(e, e.live_state().sessions.at(1))["readOnly"], c.reason.has_value()) << c.what;
        // Another tab's session never blocks this tab.
        EXPECT_FALSE(live_edit_block_reason_for_tab(e.live_state(), t + 1)) << c.what;
    }
    // View only: Move and Hand stay, Rectangle is refused with the reason.
    engine_live(e).sessions[1].replica = view_replica;
    // Session 1 is still the live guest of the last case, so swapping in the view-only replica is
    // enough to shut the gate. Tools that change nothing must keep working behind it.
    EXPECT_TRUE(run("tool.hand"));
    EXPECT_TRUE(run("tool.move"));
    auto rect = run("tool.rectangle");
    ASSERT_FALSE(rect);
    // The tool's refusal carries the gate's own sentence, so the user reads why and not just that
    // the tool is unavailable.
    EXPECT_EQ(rect.error(), CmdError::unavailable("tool.rectangle", view));
}

// Agents and the control channel read these texts as the commands' documentation: every byte counts,
// the arrows and ellipses included.
TEST(CollabRows, FourteenInOrderNoneAnEditWithTheirHelpExactly) {
    // The fields are views of string literals, which live as long as the program, and comparing
    // views compares their bytes.
    struct Row {
        std::string_view id, title, help;
    };
    // The order of the rows matters, since they are matched by position against the engine's
    // catalogue. Raw strings let the help texts hold quotes without escapes, so what stands here
    // is exactly what a reader of the command gets.
    const Row rows[] = {
        {"collab.host", "Start live session",
         R"help({port? (default 47900, else any free port), bind?: "local" (this machine, default) | "lan" (the local network) | an IP address} → the open file's session: {session, link, url (invites: they carry the secret token), address, …}; sessions are per file, so other files' sessions go on (a session this file was in ends))help"},
        {"collab.share", "Share with a join code",
         R"help({via?: "online" (default: the open file is kept on the server in Preferences, `pref.publishServer`, and the server hands out the codes) | "local" (this app hosts it for people on the same network; no server), access?: "edit" (default) | "view" (online only: which code `code` is), server? (online: another server's address, with ?key=… when it needs its key), key? (online: the server's key, when the address has none), name? (online: the file's name there), port?, bind?: "lan" (default) | "local" (this machine only) | an IP address (local)} → the open file's session as `collab.peers` gives it: `code` is what others type to join (`collab.join {code}`, the Join field), `link` an invite link. Local: at once, the code carries the host's IPv4 address, port and secret (K7M2Q-…, 20 symbols). Online: status "connecting" first; once live `code` is the server's (K7M-2QX-9TD) and `share` is {via, access, shared, editCode, viewCode, editLink, viewLink}: links made for others (the file's own links in `published` stay yours); `code` stays null when the server is older than join codes (give `share.editLink` / `share.viewLink` instead). Called again while shared: only switches which code `code` is (`access`). Called after `collab.stop` on a file that is still on the server: new links and codes for that same file (nothing is published twice). `collab.stop` stops sharing)help"},
        {"collab.stop", "Stop live session",
         R"help({} → {ended}: the open file's session ends (a session this app hosts stops for everyone; a joined one is left). A file shared online with `collab.share` is different: its sharing stops → {ended: false, shared: false}: the links and codes others got are revoked on the server, whoever joined with them is disconnected at once (they keep their copy), and you stay in the file, which stays on the server, where the links it went up with still let their holders in (`collab.manageFile {action: "links"}` lists them; `collab.share` shares it again with new codes; `collab.leave` leaves it there; `collab.manageFile {action: "remove"}` with its owner token takes it off the server))help"},
        {"collab.join", "Join live session",
         R"help({code: a join code (K7M-2QX-9TD from a server, asked at `server` when given, else at the server in Preferences; a longer one for the local network; spaces, dashes and case don't matter, O reads as 0 and I or L as 1) | link: zelto://join?host=…&file=…&token=…, zelto://join?server=ws(s)://…&file=…&token=… or ws(s)://host:port/?file=…&token=… (a session an app hosts, or a server's share link; a code here works too), server? (where a code is asked)} → the new session: {session, status: "connecting", …}; its file opens in a tab of its own (other files' sessions go on) and `collab.peers` tells when it's live (`sessions` lists it until then, and if it fails))help"},
        {"collab.leave", "Leave live session",
         R"help({} (the open file's session; the synced file stays open as a local copy) → {ended})help"},
        {"collab.publish", "Publish to server",
         R"help({server: ws://host:port/?key=… or wss://host/path/?key=… (the server's address with its key; `zelto-server key` prints it; without a key on a server open to the public), key? (when the address has none), name? (default: the file's name)} → status "connecting": the open file is uploaded as a new file and this tab syncs through the server; `collab.peers` then has `published: {server, file, name, edit, view, owner (published without a key: the owner token, shown once), expires (seconds since 1970, or null)}` and `hosting` (the server's operator, terms and idle expiry))help"},
        {"collab.serverInfo", "Server info",
         R"help({server: ws://host:port/ or wss://host/path/} → {open (anyone may publish without the key), operator, terms (a web address), idleDays (files published without the key are deleted after this many days unopened; null: kept), maxFileMb, expires})help"},
        {"collab.manageFile", "Manage published file",
         R"help({file (its id), server?, owner? (the server's address and the owner token you got when you published the file without the key; each defaults to the session this program has open on the file, managed with the server's key when it was published with one, else to what is recorded for one of your online files, see `collab.files`), action: links | createLink {access?: view (default) | edit, label?} | revoke {link (a link's id)} | code {link (a link's id): a join code for it} | share (others get new links and join codes) | unshare (the links and codes others got are revoked; the file stays yours on the server) | rename {name} | remove (the file is deleted from the server and leaves your online files)} → {links: [{id, access, label, created}]} | {id, access, link (a new share link, shown once)} | {code} | {shared, code, viewCode, editLink, viewLink} | {done})help"},
        {"collab.report", "Report file to server operator",
         R"help({reason (a few words, at most 500 characters)} → {sent}: the file you joined on a server is reported to its operator; the session's message says when the server kept it (servers older than this app don't take reports))help"},
        {"collab.peers", "People in this file",
         R"help({} → the open file's session (each open file has its own or none): {available, canHost (false in the browser: it can only join), session (its id; null: this file isn't in a session), status: off|connecting|live|reconnecting|failed, reason?, role, me, name, color, fileName, pages, link, url, address, network, access: edit|view (view: a server's view link; edits are refused), readOnly (the open file can't be edited now: view only, or being published), published (a file you published: {server, file, name, edit, view}), code (the join code to give others, when the file was shared with `collab.share`; null otherwise or while it is on its way), share ({via: online|local, access, shared (false: a file of yours on a server that nobody else gets into now), editCode, viewCode, editLink, viewLink (what others join with; null when not shared)} or null), follow, syncing, document (index of the synced open document), editing (the text layer you type in: {node, layer, caret, selection}), peers: [{id, name, color, editing (theirs, same shape, or null), presence: {cursor: [page, x, y], selection, viewport: [page, x, y, w, h], editing_text}}], sessions: [{session, document (index of its open document; null for a join on its way), status, reason, role, fileName, link, peers (how many others)}] (every session of the app)})help"},
        {"collab.follow", "Follow",
         R"help({client? (a peer's id; omit to stop following)} → {follow})help"},
        {"collab.cursor", "Show cursor at",
         R"help({x?, y? (page coordinates on the current page; omit both to hide)} → {cursor} (agents; in the app the pointer drives it): your pointer in the open file's session (null when the file isn't in one))help"},
        {"collab.cursorChat", "Cursor chat",
         R"help({text? (shown next to your cursor for everyone, at most 100 characters; empty closes it; omit to open the chat box in the app)} → {chat} (or {open}); others see it fade after 5 s without changes)help"},
        {"collab.spotlight", "Spotlight me",
         R"help({on? (default: toggle)} → {spotlighting}: everyone in the session follows your view and page until they move theirs)help"},
    };
    auto all = engine_commands();
    auto first = std::ranges::find(all, std::string_view("collab.host"), &CommandSpec::id);
    // Stops the test before `first` is read. With the id missing it would be the end iterator, and
    // reading through that is undefined.
    ASSERT_NE(first, all.end());
    // Fourteen rows are compared and one more is read after them, so at least fifteen entries must
    // follow from `collab.host` on.
    ASSERT_GE(static_cast<std::size_t>(all.end() - first), std::size(rows) + 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(first[i].id, rows[i].id);
        EXPECT_EQ(first[i].title, rows[i].title);
        EXPECT_EQ(first[i].args_help, rows[i].help);
        // A command that starts, steers or reports on a session is not an edit of the document, so
        // none of these rows may be marked as one.
        EXPECT_FALSE(first[i].mutates);
        // The lookup by id and the listing are two ways to the same documentation, and both must
        // give the same text.
        const CommandSpec* looked_up = engine_command_lookup(rows[i].id);
        ASSERT_NE(looked_up, nullptr);
        EXPECT_EQ(looked_up->args_help, rows[i].help);
    }
    // Pins the end of the block: a new row placed between `collab.spotlight` and `collab.files`
    // fails here, even though the fourteen comparisons above still pass.
    EXPECT_EQ(first[std::size(rows)].id, "collab.files");
}

// A bad argument is reported before anything else is looked at, so a caller learns of the mistake
// whether or not a document is open, and the link is not asked to host on a value it cannot use.
TEST_F(LiveFixture, HostArgumentsAreCheckedBeforeTheDocumentAndTheLink) {
    const std::string port = "`port` must be a whole number from 0 to 65535";
    const std::string bind = "`bind` must be \"local\", \"lan\" or an IP address";
    struct Case {
        Json args;
        std::optional<std::string> error;
    };
    // The port has to be a whole JSON number: 8080.5, the string "8080" and true are all refused,
    // and 65536 is one past the highest port. Null counts as not given. For `bind`, blanks around
    // the word are dropped but case is not, so " lan " passes and "LAN" does not; an address must
    // be complete, so "192.168.1" fails.
    const Case cases[] = {
        {{{"port", 65535}}, std::nullopt},
        {{{"port", 0}}, std::nullopt},
        {{{"port", nullptr}}, std::nullopt},
        {{{"port", 65536}}, port},
        {{{"port", -1}}, port},
        {{{"port", 8080.5}}, port},
        {{{"port", "8080"}}, port},
        {{{"port", true}}, port},
        {{{"bind", " lan "}}, std::nullopt},
        {{{"bind", "LAN"}}, bind},
        {{{"bind", "::1"}}, std::nullopt},
        {{{"bind", "192.168.1.20"}}, std::nullopt},
        {{{"bind", "192.168.1"}}, bind},
        {{{"bind", "somewhere"}}, bind},
    };
    for (const Case& c : cases) {
        auto r = run("collab.host", c.args);
        if (!c.error) {
            // `r.error()` in the message is evaluated only when the check fails, as gtest streams
            // a message only then, so it is not called on a result that holds a value.
            EXPECT_TRUE(r) << c.args.dump() << ": " << cmd_error_fmt(r.error());
            continue;
        }
        ASSERT_FALSE(r) << c.args.dump();
        EXPECT_EQ(r.error(), CmdError::invalid_params("collab.host", *c.error)) << c.args.dump();
    }
    const auto& hosted = link->hosted.rbegin()->second;
    EXPECT_TRUE(std::holds_alternative<bind_choice::Address>(hosted.bind));
    EXPECT_EQ(hosted.document, e.tabs()[engine_current_index(e)].document);  // shared, not copied

    // With no document: the argument error first, then the missing document; without a link, refused.
    Engine bare;
    // This engine has a link but no document. Port -1 still gives the port error, which proves the
    // order of the checks; with nothing wrong in the arguments the missing document is reported.
    bare.set_live_link(link);
    EXPECT_EQ(bare.execute("collab.host", Json{{"port", -1}}).error(), CmdError::invalid_params("collab.host", port));
    EXPECT_EQ(bare.execute("collab.host", Json::object()).error(), CmdError::no_document());
    // The reverse case: a document is open but no link was set, so hosting is unavailable and the
    // text says where it can be done.
    Engine offline;
    ASSERT_TRUE(offline.execute("file.new", Json::object()));
    EXPECT_EQ(offline.execute("collab.host", Json::object()).error(),
              CmdError::unavailable("collab.host",
                                    "live sessions aren't available here (the desktop app and the MCP server host and "
                                    "join them; the web build joins)"));
}

// `live_join_target` turns whatever was typed into one link to join, or into a sentence for the
// user. A text that is a link already passes through trimmed, a local code is decoded into its
// link, and an online code needs a server to ask.
TEST(LiveJoinTarget, LinksCodesAndTheServerPreference) {
    struct Case {
        const char* server;
        const char* text;
        // Holds either the link to join or the error text, so one comparison covers both outcomes.
        std::expected<std::string, std::string> want;
    };
    const std::string online_off =
        "that is an online join code, and online sharing is off: choose a server in Preferences (or share on the "
        "local network)";
    // The link and the code are built from the same three numbers, so the typed code has to decode
    // to exactly this link.
    const std::string local = local_join_link(0x123456789ab, 0x7f000001, 47900);
    const std::string local_code = encode_id_code(0x123456789ab, 0x7f000001, 47900);
    // An online code is put into one form before it goes into the link: " k7m-2qx-9td " becomes
    // K7M2QX9TD. The server is trimmed as well, so one of three blanks counts as no server.
    // `local_code` must outlive the table, which keeps only a pointer to its characters.
    const Case cases[] = {
        {"", "  zelto://join?host=a:1&file=f&token=t ", "zelto://join?host=a:1&file=f&token=t"},
        {"", " host?file=x ", "host?file=x"},
        {"", local_code.c_str(), local},
        {"wss://s.example/", " k7m-2qx-9td ", "zelto://join?server=wss://s.example/&code=K7M2QX9TD"},
        {"   ", "K7M2QX9TD", std::unexpected(online_off)},
        {" ws://team.example:47910/ ", "K7M2QX9TD", "zelto://join?server=ws://team.example:47910/&code=K7M2QX9TD"},
        // A server that would add parts of its own to the link is refused, not joined.
        {"ws://evil/&file=f&token=tttttttttttttttt", "K7M2QX9TD",
         std::unexpected(std::string("the server to ask for the code is ws://host:port/ or wss://host/path/, not "
                                     "ws://evil/&file=f&token=tttttttttttttttt"))},
        {"ws://s/?key=k", "K7M2QX9TD",
         std::unexpected(std::string("the server to ask for the code is ws://host:port/ or wss://host/path/, not ws://s/?key=k"))},
        {"team.example", "K7M2QX9TD",
         std::unexpected(std::string("the server to ask for the code is ws://host:port/ or wss://host/path/, not team.example"))},
        {"", "", std::unexpected(std::string("type the join code you were given"))},
    };
    for (const Case& c : cases) EXPECT_EQ(live_join_target(c.server, c.text), c.want) << c.text;
}

// Both ways in, `code` and `link`, lead to the same start on the link, and a full link is accepted
// in `code` as well.
TEST_F(LiveFixture, JoinTakesTheCodeFirstAndSendsTheDisplayName) {
    auto none = run("collab.join");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(),
              CmdError::invalid_params("collab.join", "give the join `code` you were told, or the invite `link`"));
    // With both given, the link receives the address from `code`, and the one from `link` is
    // ignored. The session has no document yet, since its file gets a tab once it arrives.
    auto both = run("collab.join", Json{{"code", "ws://a:1/?file=x&token=y"}, {"link", "ws://b:2/"}});
    ASSERT_TRUE(both);
    EXPECT_EQ((*both)["status"], "connecting");
    EXPECT_EQ((*both)["document"], nullptr);
    // The refused call above used no id, so this first real join is session 1.
    EXPECT_EQ(link->joined.at(1), "ws://a:1/?file=x&token=y");
    EXPECT_EQ(e.live_state().sessions.at(1).origin_tab, tab());
    // A code given with its server is asked there, not at the preferences' server.
    auto asked = run("collab.join", Json{{"code", "k7m-2qx-9td"}, {"server", "ws://team.example:47910/"}});
    ASSERT_TRUE(asked) << asked.error().text;
    // Session 1 is still connecting, so this second join from the same tab gets id 2 and stands
    // beside it.
    EXPECT_EQ(link->joined.at(2), "zelto://join?server=ws://team.example:47910/&code=K7M2QX9TD");

    struct Name {
        std::string pref;
        std::string sent;
    };
    // Blanks around a name are trimmed, 70 characters are cut to 64, and the control bytes 0x01
    // and 0x7f are dropped, which turns the last name into "Ana". That literal is split in two
    // because the `a` would otherwise be read as a further digit of the hex escape.
    const Name names[] = {{"You", ""},
                          {"  Ana  ", "Ana"},
                          {std::string(70, 'n'), std::string(64, 'n')},
                          {"A\x01n\x7f" "a", "Ana"}};
    for (const Name& n : names) EXPECT_EQ(live_display_name(n.pref), n.sent) << n.pref;
}

// Clients read a fixed set of keys, so an idle engine must give the same object with null or false
// values and not leave keys out.
TEST_F(LiveFixture, StatusObjectOfTheIdleRecordAndOfAReconnectingSession) {
    Json idle = live_status_json(e, e.live_state().idle_session);
    // Counted before the lookups below, because `[]` on a mutable Json object adds a missing key
    // as null and the null checks would then pass. The 22 null keys, the 5 false ones and
    // `available`, `status`, `chat` and `peers` make 31; `canHost` and `sessions` bring it to 33.
    EXPECT_EQ(idle.size(), 33u);
    for (const char* k : {"session", "reason", "attempt", "role", "me", "name", "color", "fileName", "pages", "link",
                          "url", "address", "network", "access", "published", "code", "share", "hosting", "follow",
                          "spotlight", "document", "editing"})
        EXPECT_TRUE(idle[k].is_null()) << k;
    for (const char* k : {"readOnly", "signals", "spotlighting", "syncing", "hostQuiet"}) EXPECT_EQ(idle[k], false) << k;
    EXPECT_EQ(idle["available"], true);
    EXPECT_EQ(idle["status"], "off");
    EXPECT_EQ(idle["chat"], "");
    EXPECT_EQ(idle["peers"], Json::array());
    // The keys come out in alphabetical order, in which `access` stands before `address`,
    // `attempt` and `available`.
    EXPECT_EQ(idle.begin().key(), "access");

    LiveSession s = record(1, tab(), tab(), live_status::Reconnecting{3});
    s.share = LiveShare{};
    // Asks for the view code while the links hold only an edit one. The expected null for `code`
    // further down shows that the edit code is not handed out in its place, which would give away
    // more access than was chosen.
    s.share->view_access = true;
    s.share->links = SharedLinks{SharedLink{"e", "edit-link", "K7M2QX9TD"}, std::nullopt};
    // The idle time is kept in seconds and shown in days: 129600 / 86400 = 1.5.
    s.server_info = std::make_shared<const manage::HostInfo>(manage::HostInfo{true, "Ops", "https://t", 129600, 50, std::nullopt});
    // The chat is stored apart from the peer, under the same client id 5, and the status object
    // joins the two into one entry. No presence was stored for this peer, so that part is null.
    s.peers[5] = LivePeer{5, "Bo", "#112233"};
    s.chats[5] = "hi";
    engine_live(e).sessions[1] = std::move(s);
    Json j = live_status_json(e, e.live_state().sessions.at(1));
    EXPECT_EQ(j["attempt"], 3);
    EXPECT_TRUE(j["reason"].is_null());
    // The status names the document by its index among the open ones, not by the tab id that the
    // record holds.
    EXPECT_EQ(j["document"], 0);
    EXPECT_TRUE(j["code"].is_null());  // view access, no view link
    EXPECT_EQ(j["share"]["editCode"], "K7M-2QX-9TD");
    EXPECT_TRUE(j["share"]["viewLink"].is_null());
    EXPECT_EQ(j["hosting"]["idleDays"], 1.5);
    EXPECT_EQ(j["peers"][0]["chat"], "hi");
    EXPECT_TRUE(j["peers"][0]["presence"].is_null());
    // In the list of sessions `peers` is a count, unlike the top-level `peers`, which is an array
    // of people.
    EXPECT_EQ(j["sessions"][0]["peers"], 1);
    EXPECT_EQ(live_server_info_json(manage::HostInfo{})["idleDays"], nullptr);

    // This engine has no link, so it reports that live sessions are neither available nor can be
    // hosted, though the status object itself can still be built.
    Engine offline;
    EXPECT_EQ(live_status_json(offline, offline.live_state().idle_session)["available"], false);
    EXPECT_EQ(live_status_json(offline, offline.live_state().idle_session)["canHost"], false);
}

// Ending when there is nothing to end is not an error: the answer is `ended: false`, so a caller
// may leave or stop without asking first.
TEST_F(LiveFixture, LeaveAndStopEndTheOpenFilesSession) {
    EXPECT_EQ(*run("collab.leave"), (Json{{"ended", false}}));
    ASSERT_TRUE(run("collab.share", Json{{"via", "local"}}));
    EXPECT_EQ(*run("collab.stop"), (Json{{"ended", true}}));
    EXPECT_EQ(link->closed, std::vector<std::uint64_t>{1});
    EXPECT_TRUE(e.live_state().sessions.empty());

    // A joined session left after its file arrived says the copy stays.
    LiveSession joined = record(2, tab(), tab(), live_status::Live{});
    // The replica marks that the shared file has arrived, and together with the guest flag it
    // makes this a joined session that leaves a copy behind.
    joined.replica = std::make_shared<ClientReplica>();
    joined.participant = LiveParticipant{};
    joined.participant->guest = true;
    engine_live(e).sessions[2] = std::move(joined);
    EXPECT_EQ(*run("collab.leave"), (Json{{"ended", true}}));
    EXPECT_EQ(e.notice(), "You left the session; your copy stays open here");
    // A failed session is over already, so leaving answers `ended: false`, yet the command still
    // clears its record from the tab.
    engine_live(e).sessions[3] = record(3, tab(), std::nullopt, live_status::Failed{"x"});
    EXPECT_EQ(*run("collab.leave"), (Json{{"ended", false}}));
    EXPECT_TRUE(e.live_state().sessions.empty());
}

TEST_F(LiveFixture, ShareArgumentsAndTheLocalCode) {
    struct Case {
        Json args;
        std::string error;
    };
    // The words for `via` are matched with their case, so "LOCAL" is refused. In the last row the
    // request for view access gets the sentence about the local network, because a file shared
    // that way has no view-only code to give.
    const Case cases[] = {
        {{{"via", "LOCAL"}}, "`via` must be \"online\" or \"local\""},
        {{{"access", ""}}, "`access` must be \"edit\" or \"view\""},
        {{{"via", "local"}, {"access", "VIEW"}},
         "everyone who joins a file shared on the local network can edit it: share it online for a view-only code"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run("collab.share", c.args).error(), CmdError::invalid_params("collab.share", c.error)) << c.args.dump();
    // None of the refused calls got as far as the link, so no share was started with half-checked
    // arguments.
    EXPECT_TRUE(link->hosted.empty());
    engine_prefs(e).publish_server = "";
    EXPECT_EQ(run("collab.share").error(),
              CmdError::unavailable("collab.share",
                                    "online sharing is off: choose a server in Preferences (or share on the local "
                                    "network)"));
    engine_prefs(e).publish_server = "wss://s.example/";
    // A blank `server` is refused even though the preference now names one: an argument that was
    // given is not quietly replaced by the preference.
    EXPECT_EQ(run("collab.share", Json{{"server", "  "}}).error().kind, CmdError::Kind::Unavailable);

    // The fake hub's invite link is no local link: the share has no code.
    auto shared = run("collab.share", Json{{"via", "local"}});
    ASSERT_TRUE(shared);
    EXPECT_EQ((*shared)["share"]["via"], "local");
    EXPECT_TRUE((*shared)["code"].is_null());
    // No `bind` was passed, so sharing locally listens on the local network by itself; a code that
    // others type would be of no use to them on a session bound to this machine. The id is 1
    // because the refused calls above used none.
    EXPECT_TRUE(std::holds_alternative<bind_choice::Lan>(link->hosted.at(1).bind));
    // A file can be shared one way at a time. Asking for the other way is refused instead of
    // switching, since that would end the session under those who have joined.
    EXPECT_EQ(cmd_error_fmt(run("collab.share", Json{{"via", "online"}}).error()),
              "invalid parameters for `collab.share`: this file is shared the other way already: stop sharing it "
              "first (collab.stop), or leave its session (collab.leave)");
    // A null `via` asks for no particular way, so it does not clash with the running local share
    // and the call succeeds.
    EXPECT_TRUE(run("collab.share", Json{{"via", nullptr}}));
}

}  // namespace
}  // namespace zelto
