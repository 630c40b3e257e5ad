/*
 * Checks the home screen at two levels: plain functions that pick a layout or a menu's entries,
 * and whole frames driven by clicks, keys and accessible labels. The frame tests set up
 * preferences and state first, draw, act, and then read the effect from the command log, the
 * recording host, the UI state or its snapshot. The online tests build on each other's fixtures:
 * one opens the Online section with the accessibility tree on, the next adds a link that records
 * requests and holds them until the test answers. An answer shows up only in frames drawn after
 * it, so frames follow each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/a11y_find.hpp"
#include "fixtures/a11y_press.hpp"
#include "fixtures/answering_link.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/tr_lookups.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/home/home.hpp"
#include "zelto/ui/host/slots.hpp"
#include "i18n/translate_watch.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/net_link.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/live/online.hpp"
#include "live/online_dialogs.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

TEST(Home, ViewModeAndTipsLayout) {
    struct Mode {
        std::optional<std::string> entry;
        HomeViewMode want;
    };
    // Only the exact text "list" selects the list. No entry, an unknown word and "List" with a
    // capital all fall back to the grid.
    const Mode modes[] = {{std::nullopt, HomeViewMode::Grid}, {"grid", HomeViewMode::Grid},
                          {"list", HomeViewMode::List},      {"List", HomeViewMode::Grid},
                          {"rows", HomeViewMode::Grid}};
    for (const Mode& m : modes) {
        Prefs p;
        // Without an entry the "recents" key stays absent, which is a different case from a key
        // with an unknown value.
        if (m.entry) p.home_views["recents"] = *m.entry;
        EXPECT_EQ(home_view_mode(p), m.want) << m.entry.value_or("(none)");
    }
    struct Tips {
        float available;
        HomeTipsLayout want;
    };
    // The change comes at 720: 719 still gives one column as wide as the space, 720 gives three.
    // The width stops growing at 784, so 1280 available yields 784.
    const Tips tips[] = {{600, {600, 1, 432}}, {719, {719, 1, 432}}, {720, {720, 3, 184}}, {1280, {784, 3, 184}}};
    for (const Tips& t : tips) EXPECT_EQ(home_tips_layout(t.available), t.want) << t.available;
}

struct HomeFrames : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        // Set before started(), so that the first frames already draw the home screen and the
        // clicks below find it laid out.
        ui.main_window.home_view.home = true;
        started();
    }
    // Returns an empty string for an empty log, because back() on an empty container is undefined.
    std::string last() const { return engine_command_log(ui.engine).empty() ? "" : engine_command_log(ui.engine).back().id; }
    // The content starts 240 + 40 in and 40 + 24 down; the bands follow at fixed heights.
    static constexpr float kX = 280, kCards = 112, kTipsTop = 288, kOpenRows = 524;
};

TEST_F(HomeFrames, SidebarSectionsAndTemplatesLink) {
    // Sidebar rows are 34 apart and each click lands 16 into its row: Recents at y 124, Online at
    // 158, Templates at 192. Going to Templates first means the Recents click has a change to
    // make.
    click({100, 40 + 68 + 34 * 2 + 16});
    EXPECT_EQ(ui.main_window.home_view.section, HomeSection::Templates);
    click({100, 40 + 68 + 16});
    EXPECT_EQ(ui.main_window.home_view.section, HomeSection::Recents);
    click({100, 40 + 68 + 34 + 16});
    EXPECT_EQ(ui.main_window.home_view.section, HomeSection::Online);
    EXPECT_TRUE(drawn("home"));
}

TEST_F(HomeFrames, CardsTipsAndOpenFiles) {
    // The open file's row switches to it and leaves home.
    click({kX + 100, kOpenRows + 18});
    EXPECT_EQ(last(), "doc.switch");
    EXPECT_FALSE(ui.main_window.home_view.home);
    // Hiding the tips runs the command and saves the preferences.
    ui.main_window.home_view.home = true;
    // Switching to the file left the home screen, so it is turned on again and drawn before the
    // next click.
    frame();
    // The tips band is 784 wide here, the limit from the layout test. Its right edge is at 280 +
    // 784 = 1064, and the click lands 24 inside the top right corner, at (1040, 312).
    click({kX + 784 - 24, kTipsTop + 24});
    EXPECT_EQ(last(), "help.gettingStarted");
    EXPECT_TRUE(ui.engine.prefs().getting_started_dismissed);
    // Asserted rather than expected, since the next line reads back().
    ASSERT_FALSE(host->saved.empty());
    EXPECT_TRUE(host->saved.back().getting_started_dismissed);
    // "New design file" leaves home with a new tab.
    click({kX + 130, kCards + 36});
    EXPECT_EQ(last(), "file.new");
    EXPECT_FALSE(ui.main_window.home_view.home);
    // One tab comes from the fixture and one from the command.
    EXPECT_EQ(ui.engine.tabs().size(), 2u);
    // "Open file" asks the host (the user cancels here).
    ui.main_window.home_view.home = true;
    frame();
    // The second card starts 280 to the right of the first, so the same offset of 130 into it
    // gives x 690.
    click({kX + 280 + 130, kCards + 36});
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].title, "Open");
    // With no file chosen nothing opens, so the home screen has to stay.
    EXPECT_TRUE(ui.main_window.home_view.home);
}

// The document behind the home screen is out of sight, and its shortcuts leave it alone: Ctrl+D
// duplicated its selected layer, and pasting over it or onto its properties acted on it too. A shortcut
// that needs no document still runs.
TEST_F(HomeFrames, ShortcutsLeaveTheDocumentBehindTheHomeScreenAlone) {
    const NodeId layer = add(RectangleKind{}, 0, 0, 10, 10);
    engine_set_selection(tab(), {layer});
    // Copying through the engine puts a layer on the clipboard, so the paste shortcuts below would
    // have something to act with. The log is counted after this, which keeps the copy itself out
    // of the comparison.
    ASSERT_TRUE(ui.engine.execute("edit.copy", Json::object()));
    const DocPtr before = tab().document;
    const std::size_t logged = engine_command_log(ui.engine).size();
    UiMods cmd;
    // Both flags are set so that the press does not depend on which of the two a shortcut is
    // matched against.
    cmd.ctrl = cmd.command = true;
    UiMods cmd_shift = cmd, cmd_alt = cmd;
    cmd_shift.shift = true;
    cmd_alt.alt = true;
    for (const auto& [key, mods] :
         std::to_array<std::pair<const char*, UiMods>>({{"D", cmd}, {"R", cmd_shift}, {"V", cmd_alt}})) {
        frame(std::nullopt, false, {zelto::test::key(key, mods)});
        // A second frame gives anything the key press put off a chance to run before the document
        // and the log are compared.
        frame();
        EXPECT_TRUE(tab().document == before) << key << ": the document behind the home screen changed";
        EXPECT_EQ(engine_command_log(ui.engine).size(), logged) << key;
    }
    EXPECT_TRUE(ui.main_window.home_view.home);
    // This also shows that key presses do reach the home screen, so the silence of the three above
    // is not just lost input.
    frame(std::nullopt, false, {zelto::test::key("N", cmd)});
    frame();
    EXPECT_EQ(last(), "file.new");
    EXPECT_EQ(ui.engine.tabs().size(), 2u);
}

TEST_F(HomeFrames, ALongFileNameAndPathStayInsideTheirRow) {
    // The name is 120 letters and the path 225 characters, far more than a row 640 wide can hold.
    doc_mut(tab()).name = std::string(120, 'N');
    tab().file = "/home/someone/" + std::string(200, 'p') + "/plan.zelto";
    frame();
    frame();
    int inside = 0;
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        // The row may be drawn in a child window, so windows are matched by their root's name and
        // not by their own.
        if (!w->Active || !w->RootWindow || std::string_view(w->RootWindow->Name) != "home") continue;
        for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
            // Keeps the vertices between y 528 and 556, inside the first open file's row, and from
            // x 240 on, which leaves out the sidebar.
            if (v.pos.y < kOpenRows + 4 || v.pos.y > kOpenRows + 32 || v.pos.x < kX - 40) continue;
            // The limit is 280 + 640 = 920, with half a pixel for smoothed edges. Vertices are
            // read from the draw list, before the renderer clips, so a glyph crossing the edge
            // fails even if clipping would hide the rest of it.
            EXPECT_LE(v.pos.x, kX + 640 + 0.5f);
            ++inside;
        }
    }
    // Without this count the loop would pass when no vertex fell in the band at all.
    EXPECT_GT(inside, 0) << "the row was drawn";
}

TEST_F(HomeFrames, TheOnlineSectionAsksTheServersEachTimeItComesIntoView) {
    // Without a network link each ask fails at once, and the runner reports that failure.
    const auto asked = [&] {
        // Counts over the whole test, as the host keeps its warnings: the expected values below
        // are running totals, 0, 1 and then 2.
        return std::ranges::count_if(host->warnings, [](const auto& w) { return w.second.starts_with("collab.files: "); });
    };
    const UiVec2 online{100, 40 + 68 + 34 + 16}, recents{100, 40 + 68 + 16};
    click(online);
    frame();
    EXPECT_EQ(asked(), 0) << "no online files: nobody to ask";
    OnlineFile f;
    f.server = "wss://s.example";
    f.file = "f1";
    f.name = "Plan";
    f.owner = "owner-token";  // only the owner asks the server
    engine_prefs(ui.engine).online_files.push_back(f);
    // The file was added while the section was already in view, which is not an arrival. Leaving
    // for Recents and coming back is what triggers the ask.
    click(recents);
    click(online);
    frame();
    frame();
    EXPECT_EQ(asked(), 1) << "once when the section comes back, not every frame it stays";
    click(recents);
    frame();
    click(online);
    EXPECT_EQ(asked(), 2);
}

// The actions menu of an online file: its entries by the file's state, and what choosing one does.
using E = OnlineFileEntry;

// Builds a list entry with fixed server, owner and link, so tests vary only what they care about.
// The code argument matters only for a shared file, because the code is part of the link.
OnlineFile file(std::string name, OnlineStatus state, bool shared, bool code) {
    OnlineFile f;
    f.server = "wss://s.example/";
    // Must come before the move on the next line, which leaves the name unspecified.
    f.file = "f-" + name;
    f.name = std::move(name);
    f.owner = "owner-token";
    f.state = state;
    if (shared) f.shared = OnlineShared{SharedLink{"e1", "wss://s.example/j/e1", code ? std::optional<std::string>("K7M2QX9TD") : std::nullopt}, std::nullopt};
    return f;
}

// No owner token: the file was published with the server's key.
OnlineFile keyed(OnlineFile f) {
    f.owner.clear();
    return f;
}

TEST(OnlineFileMenu, EntriesFollowTheFilesStateAndAWaitingRequestHidesThoseThatWouldStartAnother) {
    struct Case {
        const char* what;
        OnlineFile f;
        bool pending;
        std::vector<E> want;
    };
    // A gone file offers only clear, whatever its sharing or waiting state. Otherwise a waiting
    // request and a missing owner token hide the same entries: start or stop sharing, rename and
    // remove. Copying the code needs a code, while copying the link needs only the share. An
    // unknown status gives the same entries as online.
    const Case cases[] = {
        {"gone", file("A", OnlineStatus::gone, true, true), false, {E::clear}},
        {"gone while a request waits", file("A", OnlineStatus::gone, false, false), true, {E::clear}},
        {"not shared", file("A", OnlineStatus::online, false, false), false,
         {E::open, E::start_sharing, E::divider, E::rename, E::remove, E::forget}},
        {"shared with a code", file("A", OnlineStatus::unknown, true, true), false,
         {E::open, E::stop_sharing, E::copy_code, E::copy_link, E::divider, E::rename, E::remove, E::forget}},
        {"shared without a code", file("A", OnlineStatus::online, true, false), false,
         {E::open, E::stop_sharing, E::copy_link, E::divider, E::rename, E::remove, E::forget}},
        {"shared while a request waits", file("A", OnlineStatus::online, true, true), true,
         {E::open, E::copy_code, E::copy_link, E::divider, E::forget}},
        {"published with the server's key", keyed(file("A", OnlineStatus::unknown, false, false)), false,
         {E::open, E::divider, E::forget}},
        {"published with the key, shared", keyed(file("A", OnlineStatus::unknown, true, true)), false,
         {E::open, E::copy_code, E::copy_link, E::divider, E::forget}},
    };
    for (const Case& c : cases) EXPECT_EQ(live_online_file_menu(c.f, c.pending), c.want) << c.what;
}

struct OnlineMenuFrames : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        // Turned on before the first frames, because the tests find their widgets by label in the
        // accessibility tree.
        a11y = true;
        ui.main_window.home_view.home = true;
        ui.main_window.home_view.section = HomeSection::Online;
        started();
    }
    // Presses the widget a reader knows by `label`; false when there is none.
    bool press(std::string_view label) { return test::a11y_press(*this, label); }
    bool shown(std::string_view label) {
        // Draws first, so the answer reflects the last press and not the tree from before it.
        frame();
        return !test::a11y_known_as(ctx, label).empty();
    }
};

TEST_F(OnlineMenuFrames, CopyCodeCopiesTheGroupedCodeAndAGoneFileCanOnlyBeCleared) {
    engine_prefs(ui.engine).online_files = {file("Plan", OnlineStatus::online, true, true), file("Old", OnlineStatus::gone, false, false)};
    ASSERT_TRUE(press("Actions for Plan"));
    EXPECT_TRUE(shown("Rename on the server\u2026"));
    ASSERT_TRUE(press("Copy code"));
    ASSERT_FALSE(host->clipboard.empty());
    // The nine stored characters K7M2QX9TD are split into threes with dashes.
    EXPECT_EQ(host->clipboard.back(), "K7M-2QX-9TD") << "the grouped form, not as stored";
    EXPECT_EQ(ui.status.value_or(StatusLine{}).text, "Join code copied");
    EXPECT_FALSE(shown("Copy code")) << "the menu closed";

    ASSERT_TRUE(press("Actions for Old"));
    EXPECT_FALSE(shown("Open"));
    ASSERT_TRUE(press("Clear from this list"));
    ASSERT_FALSE(engine_command_log(ui.engine).empty());
    EXPECT_EQ(engine_command_log(ui.engine).back().id, "collab.forgetFile");
    // The arguments identify the file by server and id only; the name appears in the status line
    // but not in the command.
    EXPECT_EQ(engine_command_log(ui.engine).back().args, (Json{{"server", "wss://s.example/"}, {"file", "f-Old"}}));
    EXPECT_EQ(ui.status.value_or(StatusLine{}).text, "Old cleared from the list");
}

using test::AnsweringLink;
using test::owner_answer;

// The remove and rename dialogs over the list, against a server that answers when told.
struct OnlineDialogFrames : OnlineMenuFrames {
    // Shared with the engine, so the test can read the requests and answer them while the engine
    // uses the same object.
    std::shared_ptr<AnsweringLink> link = std::make_shared<AnsweringLink>();
    void SetUp() override {
        OnlineMenuFrames::SetUp();
        // The first frames ran with an empty list, and the file is then added with the section
        // already in view. No list request goes out during setup, which the checking test relies
        // on.
        ui.engine.set_live_link(link);
        OnlineFile f = file("Plan", OnlineStatus::online, false, false);
        f.owner = "owner-token";
        engine_prefs(ui.engine).online_files = {f};
        frame();
    }
    std::string toast() const { return ui.status.value_or(StatusLine{}).text; }
    Json online() const { return ui_state_snapshot(ui, 0)["online"]; }
    // The owner requests the list's dialogs sent, in order.
    std::vector<const server_request::OwnerAction*> managed() const {
        // Other requests can be recorded as well, so only remove and rename actions are kept. The
        // optional action is tested before it is dereferenced. The pointers lead into the link's
        // own records, so call this again after a new request and do not hold on to an old result.
        std::vector<const server_request::OwnerAction*> out;
        for (const auto& [id, r] : link->asked)
            if (const auto* o = std::get_if<server_request::OwnerAction>(&r);
                o && o->action && (std::holds_alternative<manage::admin::Remove>(*o->action) ||
                                   std::holds_alternative<manage::admin::Rename>(*o->action)))
                out.push_back(o);
        return out;
    }
};

TEST_F(OnlineDialogFrames, RemoveAsksFirstAndSaysSoOnlyOnceTheServerConfirms) {
    ASSERT_TRUE(press("Actions for Plan"));
    ASSERT_TRUE(press("Remove from server\u2026"));
    ASSERT_TRUE(ui.live.online_remove);
    // The snapshot carries the name while the question is open and null once it is closed.
    EXPECT_EQ(online()["confirmRemove"], "Plan");
    EXPECT_TRUE(managed().empty()) << "nothing goes to the server before the question is answered";
    ASSERT_TRUE(press("Cancel"));
    EXPECT_FALSE(ui.live.online_remove);
    EXPECT_EQ(online()["confirmRemove"], nullptr);
    EXPECT_TRUE(managed().empty());

    // A refusal: the runner's message, never the success toast, and the file stays listed.
    ASSERT_TRUE(press("Actions for Plan"));
    ASSERT_TRUE(press("Remove from server\u2026"));
    ASSERT_TRUE(press("Remove"));
    EXPECT_FALSE(ui.live.online_remove) << "the dialog closes as the request goes out";
    ASSERT_EQ(managed().size(), 1u);
    const server_request::OwnerAction& asked = *managed().back();
    EXPECT_EQ(asked.server, "wss://s.example/");
    EXPECT_EQ(asked.file, "f-Plan");
    EXPECT_EQ(asked.owner_token, "owner-token") << "the engine adds the token it keeps";
    EXPECT_TRUE(std::holds_alternative<manage::admin::Remove>(*asked.action));
    EXPECT_TRUE(std::ranges::any_of(ui.pending, [](const PendingAnswer& p) { return p.id == "collab.manageFile"; }))
        << "the answer is waited for";
    // After a refusal the file must still be in the preferences, so the entry cannot be dropped
    // when the request is sent.
    link->answer(owner_answer(manage::answer::Failed{"not yours"}));
    frame();
    frame();
    EXPECT_EQ(toast(), "not yours");
    EXPECT_EQ(ui.engine.prefs().online_files.size(), 1u);

    // Confirmed: the toast names the file as the list showed it, after the answer and not before.
    ASSERT_TRUE(press("Actions for Plan"));
    // A waiting request hides the remove entry, so finding it again also shows that the refusal
    // ended the wait.
    ASSERT_TRUE(press("Remove from server\u2026"));
    ASSERT_TRUE(press("Remove"));
    // The count includes the refused request, hence 2.
    ASSERT_EQ(managed().size(), 2u);
    EXPECT_NE(toast(), "Plan was removed from the server");
    link->answer(owner_answer(manage::answer::Done{}));
    frame();
    frame();
    EXPECT_EQ(toast(), "Plan was removed from the server");
    // The entry leaves the preferences on the server's confirmation, and the snapshot's list
    // follows.
    EXPECT_TRUE(ui.engine.prefs().online_files.empty());
    EXPECT_TRUE(online()["files"].empty());
}

TEST_F(OnlineDialogFrames, RenameSendsTheTrimmedNameOnEnterAndABlankNameKeepsTheDialog) {
    ASSERT_TRUE(press("Actions for Plan"));
    ASSERT_TRUE(press("Rename on the server\u2026"));
    ASSERT_TRUE(ui.live.online_rename);
    frame();
    EXPECT_EQ(online()["rename"], "Plan");
    // The box takes the keyboard with its text selected: typing replaces the name.
    type(" Plan v2 ");
    // The dialog keeps the text exactly as typed; the spaces are dropped only in the request,
    // which carries "Plan v2".
    EXPECT_EQ(online()["rename"], " Plan v2 ");
    enter();
    EXPECT_FALSE(ui.live.online_rename);
    ASSERT_EQ(managed().size(), 1u);
    // The vector from managed() is gone after this statement, but the pointer stays usable because
    // it leads to the action held by the link.
    const auto* rename = std::get_if<manage::admin::Rename>(&*managed().back()->action);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->name, "Plan v2");
    EXPECT_EQ(managed().back()->file, "f-Plan");
    link->answer(owner_answer(manage::answer::Done{}));
    frame();
    frame();
    // The list takes the new name after the server's answer.
    EXPECT_EQ(ui.engine.prefs().online_files.at(0).name, "Plan v2");
    EXPECT_FALSE(toast().starts_with("Plan")) << "a rename shows no toast of its own: " << toast();

    // A blank name: Rename is greyed, Enter keeps the dialog with what was typed, nothing is sent.
    online_rename_dialog_open(ui, OnlineFileAsk{"wss://s.example/", "f-Plan", "   "});
    frame();
    frame();
    enter();
    ASSERT_TRUE(ui.live.online_rename);
    EXPECT_EQ(ui.live.online_rename->name, "   ");
    // The press finds the greyed button, yet the dialog stays and the request count remains at 1.
    ASSERT_TRUE(press("Rename"));
    EXPECT_TRUE(ui.live.online_rename);
    EXPECT_EQ(managed().size(), 1u);
    // Escape closes it, and the press goes no further.
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    EXPECT_FALSE(ui.live.online_rename);
    EXPECT_EQ(managed().size(), 1u);
}

TEST_F(OnlineDialogFrames, WhileTheListIsAwaitedTheSectionSaysItIsCheckingTheServer) {
    const UiVec2 online_tab{100, 40 + 68 + 34 + 16}, recents_tab{100, 40 + 68 + 16};
    const auto checking_drawn = [&] {
        test::LookedUp seen;
        // The section's wording is observed through its translation lookups. The watcher points at
        // a local object, so it must be cleared before the lambda returns.
        ui_tr_watch_lookups(&seen);
        frame();
        ui_tr_watch_lookups(nullptr);
        return seen.keys.contains("Checking the server\u2026");
    };
    EXPECT_FALSE(checking_drawn()) << "nothing is asked yet";
    EXPECT_EQ(online()["checking"], false);
    // Being in view is not enough to ask: the section has to be left and entered again.
    click(recents_tab);
    click(online_tab);
    ASSERT_TRUE(std::ranges::any_of(ui.pending, [](const PendingAnswer& p) { return p.id == "collab.files"; }))
        << "coming back to the section asks the server";
    EXPECT_TRUE(checking_drawn());
    EXPECT_TRUE(checking_drawn()) << "for as long as the answer is awaited";
    EXPECT_EQ(online()["checking"], true);
    // Dropping the pending entry is enough to remove the line, without any answer from the server.
    shell_cancel_pending(ui, "collab.files");
    EXPECT_FALSE(checking_drawn());
    EXPECT_EQ(online()["checking"], false);
}

TEST_F(OnlineMenuFrames, UnderTheJoinBoxTheLineSaysJoiningOnlyWhileTheJoinConnects) {
    LiveSession s;
    s.id = 5;
    // The session is placed straight into the engine's state under id 5, so its status can be set
    // by hand and no link is involved.
    engine_live(ui.engine).sessions[5] = std::move(s);
    ui.main_window.live.home_join_session = 5;
    struct Case {
        zelto::LiveStatus status;
        bool joining;
    };
    // Connecting is repeated after the failure: the line comes back, so a failed status hides it
    // without making the home screen forget session 5.
    const Case cases[] = {{live_status::Connecting{}, true}, {live_status::Failed{"refused"}, false},
                          {live_status::Connecting{}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.index());
        engine_live(ui.engine).sessions[5].status = c.status;
        test::LookedUp seen;
        ui_tr_watch_lookups(&seen);
        frame();
        ui_tr_watch_lookups(nullptr);
        EXPECT_EQ(seen.keys.contains("Joining\u2026"), c.joining);
    }
    // Connected, the join is done: the home view gives way to the joined document.
    engine_live(ui.engine).sessions[5].status = live_status::Live{};
    frame();
    EXPECT_FALSE(ui.main_window.live.home_join_session);
    EXPECT_FALSE(ui.main_window.home_view.home);
    // A join whose session is gone is forgotten.
    ui.main_window.home_view.home = true;
    // No session 6 exists. The id is dropped as it is for a finished join, but the home screen
    // stays because there is no document to show.
    ui.main_window.live.home_join_session = 6;
    frame();
    EXPECT_FALSE(ui.main_window.live.home_join_session);
    EXPECT_TRUE(ui.main_window.home_view.home);
}

TEST_F(OnlineDialogFrames, OpenFollowsTheNewSessionUnderTheJoinBox) {
    ASSERT_TRUE(press("Actions for Plan"));
    ASSERT_TRUE(press("Open"));
    ASSERT_EQ(link->joined.size(), 1u) << "the file's session connects";
    ASSERT_TRUE(ui.main_window.live.home_join_session);
    // The remembered id must be the one the link was asked to join, or the line under the join box
    // would follow another session.
    EXPECT_EQ(*ui.main_window.live.home_join_session, link->joined[0]);
}

TEST_F(OnlineDialogFrames, ARowOpensItsFileOnAClickAndItsDotsOpenItsMenu) {
    engine_prefs(ui.engine).online_files.push_back(file("Team", OnlineStatus::online, true, true));
    engine_prefs(ui.engine).online_files.push_back(file("Old", OnlineStatus::gone, false, false));
    const auto bounds = [&](std::string_view label) -> UiRect {
        frame();
        const A11yNode* n = test::a11y_pressable(ctx, label);
        const auto r = n ? test::a11y_node_bounds(*n) : std::nullopt;
        // An ASSERT cannot be used in a lambda that returns a value, so a missing control is
        // recorded as a failure and an empty rectangle is returned.
        EXPECT_TRUE(r) << "no control named " << label;
        return r.value_or(UiRect{});
    };
    const auto middle = [](UiRect r) { return UiVec2{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; };
    // One row a file, named by its name and its detail line, the dots inside its right end.
    const UiRect plan = bounds("Plan, s.example · Not shared · Opened 1970-01-01");
    const UiRect team = bounds("Team, s.example · Shared · Opened 1970-01-01");
    const UiRect old = bounds("Old, s.example · No longer on the server");
    const UiRect dots = bounds("Actions for Plan");
    EXPECT_FLOAT_EQ(plan.height(), 36);
    EXPECT_FLOAT_EQ(team.y0 - plan.y1, 2) << "rows 2 apart";
    EXPECT_FLOAT_EQ(dots.width(), 24);
    EXPECT_FLOAT_EQ(dots.height(), 24);
    // A 24 wide button centred 18 from the right end leaves a margin of 6, the same as above and
    // below it in a row 36 high.
    EXPECT_FLOAT_EQ(middle(dots).x, plan.x1 - 18);
    EXPECT_FLOAT_EQ(middle(dots).y, middle(plan).y);
    // The shared file's icon in the success colour, the others' not; a gone file's name greyed.
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // The leftmost 30 of a row is taken as the icon's area; the name is looked for from 30 to 120,
    // so the two colour checks do not overlap.
    const auto icon_of = [](UiRect r) { return UiRect{r.x0, r.y0, r.x0 + 30, r.y1}; };
    EXPECT_TRUE(drawn_anywhere(t.success, icon_of(team)));
    EXPECT_FALSE(drawn_anywhere(t.success, icon_of(plan)));
    EXPECT_TRUE(drawn_anywhere(t.text_tertiary, UiRect{old.x0 + 30, old.y0, old.x0 + 120, old.y1}));
    EXPECT_FALSE(drawn_anywhere(t.text_tertiary, UiRect{plan.x0 + 30, plan.y0, plan.x0 + 120, plan.y1}));

    // A gone file does not open; the dots open the menu and open nothing.
    click(middle(old));
    EXPECT_TRUE(link->joined.empty());
    EXPECT_FALSE(ui.main_window.live.home_join_session);
    click(middle(dots));
    EXPECT_TRUE(shown("Start sharing"));
    EXPECT_TRUE(link->joined.empty()) << "the dots are not the row";
    // The menu is closed first, so that the next click meets the row and not an open popup.
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    EXPECT_FALSE(shown("Start sharing"));
    // A click on the row opens its file as the menu's Open does.
    click(UiVec2{plan.x0 + 60, middle(plan).y});
    ASSERT_EQ(link->joined.size(), 1u) << "the file's session connects";
    ASSERT_TRUE(ui.main_window.live.home_join_session);
    EXPECT_EQ(*ui.main_window.live.home_join_session, link->joined[0]);
}

TEST_F(OnlineDialogFrames, EnterInTheJoinBoxJoinsAndLeavingTheBoxDoesNot) {
    engine_prefs(ui.engine).publish_server = "wss://s.example/";
    frame();
    const std::vector<UiRect> boxes = test::a11y_bounds_known_as(ctx, "Code or invite link");
    ASSERT_EQ(boxes.size(), 1u);
    const UiVec2 in_box{boxes[0].x0 + 20, (boxes[0].y0 + boxes[0].y1) / 2};
    click(in_box);
    type(" K7M2QX9TD ");
    // Clicking 300 below the box takes the keyboard away from it, which ends the edit without
    // Enter.
    click(UiVec2{boxes[0].x0 + 20, boxes[0].y1 + 300});
    frame();
    EXPECT_TRUE(link->joined.empty()) << "the box let go of the keyboard without Enter";
    EXPECT_FALSE(ui.main_window.live.home_join_session);
    // Nothing is typed again: the code from before is still in the box, and Enter joins with it
    // despite the spaces around it.
    click(in_box);
    enter();
    ASSERT_EQ(link->joined.size(), 1u) << "Enter joined nothing: " << ui.last_error.value_or("");
    ASSERT_TRUE(ui.main_window.live.home_join_session);
    EXPECT_EQ(*ui.main_window.live.home_join_session, link->joined[0]);
}

// The Recents page's join box is the Online page's: a code typed there joins, and the page follows it.
TEST_F(OnlineDialogFrames, TheRecentsPageJoinsByCodeAsTheOnlinePageDoes) {
    engine_prefs(ui.engine).publish_server = "wss://s.example/";
    // Setup leaves the Online section showing, so the section is switched and drawn before the box
    // is looked up.
    ui.main_window.home_view.section = HomeSection::Recents;
    frame();
    frame();
    const std::vector<UiRect> boxes = test::a11y_bounds_known_as(ctx, "Code or invite link");
    ASSERT_EQ(boxes.size(), 1u) << "one join box on the Recents page";
    click(UiVec2{boxes[0].x0 + 20, (boxes[0].y0 + boxes[0].y1) / 2});
    type("K7M2QX9TD");
    enter();
    ASSERT_EQ(link->joined.size(), 1u) << "Enter joined nothing: " << ui.last_error.value_or("");
    ASSERT_TRUE(ui.main_window.live.home_join_session);
    EXPECT_EQ(*ui.main_window.live.home_join_session, link->joined[0]);
}

TEST_F(OnlineDialogFrames, EveryTextOfTheListItsMenusAndDialogsIsInEveryLanguagesTable) {
    test::LookedUp seen;
    ui_tr_watch_lookups(&seen);
    const auto look = [&](std::string what, const std::function<void()>& show) {
        // Labels the lookups that follow with the stage being drawn, then lets three frames pass
        // so that a menu or dialog just opened gets drawn too.
        seen.now = std::move(what);
        show();
        for (int i = 0; i < 3; ++i) frame();
    };
    OnlineFile shared = file("Team", OnlineStatus::online, true, true);
    shared.owner = "owner-token";
    // The three files cover a row that is not shared, one shared with a code and one that is gone.
    // The new list is built in full, with a copy of the first entry, before it replaces the old
    // one.
    engine_prefs(ui.engine).online_files = {engine_prefs(ui.engine).online_files.at(0), shared, file("Old", OnlineStatus::gone, false, false)};
    // One server has a message and the other has none, so both kinds of problem line are drawn.
    engine_live(ui.engine).online_problems = {{"wss://down.example/", std::string("refused")}, {"wss://old.example/", std::nullopt}};
    look("the list with problem lines", [] {});
    for (const char* name : {"Plan", "Team", "Old"}) {
        look(std::string("the menu of ") + name, [&] { (void)press(std::string("Actions for ") + name); });
        frame(std::nullopt, false, {zelto::test::key("Escape")});
    }
    look("the rename dialog", [&] { online_rename_dialog_open(ui, OnlineFileAsk{"wss://s.example/", "f-Plan", "Plan"}); });
    look("the remove dialog", [&] {
        // The rename dialog is closed before the remove dialog opens, so each stage shows just its
        // own dialog.
        ui.live.online_rename.reset();
        online_remove_dialog_open(ui, OnlineFileAsk{"wss://s.example/", "f-Plan", "Plan"});
    });
    look("an empty list", [&] {
        ui.live.online_remove.reset();
        // The problem lines go along with the files, so that the page is really empty and shows
        // its hint.
        engine_live(ui.engine).online_problems.clear();
        engine_prefs(ui.engine).online_files.clear();
    });
    ui_tr_watch_lookups(nullptr);
    // These keys prove that the stages were drawn; the table check alone would pass for texts that
    // were never looked up. They are the untranslated templates, with {name} and {server} not yet
    // filled in.
    for (const char* key : {"Online files", "Try again", "Forget on this computer", "Clear from this list", "Copy code",
                            "Remove {name} from {server}?", "Rename on the server", "Nothing online yet. Use Share on a file to put it online and it is listed here."})
        EXPECT_TRUE(seen.keys.contains(key)) << "not drawn: " << key;
    test::expect_in_every_table(seen);
}

}  // namespace
}  // namespace zelto::shell
