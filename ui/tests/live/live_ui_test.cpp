// The live controls over a scripted session record: the snapshot, the share record the popup reads,
// the removal target, the chat box and the join from a link given at start.
#include <gtest/gtest.h>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "zelto/ui/live/share_sections.hpp"
#include "zelto/ui/live/snapshot.hpp"
#include "zelto/ui/panels/right/share.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

// Tests read the session only through snapshots and share records, and draw no frame: they change
// the stored record and ask again.
struct LiveUiFixture : test::ShellFixture {
    // A session started from the open tab and shown in it: this app hosts it on the local network.
    LiveSession& host_session(std::uint64_t id = 1) {
        LiveSession s;
        s.id = id;
        s.origin_tab = tab().id;
        s.tab = tab().id;
        s.status = live_status::Live{};
        LiveParticipant p;
        p.name = "Ada";
        p.color = "#F24822";
        p.link = "ws://192.168.1.2:47900/s/k";
        s.participant = p;
        LiveShare share;
        share.local = true;
        share.links = SharedLinks{SharedLink{"", p.link, std::string("ABCDEFGHJKMNPQRSTVWX")}, std::nullopt};
        s.share = share;
        // The reference is to the stored session, not to the local one, so a test's later changes
        // show in the next snapshot. An id used twice replaces the first session.
        return ui.engine.live_state.sessions[id] = std::move(s);
    }
};

TEST_F(LiveUiFixture, IdleSessionHasEveryKeyAndCountsOtherTabsSessions) {
    const Json idle = live_ui_snapshot(ui);
    // The whole object is compared, so a key added to the snapshot or dropped from it fails here
    // until this list follows.
    const Json expected{{"session", nullptr}, {"sessions", 0}, {"status", "off"}, {"role", nullptr}, {"peers", 0},
                        {"follow", nullptr}, {"signals", false}, {"spotlight", nullptr}, {"spotlighting", false},
                        {"chat", ""}, {"chats", Json::object()}, {"chatBox", nullptr}, {"cursorsShown", Json::array()},
                        {"joinDialog", false}, {"joinField", ""}, {"code", nullptr}, {"share", nullptr},
                        {"local", false}, {"advanced", false}, {"publishDialog", false}, {"publishInfo", nullptr},
                        {"ownerDialog", false}, {"report", nullptr}, {"readOnly", nullptr}};
    EXPECT_EQ(idle, expected);
    EXPECT_EQ(ui_state_snapshot(ui)["live"], expected);
    // A session of another tab is counted but not shown.
    LiveSession other;
    // Both tab ids differ from the open tab's, so this session can raise the count to 1 while
    // `session` stays null and the status stays "off".
    other.id = 4;
    other.tab = tab().id + 99;
    other.origin_tab = tab().id + 99;
    other.status = live_status::Live{};
    ui.engine.live_state.sessions[4] = other;
    const Json j = live_ui_snapshot(ui);
    EXPECT_EQ(j["sessions"], 1);
    EXPECT_EQ(j["session"], nullptr);
    EXPECT_EQ(j["status"], "off");
}

TEST_F(LiveUiFixture, HostedLocalShareReportsRoleCodeAndPeers) {
    LiveSession& s = host_session();
    // Peers and chats are both keyed by client id 7, and `follow` names the same peer.
    s.peers[7] = LivePeer{7, "Bo", "#14AE5C"};
    s.chats[7] = "hi";
    s.follow = 7;
    const Json j = live_ui_snapshot(ui);
    EXPECT_EQ(j["session"], 1);
    EXPECT_EQ(j["status"], "live");
    EXPECT_EQ(j["role"], "host");
    EXPECT_EQ(j["peers"], 1);
    EXPECT_EQ(j["follow"], 7);
    // The stored code has 20 characters without dashes; the snapshot shows it in four groups of
    // five. The nine-character codes in the next test come out in threes.
    EXPECT_EQ(j["code"], "ABCDE-FGHJK-MNPQR-STVWX");
    // `local` gives "local" for `via`, and with view access off `access` is "edit".
    EXPECT_EQ(j["share"], (Json{{"access", "edit"}, {"shared", true}, {"via", "local"}}));
    // Chat keys are client ids as decimal texts.
    EXPECT_EQ(j["chats"], (Json{{"7", "hi"}}));
    // The guest flag alone turns the role; the share and its links stay as they were.
    s.participant->guest = true;
    EXPECT_EQ(live_ui_snapshot(ui)["role"], "guest");
}

