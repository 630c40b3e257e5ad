// Live-session records, the edit gate, the starts and the status object, against a fake link.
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
#include "zelto/engine/prefs.hpp"
#include <vector>
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

TEST_F(LiveFixture, IdsStartAtOneARefusedStartUsesNoneAndHostingAgainReplaces) {
    auto first = run("collab.host");
    ASSERT_TRUE(first) << cmd_error_fmt(first.error());
    EXPECT_EQ((*first)["session"], 1);
    EXPECT_EQ((*first)["status"], "live");
    EXPECT_EQ(e.live_state.last_session_id, 1u);

    link->refuse = "port taken";
    auto refused = run("collab.host");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CmdError::message("couldn't start the live session: port taken"));
    EXPECT_EQ(e.live_state.last_session_id, 1u);
    link->refuse.reset();

    // A join from this file leaves its hosted session running; hosting again ends it.
    ASSERT_TRUE(run("collab.join", Json{{"link", "ws://127.0.0.1:1/?file=a&token=b"}}));
    auto again = run("collab.host");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["session"], 3);
    EXPECT_EQ(link->closed, std::vector<std::uint64_t>{1});
    EXPECT_EQ(e.live_state.sessions.size(), 2u);  // the join on its way and the new host

    e.live_state.last_session_id = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(live_next_session_id(e.live_state), std::numeric_limits<std::uint64_t>::max());
}

TEST_F(LiveFixture, InsertReplacesTheEndedAndTheShownOfTheSameOrigin) {
    const std::uint64_t t = tab();
    live_session_insert(e, record(1, t, t, live_status::Live{}));
    live_session_insert(e, record(2, t, std::nullopt, live_status::Failed{"x"}));
    live_session_insert(e, record(3, t, std::nullopt, live_status::Connecting{}));
    live_session_insert(e, record(4, 99, 99, live_status::Live{}));  // another file's session stays
    // An unshown record replaces only the ended one.
    live_session_insert(e, record(5, t, std::nullopt, live_status::Connecting{}));
    EXPECT_EQ(link->closed, std::vector<std::uint64_t>{2});
    // A shown one replaces the shown one too.
    live_session_insert(e, record(6, t, t, live_status::Live{}));
    EXPECT_EQ(link->closed, (std::vector<std::uint64_t>{2, 1}));
    std::vector<std::uint64_t> ids;
    for (const auto& [id, s] : e.live_state.sessions) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{3, 4, 5, 6}));
}

TEST_F(LiveFixture, TheOpenFilesSessionIsTheShownOneThenTheHigherId) {
    const std::uint64_t t = tab();
    EXPECT_EQ(live_session_of_tab(e.live_state, t), std::nullopt);
    EXPECT_EQ(live_session_of_tab(e.live_state, std::nullopt), std::nullopt);
    e.live_state.sessions[1] = record(1, t, t, live_status::Live{});
    e.live_state.sessions[2] = record(2, t, std::nullopt, live_status::Connecting{});
    EXPECT_EQ(live_session_of_tab(e.live_state, t), 1u);
    e.live_state.sessions.erase(1);
    e.live_state.sessions[3] = record(3, t, std::nullopt, live_status::Connecting{});
    EXPECT_EQ(live_session_of_tab(e.live_state, t), 3u);
    EXPECT_EQ(live_session_of_tab(e.live_state, std::nullopt), std::nullopt);
    e.live_state.sessions[4] = record(4, std::nullopt, std::nullopt, live_status::Connecting{});
    EXPECT_EQ(live_session_of_tab(e.live_state, std::nullopt), 4u);
}

TEST_F(LiveFixture, AFailedSessionKeepsItsReasonAndStopsGating) {
    const std::uint64_t t = tab();
    e.live_state.sessions[1] = record(1, t, t, live_status::Connecting{});
    EXPECT_TRUE(live_edit_block_reason_for_tab(e.live_state, t));
    live_session_fail(e, 1, "Couldn't open the shared file: bad");
    const LiveSession& s = e.live_state.sessions.at(1);
    EXPECT_EQ(s.origin_tab, t);
    EXPECT_EQ(s.tab, std::nullopt);
    EXPECT_EQ(std::get<live_status::Failed>(s.status).reason, "Couldn't open the shared file: bad");
    EXPECT_EQ(e.notice, "Couldn't open the shared file: bad");
    EXPECT_EQ(link->closed, std::vector<std::uint64_t>{1});
    EXPECT_FALSE(live_edit_block_reason_for_tab(e.live_state, t));
    const Json st = live_status_json(e, s);
    EXPECT_EQ(st["status"], "failed");
    EXPECT_EQ(st["reason"], "Couldn't open the shared file: bad");
}

TEST_F(LiveFixture, PruningEndsSessionsOfClosedTabsAndMovesJoinsOnTheirWay) {
    const std::uint64_t gone = 777;
    e.live_state.sessions[1] = record(1, gone, gone, live_status::Live{});
    e.live_state.sessions[2] = record(2, gone, std::nullopt, live_status::Connecting{});
    e.live_state.sessions[3] = record(3, gone, std::nullopt, live_status::Failed{"x"});
    e.live_state.sessions[4] = record(4, tab(), tab(), live_status::Live{});
    live_prune_sessions(e);
    EXPECT_EQ(link->closed, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(e.live_state.sessions.at(2).origin_tab, tab());
    EXPECT_TRUE(e.live_state.sessions.contains(4));
    EXPECT_EQ(e.notice, "The live session's file was closed, so you left the session");

    // A failed session's closed tab goes silently.
    e.notice.reset();
    e.live_state.sessions[5] = record(5, gone, std::nullopt, live_status::Failed{"x"});
    live_prune_sessions(e);
    EXPECT_FALSE(e.live_state.sessions.contains(5));
    EXPECT_EQ(e.notice, std::nullopt);
}

TEST_F(LiveFixture, TheGateSpeaksForViewOnlyReplicasAndFilesOnTheirWay) {
    const std::string view = "View only: the link you joined with lets you see this file, not change it";
    const std::string publishing = "The file is being published: you can edit it again once it is on the server";
    EXPECT_EQ(view.size(), 73u);
    EXPECT_EQ(publishing.size(), 75u);
    const std::uint64_t t = tab();
    LiveParticipant guest;
    guest.guest = true;
    LiveParticipant host;
    auto view_replica = std::make_shared<ClientReplica>();
    view_replica->access = Access::view;
    struct Case {
        const char* what;
        LiveStatus status;
        std::optional<LiveParticipant> participant;
        std::shared_ptr<ClientReplica> replica;
        std::optional<std::string> reason;
    };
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
        LiveSession s = record(1, t, t, c.status);
        s.participant = c.participant;
        s.replica = c.replica;
        e.live_state.sessions[1] = s;
        EXPECT_EQ(live_edit_block_reason_for_tab(e.live_state, t), c.reason) << c.what;
        EXPECT_EQ(live_status_json(e, s)["readOnly"], c.reason.has_value()) << c.what;
        // Another tab's session never blocks this tab.
        EXPECT_FALSE(live_edit_block_reason_for_tab(e.live_state, t + 1)) << c.what;
    }
    // View only: Move and Hand stay, Rectangle is refused with the reason.
    e.live_state.sessions[1].replica = view_replica;
    EXPECT_TRUE(run("tool.hand"));
    EXPECT_TRUE(run("tool.move"));
    auto rect = run("tool.rectangle");
    ASSERT_FALSE(rect);
    EXPECT_EQ(rect.error(), CmdError::unavailable("tool.rectangle", view));
}

// Agents and the control channel read these texts as the commands' documentation: every byte counts,
// the arrows and ellipses included.
TEST(CollabRows, FourteenInOrderNoneAnEditWithTheirHelpExactly) {
    struct Row {
        std::string_view id, title, help;
    };
    const Row rows[] = {
        {"collab.host", "Start live session",
         R"help({port? (default 47900, else any free port), bind?: "local" (this machine, default) | "lan" (the local network) | an IP address} → the open file's session: {session, link, url (invites: they carry the secret token), address, …}; sessions are per file, so other files' sessions go on (a session this file was in ends))help"},
        {"collab.share", "Share with a join code",
         R"help({via?: "online" (default: the open file is kept on the server in Preferences, `pref.publishServer`, and the server hands out the codes) | "local" (this app hosts it for people on the same network; no server), access?: "edit" (default) | "view" (online only: which code `code` is), server? (online: another server's address, with ?key=… when it needs its key), name? (online: the file's name there), port?, bind?: "lan" (default) | "local" (this machine only) | an IP address (local)} → the open file's session as `collab.peers` gives it: `code` is what others type to join (`collab.join {code}`, the Join field), `link` an invite link. Local: at once, the code carries the host's IPv4 address, port and secret (K7M2Q-…, 20 symbols). Online: status "connecting" first; once live `code` is the server's (K7M-2QX-9TD) and `share` is {via, access, shared, editCode, viewCode, editLink, viewLink}: links made for others (the file's own links in `published` stay yours); `code` stays null when the server is older than join codes (give `share.editLink` / `share.viewLink` instead). Called again while shared: only switches which code `code` is (`access`). Called after `collab.stop` on a file that is still on the server: new links and codes for that same file (nothing is published twice). `collab.stop` stops sharing)help"},
        {"collab.stop", "Stop live session",
         R"help({} → {ended}: the open file's session ends (a session this app hosts stops for everyone; a joined one is left). A file shared online with `collab.share` is different: its sharing stops → {ended: false, shared: false}: the links and codes others got are revoked on the server, whoever joined with them is disconnected at once (they keep their copy), and you stay in the file, which stays on the server, open only to you (`collab.share` shares it again with new codes; `collab.leave` leaves it there; `collab.manageFile {action: "remove"}` with its owner token takes it off the server))help"},
        {"collab.join", "Join live session",
         R"help({code: a join code (K7M-2QX-9TD from a server, asked at the server in Preferences; a longer one for the local network; spaces, dashes and case don't matter, O reads as 0 and I or L as 1) | link: zelto://join?host=…&file=…&token=…, zelto://join?server=ws(s)://…&file=…&token=… or ws(s)://host:port/?file=…&token=… (a session an app hosts, or a server's share link; a code here works too)} → the new session: {session, status: "connecting", …}; its file opens in a tab of its own (other files' sessions go on) and `collab.peers` tells when it's live (`sessions` lists it until then, and if it fails))help"},
        {"collab.leave", "Leave live session",
         R"help({} (the open file's session; the synced file stays open as a local copy) → {ended})help"},
        {"collab.publish", "Publish to server",
         R"help({server: ws://host:port/?key=… or wss://host/path/?key=… (the server's address with its key; `zelto-server key` prints it; without a key on a server open to the public), key? (when the address has none), name? (default: the file's name)} → status "connecting": the open file is uploaded as a new file and this tab syncs through the server; `collab.peers` then has `published: {server, file, name, edit, view, owner (published without a key: the owner token, shown once), expires (seconds since 1970, or null)}` and `hosting` (the server's operator, terms and idle expiry))help"},
        {"collab.serverInfo", "Server info",
         R"help({server: ws://host:port/ or wss://host/path/} → {open (anyone may publish without the key), operator, terms (a web address), idleDays (files published without the key are deleted after this many days unopened; null: kept), maxFileMb, expires})help"},
        {"collab.manageFile", "Manage published file",
         R"help({file (its id), server?, owner? (the server's address and the owner token you got when you published the file without the key; each defaults to what is recorded for one of your online files, see `collab.files`), action: links | createLink {access?: view (default) | edit, label?} | revoke {link (a link's id)} | share (others get new links and join codes) | unshare (the links and codes others got are revoked; the file stays yours on the server) | rename {name} | remove (the file is deleted from the server and leaves your online files)} → {links: [{id, access, label, created}]} | {id, access, link (a new share link, shown once)} | {shared, code, viewCode, editLink, viewLink} | {done})help"},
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
    ASSERT_NE(first, all.end());
    ASSERT_GE(static_cast<std::size_t>(all.end() - first), std::size(rows) + 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(first[i].id, rows[i].id);
        EXPECT_EQ(first[i].title, rows[i].title);
        EXPECT_EQ(first[i].args_help, rows[i].help);
        EXPECT_FALSE(first[i].mutates);
        const CommandSpec* looked_up = engine_command_lookup(rows[i].id);
        ASSERT_NE(looked_up, nullptr);
        EXPECT_EQ(looked_up->args_help, rows[i].help);
    }
    EXPECT_EQ(first[std::size(rows)].id, "collab.files");
}

TEST_F(LiveFixture, HostArgumentsAreCheckedBeforeTheDocumentAndTheLink) {
    const std::string port = "`port` must be a whole number from 0 to 65535";
    const std::string bind = "`bind` must be \"local\", \"lan\" or an IP address";
    struct Case {
        Json args;
        std::optional<std::string> error;
    };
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
            EXPECT_TRUE(r) << c.args.dump() << ": " << cmd_error_fmt(r.error());
            continue;
        }
        ASSERT_FALSE(r) << c.args.dump();
        EXPECT_EQ(r.error(), CmdError::invalid_params("collab.host", *c.error)) << c.args.dump();
    }
    const auto& hosted = link->hosted.rbegin()->second;
    EXPECT_TRUE(std::holds_alternative<bind_choice::Address>(hosted.bind));
    EXPECT_EQ(hosted.document, e.tabs[e.active].document);  // shared, not copied

    // With no document: the argument error first, then the missing document; without a link, refused.
    Engine bare;
    bare.live_state.link = link;
    EXPECT_EQ(bare.execute("collab.host", Json{{"port", -1}}).error(), CmdError::invalid_params("collab.host", port));
    EXPECT_EQ(bare.execute("collab.host", Json::object()).error(), CmdError::no_document());
    Engine offline;
    ASSERT_TRUE(offline.execute("file.new", Json::object()));
    EXPECT_EQ(offline.execute("collab.host", Json::object()).error(),
              CmdError::unavailable("collab.host",
                                    "live sessions aren't available here (the desktop app and the MCP server host and "
                                    "join them; the web build joins)"));
}