TEST_F(LiveUiFixture, ViewAccessWithoutItsCodeGivesNoCode) {
    LiveSession& s = host_session();
    s.share->local = false;
    s.share->view_access = true;
    s.share->links->edit.code = "K7M2QX9TD";
    // With view access on, the code comes from the view link. There is none yet, so the result is
    // null: the edit code is not shown in its place, which would offer more than the share grants.
    EXPECT_EQ(live_ui_snapshot(ui)["code"], nullptr);
    s.share->links->view = SharedLink{"", "zelto://join?v", std::string("ABCDEFGHJ")};
    EXPECT_EQ(live_ui_snapshot(ui)["code"], "ABC-DEF-GHJ");
    // Both links now have codes, and the flag alone picks between them: off, the edit link's
    // K7M2QX9TD is shown as K7M-2QX-9TD.
    s.share->view_access = false;
    EXPECT_EQ(live_ui_snapshot(ui)["code"], "K7M-2QX-9TD");
}

TEST_F(LiveUiFixture, ShareRecordFollowsTheSessionAndCleansItsTexts) {
    LiveSession& s = host_session();
    s.peers[2] = LivePeer{2, "Bo", ""};
    ShareView v = share_popup_view(share_record_of(s));
    EXPECT_EQ(v.section, ShareSection::share_codes);
    EXPECT_EQ(*v.line, "Sharing on your network · 1 person joined");
    // A server's reason reaches the popup without its control characters.
    s.status = live_status::Failed{"refused\x1b[31m by\nserver"};
    // Only the escape byte and the newline go. The printable "[31m" stays, and no space replaces
    // the newline, so "by" and "server" join.
    const ShareRecord failed = share_record_of(s);
    EXPECT_EQ(failed.reason, "refused[31m byserver");
    // The share is still set on the session, but the failed status decides: the popup goes back to
    // its start section.
    EXPECT_EQ(share_popup_view(failed).section, ShareSection::start);
    // A file on a server shared with nobody now.
    s.status = live_status::Live{};
    s.share = LiveShare{"wss://a.example/?key=s", false, false, std::nullopt};
    EXPECT_EQ(share_popup_view(share_record_of(s)).section, ShareSection::unshared);
}

TEST_F(LiveUiFixture, RemovalNeedsAnOwnerTokenOrAMatchingOnlineFile) {
    LiveSession& s = host_session();
    const LiveShare share{"WSS://A.example:443/?key=s", false, false, std::nullopt};
    std::vector<OnlineFile> files;
    EXPECT_FALSE(share_remove_target(s, share, files)) << "no published record";
    OnlineFile f;
    f.server = "wss://a.example/";
    f.file = "f1";
    files.push_back(f);
    EXPECT_FALSE(share_remove_target(s, share, files)) << "a matching online file alone is not enough";
    // The share, the online file and the published record spell one server in three ways,
    // differing in letter case, the port 443, the last slash and the query. The match has to see
    // through these.
    s.published = PublishedFile{"wss://a.example", "f1", "Menu", "e", "v", std::nullopt, std::nullopt};
    auto t = share_remove_target(s, share, files);
    ASSERT_TRUE(t);
    // The target keeps the share's own spelling, query included, and not the form used to compare.
    EXPECT_EQ(t->first, "WSS://A.example:443/?key=s");
    EXPECT_EQ(t->second, "f1");
    // The server still matches but the file id does not: f2 in the list against the published f1.
    files[0].file = "f2";
    EXPECT_FALSE(share_remove_target(s, share, files));
    // An owner token is enough by itself, even with an empty list of online files.
    s.published->owner = "token";
    EXPECT_TRUE(share_remove_target(s, share, {}));
}

TEST_F(LiveUiFixture, LinkGivenAtStartJoinsNothingUntilTheUserSaysSo) {
    live_join_at_start(ui, "  zelto://join?server=wss://evil.example/&code=K7M2QX9TD  ");
    // Checking the last id as well shows that no session was started and then dropped. The link
    // only fills the dialog, trimmed of the spaces around it.
    EXPECT_TRUE(ui.engine.live_state.sessions.empty());
    EXPECT_EQ(ui.engine.live_state.last_session_id, 0u);
    ASSERT_TRUE(ui.live.join_dialog_text);
    EXPECT_EQ(*ui.live.join_dialog_text, "zelto://join?server=wss://evil.example/&code=K7M2QX9TD");
    // The host comes from the link's `server` parameter, so the dialog can show where joining
    // would connect.
    EXPECT_EQ(ui.live.join_dialog_host, "evil.example");
    EXPECT_TRUE(ui.live.join_dialog_focus);
    EXPECT_EQ(live_ui_snapshot(ui)["joinDialog"], true);
    // The menu's join opens it empty, without the link's host.
    canvas_menu_action(ui, "collab.join");
    // The dialog still holds the text and host from the start link here, so the action has to
    // reset both.
    EXPECT_EQ(*ui.live.join_dialog_text, "");
    EXPECT_FALSE(ui.live.join_dialog_host);
}

TEST_F(LiveUiFixture, PublishWithoutALinkSaysSoAndOpensNothing) {
    canvas_menu_action(ui, "collab.publish");
    // The refusal is told in the status line alone, and its exact wording is compared.
    EXPECT_FALSE(ui.live.publish_form);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "Publishing to a server needs the desktop app; in the browser you can join a server's files");
}

}  // namespace
}  // namespace zelto::shell