TEST(LiveJoinTarget, LinksCodesAndTheServerPreference) {
    struct Case {
        const char* server;
        const char* text;
        std::expected<std::string, std::string> want;
    };
    const std::string online_off =
        "that is an online join code, and online sharing is off: choose a server in Preferences (or share on the "
        "local network)";
    const std::string local = local_join_link(0x123456789ab, 0x7f000001, 47900);
    const std::string local_code = encode_id_code(0x123456789ab, 0x7f000001, 47900);
    const Case cases[] = {
        {"", "  zelto://join?host=a:1&file=f&token=t ", "zelto://join?host=a:1&file=f&token=t"},
        {"", " host?file=x ", "host?file=x"},
        {"", local_code.c_str(), local},
        {"wss://s.example/", " k7m-2qx-9td ", "zelto://join?server=wss://s.example/&code=K7M2QX9TD"},
        {"   ", "K7M2QX9TD", std::unexpected(online_off)},
        {"", "", std::unexpected(std::string("type the join code you were given"))},
    };
    for (const Case& c : cases) EXPECT_EQ(live_join_target(c.server, c.text), c.want) << c.text;
}

TEST_F(LiveFixture, JoinTakesTheCodeFirstAndSendsTheDisplayName) {
    auto none = run("collab.join");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(),
              CmdError::invalid_params("collab.join", "give the join `code` you were told, or the invite `link`"));
    auto both = run("collab.join", Json{{"code", "ws://a:1/?file=x&token=y"}, {"link", "ws://b:2/"}});
    ASSERT_TRUE(both);
    EXPECT_EQ((*both)["status"], "connecting");
    EXPECT_EQ((*both)["document"], nullptr);
    EXPECT_EQ(link->joined.at(1), "ws://a:1/?file=x&token=y");
    EXPECT_EQ(e.live_state.sessions.at(1).origin_tab, tab());

    struct Name {
        std::string pref;
        std::string sent;
    };
    const Name names[] = {{"You", ""},
                          {"  Ana  ", "Ana"},
                          {std::string(70, 'n'), std::string(64, 'n')},
                          {"A\x01n\x7f" "a", "Ana"}};
    for (const Name& n : names) EXPECT_EQ(live_display_name(n.pref), n.sent) << n.pref;
}

TEST_F(LiveFixture, StatusObjectOfTheIdleRecordAndOfAReconnectingSession) {
    Json idle = live_status_json(e, e.live_state.idle_session);
    EXPECT_EQ(idle.size(), 32u);
    for (const char* k : {"session", "reason", "attempt", "role", "me", "name", "color", "fileName", "pages", "link",
                          "url", "address", "network", "access", "published", "code", "share", "hosting", "follow",
                          "spotlight", "document", "editing"})
        EXPECT_TRUE(idle[k].is_null()) << k;
    for (const char* k : {"readOnly", "signals", "spotlighting", "syncing"}) EXPECT_EQ(idle[k], false) << k;
    EXPECT_EQ(idle["available"], true);
    EXPECT_EQ(idle["status"], "off");
    EXPECT_EQ(idle["chat"], "");
    EXPECT_EQ(idle["peers"], Json::array());
    EXPECT_EQ(idle.begin().key(), "access");

    LiveSession s = record(1, tab(), tab(), live_status::Reconnecting{3});
    s.share = LiveShare{};
    s.share->view_access = true;
    s.share->links = SharedLinks{SharedLink{"e", "edit-link", "K7M2QX9TD"}, std::nullopt};
    s.server_info = std::make_shared<const manage::HostInfo>(manage::HostInfo{true, "Ops", "https://t", 129600, 50, std::nullopt});
    s.peers[5] = LivePeer{5, "Bo", "#112233"};
    s.chats[5] = "hi";
    e.live_state.sessions[1] = s;
    Json j = live_status_json(e, s);
    EXPECT_EQ(j["attempt"], 3);
    EXPECT_TRUE(j["reason"].is_null());
    EXPECT_EQ(j["document"], 0);
    EXPECT_TRUE(j["code"].is_null());  // view access, no view link
    EXPECT_EQ(j["share"]["editCode"], "K7M-2QX-9TD");
    EXPECT_TRUE(j["share"]["viewLink"].is_null());
    EXPECT_EQ(j["hosting"]["idleDays"], 1.5);
    EXPECT_EQ(j["peers"][0]["chat"], "hi");
    EXPECT_TRUE(j["peers"][0]["presence"].is_null());
    EXPECT_EQ(j["sessions"][0]["peers"], 1);
    EXPECT_EQ(live_server_info_json(manage::HostInfo{})["idleDays"], nullptr);

    Engine offline;
    EXPECT_EQ(live_status_json(offline, offline.live_state.idle_session)["available"], false);
    EXPECT_EQ(live_status_json(offline, offline.live_state.idle_session)["canHost"], false);
}

TEST_F(LiveFixture, LeaveAndStopEndTheOpenFilesSession) {
    EXPECT_EQ(*run("collab.leave"), (Json{{"ended", false}}));
    ASSERT_TRUE(run("collab.share", Json{{"via", "local"}}));
    EXPECT_EQ(*run("collab.stop"), (Json{{"ended", true}}));
    EXPECT_EQ(link->closed, std::vector<std::uint64_t>{1});
    EXPECT_TRUE(e.live_state.sessions.empty());

    // A joined session left after its file arrived says the copy stays.
    LiveSession joined = record(2, tab(), tab(), live_status::Live{});
    joined.replica = std::make_shared<ClientReplica>();
    joined.participant = LiveParticipant{};
    joined.participant->guest = true;
    e.live_state.sessions[2] = joined;
    EXPECT_EQ(*run("collab.leave"), (Json{{"ended", true}}));
    EXPECT_EQ(e.notice, "You left the session; your copy stays open here");
    e.live_state.sessions[3] = record(3, tab(), std::nullopt, live_status::Failed{"x"});
    EXPECT_EQ(*run("collab.leave"), (Json{{"ended", false}}));
    EXPECT_TRUE(e.live_state.sessions.empty());
}

TEST_F(LiveFixture, ShareArgumentsAndTheLocalCode) {
    struct Case {
        Json args;
        std::string error;
    };
    const Case cases[] = {
        {{{"via", "LOCAL"}}, "`via` must be \"online\" or \"local\""},
        {{{"access", ""}}, "`access` must be \"edit\" or \"view\""},
        {{{"via", "local"}, {"access", "VIEW"}},
         "everyone who joins a file shared on the local network can edit it: share it online for a view-only code"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run("collab.share", c.args).error(), CmdError::invalid_params("collab.share", c.error)) << c.args.dump();
    EXPECT_TRUE(link->hosted.empty());
    e.prefs->publish_server = "";
    EXPECT_EQ(run("collab.share").error(),
              CmdError::unavailable("collab.share",
                                    "online sharing is off: choose a server in Preferences (or share on the local "
                                    "network)"));
    e.prefs->publish_server = "wss://s.example/";
    EXPECT_EQ(run("collab.share", Json{{"server", "  "}}).error().kind, CmdError::Kind::Unavailable);

    // The fake hub's invite link is no local link: the share has no code.
    auto shared = run("collab.share", Json{{"via", "local"}});
    ASSERT_TRUE(shared);
    EXPECT_EQ((*shared)["share"]["via"], "local");
    EXPECT_TRUE((*shared)["code"].is_null());
    EXPECT_TRUE(std::holds_alternative<bind_choice::Lan>(link->hosted.at(1).bind));
    EXPECT_EQ(cmd_error_fmt(run("collab.share", Json{{"via", "online"}}).error()),
              "invalid parameters for `collab.share`: this file is shared the other way already: stop sharing it "
              "first (collab.stop), or leave its session (collab.leave)");
    EXPECT_TRUE(run("collab.share", Json{{"via", nullptr}}));
}

}  // namespace
}  // namespace zelto

// Stopping and restarting the sharing of a file kept online, and managing a published file: each
// through the server, run twice with recorded answers.
namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

const std::string kServer = "wss://s.example/";

struct OnlineShare : LiveFixture {
    void SetUp() override {
        LiveFixture::SetUp();
        LiveSession s = record(6, tab(), tab(), live_status::Live{});
        s.server = kServer;
        s.file = "f1";
        LiveShare share;
        share.server = kServer + "?key=k";
        share.links = links("e1", "v1");
        s.share = share;
        s.published = PublishedFile{kServer, "f1", "Doc", "wss://s.example/f1?t=edit", "", std::nullopt, std::nullopt};
        e.live_state.sessions[6] = s;
        OnlineFile f;
        f.server = kServer;
        f.file = "f1";
        f.name = "Doc";
        f.owner = "owner-token";
        f.edit = "wss://s.example/f1?t=edit";
        f.shared = OnlineShared{links("e1", "v1").edit, links("e1", "v1").view};
        e.prefs->online_files = {f};
    }
    static SharedLinks links(const std::string& edit, const std::string& view) {
        return SharedLinks{SharedLink{edit, "wss://s.example/j/" + edit, std::nullopt},
                           SharedLink{view, "wss://s.example/j/" + view, std::nullopt}};
    }
    LiveSession& session() { return e.live_state.sessions.at(6); }
    const server_request::Links& asked() const { return std::get<server_request::Links>(link->background.back().second); }
    // Runs the command deferred, answers its one request, and gives the rerun's result.
    CmdResult answered(const std::string& command, const Json& args, ServerResponse answer) {
        EXPECT_FALSE(cmd_run_deferred(e, command, args)) << command << " did not wait";
        link->queue(0, net_event::Answer{link->background.back().first, std::move(answer)});
        live_background_step(e);
        auto out = live_take_deferred_results(e);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? CmdResult(std::unexpected(CmdError::message("no result"))) : out.front().result;
    }
};

TEST_F(OnlineShare, StopRevokesWhatOthersGotAndShareMakesNewLinksForTheSameFile) {
    const CmdResult stopped = answered("collab.stop", Json::object(), response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}});
    EXPECT_EQ(asked().revoke, (std::vector<std::string>{"e1", "v1"}));
    EXPECT_FALSE(asked().make_links);
    EXPECT_EQ(asked().owner_token, "owner-token");  // the record's: the publication had none
    EXPECT_EQ(asked().server, kServer + "?key=k");
    ASSERT_TRUE(stopped) << cmd_error_fmt(stopped.error());
    EXPECT_EQ(*stopped, (Json{{"ended", false}, {"shared", false}}));
    EXPECT_FALSE(session().share->links);
    EXPECT_FALSE(e.prefs->online_files[0].shared);
    EXPECT_EQ(e.notice, "Sharing stopped: the file stays on the server, open only to you");
    EXPECT_TRUE(e.live_state.sessions.contains(6)) << "the user stays in the file";

    const auto fresh = links("e2", "v2");
    const CmdResult shared =
        answered("collab.share", Json::object(), response::Links{std::optional{std::pair{fresh.edit, *fresh.view}}});
    EXPECT_TRUE(asked().make_links);
    EXPECT_TRUE(asked().revoke.empty());
    ASSERT_TRUE(shared) << cmd_error_fmt(shared.error());
    ASSERT_TRUE(session().share->links);
    EXPECT_EQ(session().share->links->edit.id, "e2");
    ASSERT_TRUE(e.prefs->online_files[0].shared);
    EXPECT_EQ(e.prefs->online_files[0].shared->edit.id, "e2");
    // Shared again: a second call only switches the code shown, without asking.
    const std::size_t asks = link->background.size();
    ASSERT_TRUE(cmd_run_deferred(e, "collab.share", Json{{"access", "VIEW"}}));
    EXPECT_EQ(link->background.size(), asks);
    EXPECT_TRUE(session().share->view_access);
}

TEST_F(OnlineShare, AFailedStopOrANoLinksAnswerChangesNothing) {
    const CmdResult refused = answered("collab.stop", Json::object(), response::Links{std::unexpected(std::string("owner token refused"))});
    EXPECT_EQ(refused.error(), CmdError::message("couldn't stop sharing (the others can still get in): owner token refused"));
    EXPECT_TRUE(session().share->links);
    EXPECT_TRUE(e.prefs->online_files[0].shared);
    EXPECT_EQ(e.notice, std::nullopt);
    const CmdResult odd = answered("collab.stop", Json::object(), response::PluginDirectory{});
    EXPECT_EQ(odd.error(), CmdError::message("couldn't stop sharing (the others can still get in): the server answered something else"));

    session().share->links.reset();
    const CmdResult none =
        answered("collab.share", Json::object(), response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}});
    EXPECT_EQ(none.error(), CmdError::message("the server made no links"));
}

TEST_F(OnlineShare, StopOnAFileNotSharedOnlineLeavesItsSession) {
    session().share->local = true;
    EXPECT_EQ(*e.execute("collab.stop", Json::object()), (Json{{"ended", true}}));
    EXPECT_FALSE(e.live_state.sessions.contains(6));
    EXPECT_TRUE(link->background.empty());
}

TEST_F(OnlineShare, ManageFileChecksItsArgumentsBeforeAsking) {
    const auto refused = [&](const Json& args) { return e.execute("collab.manageFile", args).error().text; };
    EXPECT_EQ(refused(Json::object()), "`file` must be a string");
    EXPECT_EQ(refused(Json{{"file", "nope"}, {"action", "links"}}),
              "`server` is missing, and no online file with that id is recorded on this computer (`collab.files` lists them)");
    OnlineFile twin = e.prefs->online_files[0];
    twin.server = "wss://other.example/";
    e.prefs->online_files.push_back(twin);
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"owner", "o"}, {"action", "links"}}),
              "`server` is missing, and files on several servers have that id: say which with `server`");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}}), "`action` must be a string");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}, {"action", "burn"}}),
              "`action` must be links, createLink, revoke, share, unshare, rename or remove");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}, {"action", "createLink"}, {"access", "EDIT"}}),
              "`access` must be \"edit\" or \"view\"");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}, {"action", "revoke"}}), "`link` must be a string");
    EXPECT_EQ(refused(Json{{"file", "f1"}, {"server", kServer}, {"action", "rename"}}), "`name` must be a string");
    EXPECT_TRUE(link->background.empty());
}

TEST_F(OnlineShare, ManageFileAnswersAndKeepsTheRecordInLine) {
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
    EXPECT_EQ(*listed, (Json{{"links", {Json{{"id", "l1"}, {"access", "view"}, {"label", "for Bo"}, {"created", 1700}}}}}));

    const CmdResult made = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "createLink"}},
                                    owner_answer(manage::answer::Link{manage::NewLink{l, "wss://s.example/j/l1"}}));
    const auto& create = std::get<manage::admin::CreateLink>(*std::get<server_request::OwnerAction>(link->background.back().second).action);
    EXPECT_EQ(create.access, Access::view);
    EXPECT_EQ(*made, (Json{{"id", "l1"}, {"access", "view"}, {"link", "wss://s.example/j/l1"}}));

    const CmdResult renamed = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "rename"}, {"name", " New\tname "}},
                                       owner_answer(manage::answer::Done{}));
    EXPECT_EQ(*renamed, (Json{{"done", true}}));
    EXPECT_EQ(e.prefs->online_files[0].name, "Newname");

    const CmdResult kept = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "remove"}},
                                    owner_answer(manage::answer::Failed{"not yours"}));
    EXPECT_EQ(kept.error(), CmdError::message("not yours"));
    EXPECT_EQ(e.prefs->online_files.size(), 1u);
    EXPECT_TRUE(e.live_state.sessions.contains(6));

    const CmdResult removed = answered("collab.manageFile", Json{{"file", "f1"}, {"action", "remove"}},
                                       owner_answer(manage::answer::Done{}));
    EXPECT_EQ(*removed, (Json{{"done", true}}));
    EXPECT_TRUE(e.prefs->online_files.empty());
    EXPECT_FALSE(e.live_state.sessions.contains(6)) << "the session on the removed file ended";
    EXPECT_EQ(link->closed, (std::vector<std::uint64_t>{6}));
}

TEST_F(OnlineShare, TheStatusObjectNeverShowsTheOwnerToken) {
    session().published->owner = "secret-owner-token";
    const Json status = *e.execute("collab.peers", Json::object());
    ASSERT_TRUE(status["published"].is_object());
    EXPECT_EQ(status["published"]["owner"], nullptr);
    EXPECT_EQ(status.dump().find("secret-owner-token"), std::string::npos);
    EXPECT_EQ(status.dump().find("owner-token"), std::string::npos);
}

// The engine's loggers hear the owner's work with its server, refusals and a failed session included:
// neither the owner token nor the server's key reaches a line.
TEST_F(OnlineShare, TheLogNeverHoldsTheOwnerTokenOrTheServersKey) {
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    std::vector<std::pair<std::shared_ptr<spdlog::logger>, spdlog::level::level_enum>> heard;
    // Every logger of the engine's, at every level.
    for (const char* name : {"zelto_engine::live", "zelto_engine::invite_links", "zelto_engine::cmd", "zelto_engine::guard",
                             "zelto_engine::library_server", "zelto_engine::plugin_directory", "zelto_engine::plugins"}) {
        const auto l = named_logger(name);
        heard.emplace_back(l, l->level());
        l->sinks().push_back(sink);
        l->set_level(spdlog::level::trace);
    }
    struct Unlisten {
        decltype(heard)& loggers;
        std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink;
        ~Unlisten() {
            for (auto& [l, level] : loggers) {
                std::erase(l->sinks(), sink);
                l->set_level(level);
            }
        }
    } unlisten{heard, sink};

    const auto owner_refused = [](std::string why) {
        return response::OwnerAction{std::unexpected(std::move(why))};
    };
    EXPECT_FALSE(answered("collab.manageFile", Json{{"file", "f1"}, {"action", "links"}}, owner_refused("owner token refused")));
    EXPECT_FALSE(answered("collab.manageFile", Json{{"file", "f1"}, {"action", "remove"}},
                          response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{
                                                                                  manage::answer::Failed{"not yours"}}}}));
    EXPECT_FALSE(answered("collab.stop", Json::object(), response::Links{std::unexpected(std::string("server gone"))}));
    link->queue(6, net_event::Published{PublishedFile{kServer, "f1", "Doc", "wss://s.example/f1?t=edit", "",
                                                      std::string("owner-token"), std::nullopt}});
    live_background_step(e);
    ASSERT_TRUE(e.execute("collab.peers", Json::object()));
    ASSERT_TRUE(e.execute("collab.files", Json::object()));
    link->queue(6, net_event::Status{status::Failed{"the server closed the file"}});
    live_background_step(e);

    const std::string text = log.str();
    EXPECT_NE(text.find("the server closed the file"), std::string::npos) << "the failure was logged:\n" << text;
    EXPECT_EQ(text.find("owner-token"), std::string::npos) << text;
    EXPECT_EQ(text.find("key=k"), std::string::npos) << text;
}

TEST_F(OnlineShare, AStopAnsweredAfterTheUserOpenedAnotherTabStillStopsTheFirstFile) {
    ASSERT_FALSE(cmd_run_deferred(e, "collab.stop", Json::object()));
    const std::uint64_t number = link->background.back().first;
    ASSERT_TRUE(e.execute("file.new", Json::object()));
    const std::size_t front = e.active;
    link->queue(0, net_event::Answer{number, response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}}});
    live_background_step(e);
    const auto out = live_take_deferred_results(e);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(out[0].result) << cmd_error_fmt(out[0].result.error());
    EXPECT_EQ(*out[0].result, (Json{{"ended", false}, {"shared", false}}));
    EXPECT_FALSE(session().share->links) << "the rerun ran on the file it was started on";
    EXPECT_EQ(e.active, front);
}

TEST_F(OnlineShare, ShareAndUnshareFromTheListAskOnlyWhenTheRecordCannotAnswer) {
    const Json file{{"file", "f1"}, {"server", kServer}, {"owner", "o"}};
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
    EXPECT_EQ(*off, (Json{{"shared", false}, {"code", nullptr}, {"viewCode", nullptr}, {"editLink", nullptr}, {"viewLink", nullptr}}));
    EXPECT_FALSE(e.prefs->online_files[0].shared);
    EXPECT_FALSE(session().share->links) << "the open session on that file follows its record";
    // Not shared: unsharing again doesn't ask.
    const std::size_t asks = link->background.size();
    EXPECT_EQ((*e.execute("collab.manageFile", with("unshare")))["shared"], false);
    EXPECT_EQ(link->background.size(), asks);

    const CmdResult none = answered("collab.manageFile", with("share"),
                                    response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}});
    EXPECT_EQ(none.error(), CmdError::message("the server made no links"));
    const auto fresh = links("e3", "v3");
    const CmdResult on = answered("collab.manageFile", with("share"), response::Links{std::optional{std::pair{fresh.edit, *fresh.view}}});
    ASSERT_TRUE(on) << cmd_error_fmt(on.error());
    EXPECT_EQ((*on)["viewLink"], "wss://s.example/j/v3");
    EXPECT_EQ(e.prefs->online_files[0].shared->edit.id, "e3");

    e.prefs->online_files.clear();
    EXPECT_EQ(e.execute("collab.manageFile", with("unshare")).error().text,
              "the links others got aren't recorded on this computer: revoke them by id (action: links, then revoke)");
}

struct Publishing : LiveFixture {};

TEST_F(Publishing, AFilePublishedWithoutTheKeyIsRecordedFirstWithItsOwnerToken) {
    e.context->unix_clock = [] { return std::int64_t{1'700'000'000}; };
    LiveSession s = record(3, tab(), tab(), live_status::Connecting{});
    s.server = "wss://s.example/?key=secret";
    e.live_state.sessions[3] = s;
    OnlineFile old;
    old.server = "wss://S.example";
    old.file = "f9";
    old.name = "Old";
    old.owner = "t";
    old.edit = "wss://s.example/e";
    OnlineFile other = old;
    other.file = "f2";
    e.prefs->online_files = {other, old};
    const auto publish = [&](std::optional<std::string> owner, std::string file) {
        link->queue(3, net_event::Published{PublishedFile{"wss://s.example/", std::move(file), " New\tname ", "wss://s.example/j/e",
                                                          "not a link", std::move(owner), std::nullopt}});
        live_background_step(e);
    };
    publish(std::string("owner-token"), "f9");
    ASSERT_EQ(e.prefs->online_files.size(), 2u);
    const OnlineFile& f = e.prefs->online_files[0];
    EXPECT_EQ(f.server, "wss://s.example/") << "the key never reaches the record";
    EXPECT_EQ(f.file, "f9");
    EXPECT_EQ(f.name, "Newname");
    EXPECT_EQ(f.owner, "owner-token");
    EXPECT_EQ(f.view, "") << "a view link that isn't one is emptied";
    EXPECT_EQ(f.created, 1'700'000'000u);
    EXPECT_EQ(e.prefs->online_files[1].file, "f2");
    // With the key there is no owner token, and a bad file id is no record.
    publish(std::nullopt, "f7");
    publish(std::string("owner-token"), "bad id");
    EXPECT_EQ(e.prefs->online_files.size(), 2u);
}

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
    for (const char* secret : {"owner-token", "wss://s.example/f1?t=edit", "wss://s.example/j/e1"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(e.execute("collab.files", Json{{"refresh", nullptr}}).error().text, "`refresh` must be true or false");
}

TEST_F(OnlineShare, OpeningAFileOpenAlreadyBringsItForwardAndForgettingAsksNobody) {
    ASSERT_TRUE(e.execute("file.new", Json::object()));
    const CmdResult again = e.execute("collab.openFile", Json{{"file", "f1"}});
    ASSERT_TRUE(again) << cmd_error_fmt(again.error());
    EXPECT_EQ(*again, (Json{{"session", 6}, {"status", "live"}, {"document", 0}, {"alreadyOpen", true},
                            {"file", "f1"}, {"server", kServer}, {"name", "Doc"}}));
    EXPECT_EQ(e.active, 0u);
    EXPECT_EQ(e.execute("collab.openFile", Json{{"file", "nope"}}).error().text,
              "no online file with that id is recorded on this computer (`collab.files` lists them)");

    e.live_state.sessions.erase(6);
    e.context->unix_clock = [] { return std::int64_t{1'800'000'000}; };
    OnlineFile second = e.prefs->online_files[0];
    second.file = "f2";
    e.prefs->online_files.insert(e.prefs->online_files.begin(), second);
    const CmdResult opened = e.execute("collab.openFile", Json{{"file", "f1"}, {"server", "WSS://s.example:443"}});
    ASSERT_TRUE(opened) << cmd_error_fmt(opened.error());
    EXPECT_EQ((*opened)["status"], "connecting");
    EXPECT_EQ((*opened)["alreadyOpen"], false);
    const std::uint64_t id = (*opened)["session"].get<std::uint64_t>();
    EXPECT_EQ(link->joined.at(id), "wss://s.example/f1?t=edit");
    const LiveSession& s = e.live_state.sessions.at(id);
    ASSERT_TRUE(s.published);
    EXPECT_FALSE(s.published->owner) << "the owner token stays in the record";
    ASSERT_TRUE(s.share && s.share->links);
    EXPECT_EQ(s.share->links->edit.id, "e1");
    EXPECT_EQ(e.prefs->online_files[0].file, "f1") << "the opened file comes first";
    EXPECT_EQ(e.prefs->online_files[0].opened, 1'800'000'000u);

    const std::size_t asks = link->background.size();
    const CmdResult forgot = e.execute("collab.forgetFile", Json{{"file", "f2"}});
    ASSERT_TRUE(forgot) << cmd_error_fmt(forgot.error());
    EXPECT_EQ(*forgot, (Json{{"forgotten", true}, {"file", "f2"}, {"server", kServer}, {"onServer", true}}));
    EXPECT_EQ(e.prefs->online_files.size(), 1u);
    EXPECT_EQ(link->background.size(), asks);
    EXPECT_TRUE(e.live_state.sessions.contains(id)) << "no session is touched";
}

}  // namespace
}  // namespace zelto

// Asking the servers what became of the online files.
namespace zelto {
namespace {

using test::LiveFixture;
using test::online_file;
using test::record;

ServerResponse owned(std::vector<std::optional<manage::OwnedFile>> files) {
    return response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{manage::answer::Owned{std::move(files)}}}};
}

struct OnlineRefresh : LiveFixture {
    // Runs a refresh deferred, answering each server's request from the table, and gives the last
    // run's result; `asked` collects the requests in the order they went out.
    std::vector<server_request::OwnerAction> asked;
    CmdResult refresh(const std::map<std::string, ServerResponse>& answers) {
        std::size_t seen = link->background.size();
        DeferredResult r = cmd_run_deferred(e, "collab.files", Json{{"refresh", true}});
        while (!r && link->background.size() > seen) {
            const auto& [number, request] = link->background.back();
            seen = link->background.size();
            const auto& owner = std::get<server_request::OwnerAction>(request);
            asked.push_back(owner);
            link->queue(0, net_event::Answer{number, answers.at(owner.server)});
            live_background_step(e);
            auto out = live_take_deferred_results(e);
            if (!out.empty()) return out.front().result;
        }
        if (!r) return std::unexpected(CmdError::message("the refresh never finished"));
        return *r;
    }
};

TEST_F(OnlineRefresh, EachServerIsAskedOnceWithItsFilesInListOrderAndItsAnswerLandsOnItsRecords) {
    e.prefs->online_files = {online_file("wss://H:443/", "a", "A"), online_file("ws://old.example", "c", "C"),
                             online_file("wss://h", "b", "B")};
    OnlineFile& a = e.prefs->online_files[0];
    a.shared = OnlineShared{SharedLink{"e1", "wss://h/j/e1", std::nullopt}, SharedLink{"v1", "wss://h/j/v1", std::nullopt}};
    e.prefs->online_files[2].shared = OnlineShared{SharedLink{"e2", "wss://h/j/e2", std::nullopt}, std::nullopt};
    e.live_state.online_problems["wss://h/"] = std::string("was down");
    const std::map<std::string, ServerResponse> answers{
        {"wss://H:443/", owned({manage::OwnedFile{" Renamed\tfile ", {"v1", "e1"}, 1'800'000'000}, std::nullopt})},
        {"ws://old.example", response::OwnerAction{std::unexpected(std::string("the answer couldn't be read"))}}};
    for (int round = 0; round < 2; ++round) {  // the second refresh asks anew and lands the same way
        asked.clear();
        const CmdResult listed = refresh(answers);
        ASSERT_TRUE(listed) << cmd_error_fmt(listed.error());
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].server, "wss://H:443/") << "the first spelling of a server is the one asked";
        EXPECT_TRUE(asked[0].file.empty() && asked[0].owner_token.empty());
        ASSERT_TRUE(asked[0].action);
        EXPECT_EQ(std::get<manage::admin::CheckFiles>(*asked[0].action).files,
                  (std::vector<std::pair<std::string, std::string>>{{"a", "owner-a"}, {"b", "owner-b"}}));
        EXPECT_EQ(asked[1].server, "ws://old.example");

        const Json& files = (*listed)["files"];
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files[0]["state"], "online");
        EXPECT_EQ(files[0]["expires"], 1'800'000'000u);
        EXPECT_EQ(files[0]["name"], "Renamedfile");
        EXPECT_EQ(files[0]["shared"], true) << "both its links are still live";
        EXPECT_EQ(files[1]["state"], "unknown");
        EXPECT_EQ(files[2]["state"], "gone");
        EXPECT_EQ(files[2]["expires"], nullptr);
        EXPECT_EQ(files[2]["shared"], false) << "a file that is gone lets nobody in";
        EXPECT_EQ((*listed)["problems"],
                  (Json::array({Json{{"server", "ws://old.example"}, {"host", "old.example"}, {"state", "unsupported"},
                                     {"reason", nullptr}}})))
            << "the server that answered keeps no problem from before";
    }
    // Without refresh nothing is asked and the last refresh's findings stay.
    const std::size_t asks = link->background.size();
    const CmdResult plain = e.execute("collab.files", Json{{"refresh", false}});
    EXPECT_EQ(link->background.size(), asks);
    EXPECT_EQ((*plain)["files"][2]["state"], "gone");
    EXPECT_EQ((*plain)["problems"].size(), 1u);
}

TEST_F(OnlineRefresh, AnAnswerThatDoesNotFitIsAProblemAndChangesNoRecord) {
    struct Case {
        const char* what;
        ServerResponse answer;
        Json state;
        Json reason;
    };
    const Case cases[] = {
        {"two entries for three files", owned({std::nullopt, std::nullopt}), "offline", "the server answered something else"},
        {"a refusal", response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{manage::answer::Failed{" not\tyours "}}}},
         "offline", "notyours"},
        {"no answer", response::OwnerAction{std::unexpected(std::string("connection refused"))}, "offline", "connection refused"},
        {"an answer of another kind", response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}}, "offline",
         "the server answered something else"},
        {"host info alone", response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{}}}, "offline",
         "the server answered something else"},
        {"a server too old for the question", response::OwnerAction{std::unexpected(std::string("the reply couldn't be read"))},
         "unsupported", nullptr},
    };
    for (const Case& c : cases) {
        e.prefs->online_files = {online_file("wss://s.example/", "a", "A"), online_file("wss://s.example/", "b", "B"),
                                 online_file("wss://s.example/", "c", "C")};
        e.prefs->online_files[0].shared = OnlineShared{SharedLink{"e1", "wss://s.example/j/e1", std::nullopt}, std::nullopt};
        const std::vector<OnlineFile> before = e.prefs->online_files;
        const CmdResult listed = refresh({{"wss://s.example/", c.answer}});
        ASSERT_TRUE(listed) << c.what << ": " << cmd_error_fmt(listed.error());
        EXPECT_EQ(e.prefs->online_files, before) << c.what;
        for (const OnlineFile& f : e.prefs->online_files) EXPECT_EQ(f.state, OnlineStatus::unknown) << c.what;
        EXPECT_EQ((*listed)["problems"], (Json::array({Json{{"server", "wss://s.example/"}, {"host", "s.example"},
                                                            {"state", c.state}, {"reason", c.reason}}})))
            << c.what;
    }
}

TEST_F(OnlineRefresh, LinksTheServerNoLongerListsLeaveTheRecordAndItsSession) {
    e.prefs->online_files = {online_file("wss://s.example/", "f1", "Doc")};
    e.prefs->online_files[0].shared =
        OnlineShared{SharedLink{"e1", "wss://s.example/j/e1", std::nullopt}, SharedLink{"v1", "wss://s.example/j/v1", std::nullopt}};
    LiveSession s = record(4, tab(), tab(), live_status::Live{});
    s.server = "wss://s.example";
    s.file = "f1";
    s.share = LiveShare{"wss://s.example", false, false,
                        SharedLinks{e.prefs->online_files[0].shared->edit, e.prefs->online_files[0].shared->view}};
    e.live_state.sessions[4] = s;
    const CmdResult listed = refresh({{"wss://s.example/", owned({manage::OwnedFile{"", {"e1"}, std::nullopt}})}});
    ASSERT_TRUE(listed) << cmd_error_fmt(listed.error());
    EXPECT_EQ((*listed)["files"][0]["shared"], false) << "the view link is gone, so the sharing is";
    EXPECT_EQ((*listed)["files"][0]["name"], "Doc") << "an empty name from the server changes nothing";
    EXPECT_EQ((*listed)["files"][0]["session"], 4);
    EXPECT_FALSE(e.live_state.sessions.at(4).share->links);
}

TEST_F(OnlineRefresh, RefreshArgumentsAndWhatAGoneFileStillAllows) {
    for (const Json& bad : {Json(nullptr), Json("true"), Json(1)})
        EXPECT_EQ(e.execute("collab.files", Json{{"refresh", bad}}).error(),
                  CmdError::invalid_params("collab.files", "`refresh` must be true or false"));
    e.prefs->online_files = {online_file("wss://s.example/", "f1", "Doc"), online_file("wss://s.example/", "f2", "Two")};
    e.live_state.link.reset();
    EXPECT_EQ(e.execute("collab.files", Json{{"refresh", true}}).error(),
              CmdError::message("publishing to a server needs the desktop app or the MCP server"));
    e.live_state.link = link;
    ASSERT_TRUE(refresh({{"wss://s.example/", owned({std::nullopt, manage::OwnedFile{"Two", {}, 5}})}}));
    EXPECT_EQ(e.execute("collab.openFile", Json{{"file", "f1"}}).error().text,
              "this file is no longer on its server (it was removed or expired): `collab.forgetFile` clears it from the list");
    EXPECT_TRUE(link->joined.empty());
    EXPECT_EQ((*e.execute("collab.forgetFile", Json{{"file", "f1"}}))["onServer"], false);
    EXPECT_EQ((*e.execute("collab.forgetFile", Json{{"file", "f2"}}))["onServer"], true);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(OnlineFileSanitize, NamesLoseEveryControlAndKeepTheirFullLengthAfterTheTrim) {
    const std::string long_name(300, 'n');
    struct Case {
        std::string stored;
        std::string kept;
    } cases[] = {
        {"  Plan  ", "Plan"},
        {"A\x01" "b\x7F" "c", "Abc"},
        {"Mid\xC2\x85" "dle\xC2\x9F!", "Middle!"},   // C1 controls (NEL, APC)
        {"\xC2\x80  Plan", "Plan"},                  // a dropped control leaves no leading space
        {std::string(40, ' ') + long_name, std::string(256, 'n')},  // leading blanks don't eat the 256
        {std::string(255, 'x') + " y", std::string(255, 'x')},      // a cut at a blank leaves none at the end
        {"Zoë\xC2\xA0", "Zoë"},
    };
    for (const Case& c : cases) {
        OnlineFile f;
        f.server = "wss://s.example";
        f.file = "f1";
        f.name = c.stored;
        f.owner = "tok";
        f.edit = "wss://s.example/f1?t=e";
        ASSERT_TRUE(online_file_sanitize(f)) << c.stored;
        EXPECT_EQ(f.name, c.kept) << c.stored;
    }
}

}  // namespace
}  // namespace zelto
