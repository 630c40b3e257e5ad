/*
 * Checks the JSON that describes the UI's state, by setting fields on a UI state and comparing
 * what the snapshot functions report. Most tests change the fixture's state directly, take a
 * snapshot and read its keys; a snapshot is a finished copy, so each change needs a new one. The
 * later tests put scripted session records into the engine's live state and follow them through
 * the live snapshot, the share record and the Share popup's view. The last ones run the join and
 * publish actions and check that no session or form is opened by them.
 */
#include "zelto/collab_net/wire/store_away.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/player/present.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "fixtures/shell_fixture.hpp"
#include "host/worker_failures.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "live/share_sections.hpp"
#include "zelto/ui/live/snapshot.hpp"
#include "panels/right/share.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

// JSON has no infinity, so this stands in for any measure that is not finite; the snapshot has to
// report it as null.
constexpr double kSnapInf = std::numeric_limits<double>::infinity();

// Packs a rotate cursor the way the canvas stores it: kind 0 in the low byte and the float's raw
// bits in the upper 32. The bits are widened to 64 before the shift, since shifting a 32-bit value
// by 32 is undefined. 45 degrees has the bits 0x42340000 and gives 0x4234000000000000.
std::uint64_t rotate_code(float degrees) {
    return (std::uint64_t{std::bit_cast<std::uint32_t>(degrees)} << 32) | 0u;
}
// Kind 255 in the low byte, the icon number in the byte above it: icon 16 gives 16 * 256 + 255 =
// 4351.
std::uint64_t system_code(std::uint8_t icon) { return (std::uint64_t{icon} << 8) | 255u; }
// Kind 1 in the low byte, the variant above it: variant 2 gives 2 * 256 + 1 = 513. The kinds 2 and
// 3 carry nothing more, so the table writes them as bare numbers.
std::uint64_t pen_code(std::uint8_t variant) { return (std::uint64_t{variant} << 8) | 1u; }

TEST(CanvasCursorName, EveryKindAndIcon) {
    const struct {
        std::uint64_t code;
        const char* name;
    } cases[] = {
        {rotate_code(45.0f), "rotate 45"},      {rotate_code(44.5f), "rotate 45"},
        {rotate_code(-44.5f), "rotate -45"},    {rotate_code(-0.2f), "rotate 0"},
        {rotate_code(359.6f), "rotate 360"},    {rotate_code(std::numeric_limits<float>::quiet_NaN()), "rotate 0"},
        {pen_code(0), "pen"},                   {pen_code(1), "pen-close"},
        {pen_code(2), "pen-add"},               {pen_code(3), "pen-bend"},
        {pen_code(9), "pen"},                   {2, "eyedropper"},
        {3, "comment"},                         {system_code(0), "default"},
        {system_code(4), "pointer"},            {system_code(8), "crosshair"},
        {system_code(9), "text"},               {system_code(12), "copy"},
        {system_code(13), "move"},              {system_code(15), "not-allowed"},
        {system_code(16), "grab"},              {system_code(17), "grabbing"},
        {system_code(19), "ew-resize"},         {system_code(20), "nesw-resize"},
        {system_code(21), "nwse-resize"},       {system_code(22), "ns-resize"},
        {system_code(33), "zoom-in"},           {system_code(34), "zoom-out"},
        {system_code(1), "other"},              {system_code(35), "other"},
        {system_code(200), "other"},
    };
    // The failing code is printed in hex because its last two digits are then the kind.
    for (const auto& c : cases) EXPECT_EQ(canvas_cursor_name(c.code), c.name) << std::hex << c.code;
}

using Snapshot = ShellFixture;

TEST(SnapshotValues, StringListsAndChatsKeyedByClientNumber) {
    const std::vector<std::string> names{"Zoë", "Ann", "Ann"};
    EXPECT_EQ(json_ser_strings(names), Json::array({"Zoë", "Ann", "Ann"})) << "in list order, repeats kept";
    EXPECT_EQ(json_ser_strings({}), Json::array());
    // JSON object keys are texts, so the client numbers are written in decimal. 4294967295 is the
    // largest 32-bit value and would come out as -1 if it passed through a signed int on the way.
    const std::map<std::uint32_t, std::string> chats{{0, "hi"}, {7, "yo"}, {4294967295u, "max"}};
    EXPECT_EQ(live_chats_json(chats), (Json{{"0", "hi"}, {"7", "yo"}, {"4294967295", "max"}}));
    EXPECT_EQ(live_chats_json({}), Json::object());
}

// The whole key list is compared, so a key that is added, dropped or renamed fails here until the
// list is changed too. A new key goes in at its sorted place, not at the end.
TEST_F(Snapshot, FreshStateReportsDefaultsWithSortedKeys) {
    const Json s = ui_state_snapshot(ui, 0);
    std::vector<std::string> keys;
    for (auto it = s.begin(); it != s.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "annotationFilter", "branchReview", "canvas", "colorProfileDialog", "comments", "cursor",
                        "dark", "devCompare", "devFocus", "fileReads", "focus", "frameMs", "framesDrawn", "home", "homeRecents", "homeSection",
                        "lastError", "leftOut", "leftTab", "live", "mainMenu", "online", "palette", "paletteQuery", "panels", "pluginForm", "pluginsTab", "pluginsWindow", "presentOptions",
                        "presenter", "presenting", "preview", "reduceMotion", "renderMs", "repaint", "repaintCauses", "rightTab",
                        "status", "stylePicker", "stylePickerEdit", "stylePickerView", "tabs", "textPreview", "toast", "toasts", "tool",
                        "variables", "versionHistory", "window", "windows", "workers"}));
    // The canvas has not been drawn: its corners are infinite and come out as null.
    EXPECT_EQ(s["canvas"], (Json{{"rect", {nullptr, nullptr, nullptr, nullptr}}, {"renderWork", nullptr}, {"rendering", false}}));
    EXPECT_EQ(s["cursor"], nullptr);
    EXPECT_EQ(s["leftOut"], nullptr) << "no file has left anything out";
    EXPECT_EQ(s["dark"], false);
    EXPECT_EQ(s["focus"], (Json{{"keyboard", false}, {"region", "toolbar"}}));
    EXPECT_EQ(s["frameMs"], 0.0);
    EXPECT_EQ(s["framesDrawn"], 0u);
    EXPECT_EQ(s["fileReads"], Json::array());
    EXPECT_EQ(s["repaint"], (Json{{"after", nullptr}, {"now", false}}));
    EXPECT_EQ(s["lastError"], nullptr);
    EXPECT_EQ(s["paletteQuery"], nullptr) << "the palette is shut";
    EXPECT_EQ(s["toast"], nullptr);
    EXPECT_EQ(s["toasts"], (Json{{"count", 0}, {"recent", Json::array()}, {"held", false}}));
    EXPECT_EQ(s["panels"], (Json{{"left", 240.0}, {"leftCollapsed", false}, {"right", 240.0}}));
    EXPECT_EQ(s["rightTab"], "Design");
    EXPECT_EQ(s["status"]["document"], "Menu");
    EXPECT_EQ(s["tool"]["tool"], "move");
    // A worker without failures is still listed, with a zero count and an empty object, so a
    // reader can look up either one without checking that it is there.
    const Json none{{"failures", 0}, {"kinds", Json::object()}};
    EXPECT_EQ(s["workers"], (Json{{"recents", none}, {"render", none}}));
}

// The fourth argument is the message and the third the kind; only the kind is counted. Two
// "render" records and one "empty" make 3 failures, split as 2 and 1, and the "recents" worker
// keeps a count of its own.
TEST_F(Snapshot, WorkersReportTheirFailuresByKind) {
    ui.worker_failures->record("render", "zelto_ui::render_worker", "render", "render worker: the renderer failed");
    ui.worker_failures->record("render", "zelto_ui::render_worker", "render", "render worker: the renderer failed");
    ui.worker_failures->record("render", "zelto_ui::render_worker", "empty", "render worker: the renderer drew nothing");
    ui.worker_failures->record("recents", "zelto_ui::home_recents", "read", "recent files: reading /a failed");
    const Json w = ui_state_snapshot(ui, 0)["workers"];
    EXPECT_EQ(w["render"], (Json{{"failures", 3}, {"kinds", {{"empty", 1}, {"render", 2}}}}));
    EXPECT_EQ(w["recents"], (Json{{"failures", 1}, {"kinds", {{"read", 1}}}}));
}

// Every value set here differs from the one a fresh state reports, so a key that is not wired to
// its field shows up as a mismatch.
TEST_F(Snapshot, ReportsWhatTheWindowHolds) {
    ui.dark = true;
    ui.frames_drawn = 12;
    ui.repaint = RepaintAsk{true, 0.25, false};
    ui.main_window.canvas.canvas_rect = UiRect{241, 40, 1359, 1000};
    ui.main_window.canvas.cursor_code = system_code(16);
    ui.main_window.layout.frame_ms = 2.5;
    // An infinite time is reported as null, while the finite frame time set just before it comes
    // through as a number.
    ui.main_window.layout.render_ms = kSnapInf;
    ui.last_error = "no open document";
    ui.main_window.panels.panel_widths = {300, 260};
    ui.main_window.layers->collapsed = true;
    ui.main_window.focus.keyboard_focus = true;
    const Json s = ui_state_snapshot(ui, 0);
    EXPECT_EQ(s["canvas"]["rect"], (Json{241.0, 40.0, 1359.0, 1000.0}));
    EXPECT_EQ(s["cursor"], "grab");
    EXPECT_EQ(s["dark"], true);
    EXPECT_EQ(s["frameMs"], 2.5);
    EXPECT_EQ(s["renderMs"], nullptr);
    EXPECT_EQ(s["framesDrawn"], 12u);
    EXPECT_EQ(s["repaint"], (Json{{"after", 0.25}, {"now", true}}));
    EXPECT_EQ(s["lastError"], "no open document");
    EXPECT_EQ(s["panels"], (Json{{"left", 300.0}, {"leftCollapsed", true}, {"right", 260.0}}));
    EXPECT_EQ(s["focus"]["keyboard"], true);
}

// Each row sets the tab and the focused region together, as the two are reported independently.
// There are four regions to name but three tabs, so Design appears twice.
TEST_F(Snapshot, TabAndRegionNames) {
    const struct {
        RightTab tab;
        const char* tab_name;
        std::uint8_t region;
        const char* region_name;
    } cases[] = {
        {RightTab::Design, "Design", 0, "toolbar"},
        {RightTab::Prototype, "Prototype", 1, "layers"},
        {RightTab::Inspect, "Inspect", 2, "canvas"},
        {RightTab::Design, "Design", 3, "properties"},
    };
    for (const auto& c : cases) {
        ui.main_window.panels.right_tab = c.tab;
        ui.main_window.focus.focused_region = c.region;
        const Json s = ui_state_snapshot(ui, 0);
        EXPECT_EQ(s["rightTab"], c.tab_name);
        EXPECT_EQ(s["focus"]["region"], c.region_name);
    }
}

// The pixel count is given for partial work only; full and reused work report just their kind. The
// second number of the stats, such as 3.5, does not appear under this key, and an image not yet
// rendered gives null.
TEST_F(Snapshot, RenderWorkOfTheLastImage) {
    const struct {
        std::optional<RenderStats> stats;
        Json expected;
    } cases[] = {
        {std::nullopt, nullptr},
        {RenderStats{RenderWork{RenderWorkKind::full, 0}, 3.5}, Json{{"kind", "full"}}},
        {RenderStats{RenderWork{RenderWorkKind::partial, 1234}, 1}, Json{{"kind", "partial"}, {"pixels", 1234u}}},
        {RenderStats{RenderWork{RenderWorkKind::reused, 0}, 0}, Json{{"kind", "reused"}}},
    };
    for (const auto& c : cases) {
        ui.main_window.canvas.stats = c.stats;
        EXPECT_EQ(ui_state_snapshot(ui, 0)["canvas"]["renderWork"], c.expected);
    }
}

// Builds the state by hand from an empty engine, because the fixture always has the "Menu"
// document open. Status then shrinks to a count of documents, while keys that depend on a document
// stay present as null, false or an empty list.
TEST(SnapshotNoDocument, StatusSaysNoDocument) {
    UiState ui = new_ui_state(Engine{}, nullptr);
    const Json s = ui_state_snapshot(ui, 0);
    EXPECT_EQ(s["status"], (Json{{"documents", 0u}}));
    EXPECT_EQ(s["tabs"], Json::array());
    EXPECT_EQ(s["devFocus"], nullptr);
    EXPECT_EQ(s["textPreview"], false);
}

// Two snapshots are compared: one with the options set but nothing presented, and one after a
// presenter, dialogs and Home have been opened.
TEST_F(Snapshot, PresentationAndDialogState) {
    ui.main_window.present.present_options.scale = PresentScale::FitWidth;
    ui.main_window.present.present_options.comments = true;
    Json s = ui_state_snapshot(ui, 0);
    // Closed: no presenter, but the options the next one will use.
    EXPECT_EQ(s["presenting"], false);
    // The presenter key is null while nothing is presented, but the options are reported all the
    // same.
    EXPECT_EQ(s["presenter"], nullptr);
    EXPECT_EQ(s["presentOptions"], (Json{{"comments", true}, {"deviceFrame", true}, {"hotspotHints", true},
                                         {"inspect", false}, {"scale", "fitWidth"}}));
    // The window owns the presenter through this pointer, and having one is what makes
    // "presenting" true. The 7 comes back as the presenter's "start".
    ui.main_window.present.presentation = std::make_unique<PresentState>(present_new(7, *ui.engine.context().services()));
    ui.main_window.dialogs.color_profile_dialog = 1;
    ui.main_window.layers->tab = LeftTab::Assets;
    ui.main_window.home_view.home = true;
    ui.main_window.home_view.section = HomeSection::Online;
    // An empty query still means that the palette is open; only a query without a value means it
    // is shut.
    ui.main_window.menus.palette_query = "";
    // 0.25 is exact in binary, so the float compares equal to the double 0.25 in the JSON. A split
    // such as 0.3 would not.
    ui.main_window.dev->dev_compare = CompareWindow{5, 0.25f, false, std::nullopt, nullptr};
    // This setting is read from the host, not from a field of the UI state.
    host->reduce_motion = true;
    s = ui_state_snapshot(ui, 0);
    EXPECT_EQ(s["presenting"], true);
    EXPECT_EQ(s["presenter"]["start"], 7u);
    EXPECT_EQ(s["presenter"]["hotspots"], Json::array());
    EXPECT_EQ(s["colorProfileDialog"], "displayP3");
    EXPECT_EQ(s["leftTab"], "Assets");
    EXPECT_EQ(s["homeSection"], "online");
    EXPECT_EQ(s["online"]["open"], true);
    EXPECT_EQ(s["palette"], true);
    EXPECT_EQ(s["devCompare"], (Json{{"id", 5u}, {"mode", "sideBySide"}, {"split", 0.25}}));
    EXPECT_EQ(s["reduceMotion"], true);
    // Dialog 1 was named "displayP3" above; 2 has no name to report and gives null.
    ui.main_window.dialogs.color_profile_dialog = 2;
    EXPECT_EQ(ui_state_snapshot(ui, 0)["colorProfileDialog"], nullptr);
}

TEST_F(Snapshot, CommentsState) {
    EXPECT_EQ(ui_state_snapshot(ui, 0)["comments"],
              (Json{{"deleteAsked", nullptr}, {"draft", nullptr}, {"draftText", nullptr}, {"editing", nullptr}, {"filter", "open"},
                    {"mentions", Json::array()}, {"open", nullptr}, {"search", ""}, {"sort", "date"}}));
    // A reference into the window's state, so each change below is seen by the next snapshot.
    CommentsUi& c = *ui.main_window.comments;
    c.open_thread = 4;
    // The two halves of the position are converted one by one: the infinite x becomes null and 2.5
    // stays, giving [null, 2.5]. That keeps a draft at an odd position apart from no draft at all,
    // which is a plain null.
    c.new_comment = std::pair{kSnapInf, 2.5};
    c.draft = "half";
    // Filters are stored as numbers and reported by name: 4 is "unread", and the value of a fresh
    // state is "open".
    c.filter = 4;
    c.sort_by_page = true;
    c.search = "logo";
    // Only the two numbers are reported, as [4, 2]; the text being edited is left out.
    c.edit = CommentMessageEdit{4, 2, "x"};
    EXPECT_EQ(ui_state_snapshot(ui, 0)["comments"],
              (Json{{"deleteAsked", nullptr}, {"draft", {nullptr, 2.5}}, {"draftText", "half"}, {"editing", {4u, 2u}}, {"filter", "unread"},
                    {"mentions", Json::array()}, {"open", 4u}, {"search", "logo"}, {"sort", "page"}}));
    // The box closed unposted: its text is kept for the next draft, and read as kept.
    c.new_comment.reset();
    EXPECT_EQ(ui_state_snapshot(ui, 0)["comments"]["draftText"], "half");
    EXPECT_EQ(ui_state_snapshot(ui, 0)["comments"]["draft"], nullptr);
}

TEST_F(Snapshot, TabsOnlineFilesAndHotspots) {
    OnlineFile shared{"wss://a.example", "f1", "Shared one", "tok", "", "", 0, 86400 * 365, OnlineShared{}, std::nullopt, OnlineStatus::unknown};
    OnlineFile alone{"wss://a.example", "f2", "Private one", "", "", "", 0, 0, std::nullopt, std::nullopt, OnlineStatus::unknown};
    engine_prefs(ui.engine).online_files = {shared, alone};
    const Json rows = ui_state_snapshot(ui, 0)["online"]["files"];
    // Stops the test here if a row is missing, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Json{{"detail", "a.example · Shared · Opened 1971-01-01"}, {"file", "f1"},
                             {"hasOwnerToken", true}, {"name", "Shared one"}, {"shared", true}, {"state", "unknown"}}));
    // The owner token is told as it is: an empty one is no token.
    EXPECT_EQ(rows[1]["hasOwnerToken"], false);
    EXPECT_EQ(rows[1]["shared"], false);
    EXPECT_EQ(rows[1]["detail"], "a.example · Not shared · Opened 1970-01-01");
    // The state the last refresh found; a file the server no longer has says so instead of its date.
    engine_prefs(ui.engine).online_files[0].state = OnlineStatus::online;
    engine_prefs(ui.engine).online_files[1].state = OnlineStatus::gone;
    const Json later = ui_state_snapshot(ui, 0)["online"]["files"];
    EXPECT_EQ(later[0]["state"], "online");
    EXPECT_EQ(later[1]["state"], "gone");
    EXPECT_EQ(later[1]["detail"], "a.example · No longer on the server");

    // A tab shown in an online-file session that nobody shares is private; a live session is shared.
    EXPECT_EQ(ui_state_snapshot(ui, 0)["tabs"], (Json::array({Json{{"live", nullptr}, {"name", "Menu"}}})));
    // Builds a new record on each call, for the open tab and the file f2, which nobody shares.
    // Both later uses start from the same state, whatever was done to the earlier record.
    const auto unshared = [&] {
        LiveSession s;
        s.tab = tab().id;
        s.kind = LiveSessionKind::onlineFile;
        s.server = "wss://a.example";
        s.file = "f2";
        return s;
    };
    engine_live(ui.engine).sessions[1] = unshared();
    EXPECT_EQ(ui_state_snapshot(ui, 0)["tabs"][0]["live"], "private");
    // Pointing the same session at f1 is enough to change the answer, because f1 has a sharing
    // record in the preferences.
    engine_live(ui.engine).sessions[1].file = "f1";
    EXPECT_EQ(ui_state_snapshot(ui, 0)["tabs"][0]["live"], "shared");
    engine_live(ui.engine).sessions[1].kind = LiveSessionKind::live;
    EXPECT_EQ(ui_state_snapshot(ui, 0)["tabs"][0]["live"], "shared");
    engine_live(ui.engine).sessions[1].tab = tab().id + 1;  // shown elsewhere
    EXPECT_EQ(ui_state_snapshot(ui, 0)["tabs"][0]["live"], nullptr);

    // Someone else in the unshared file now (by a link made before): Home reads it shared, as Share does;
    // this user's own second tab is nobody else.
    engine_prefs(ui.engine).online_files[1].state = OnlineStatus::online;
    // The user takes part as "Ann", and peer 7 has that same name, so it counts as the user's own
    // second tab and the file stays private. Peer 8, "Gus", is somebody else, which turns both the
    // Home row and the tab to shared.
    LiveSession in = unshared();
    in.status = live_status::Live{};
    in.participant = LiveParticipant{};
    in.participant->name = "Ann";
    in.peers[7] = LivePeer{7, "Ann", ""};
    engine_live(ui.engine).sessions[1] = std::move(in);
    EXPECT_EQ(ui_state_snapshot(ui, 0)["online"]["files"][1]["detail"], "a.example · Not shared · Opened 1970-01-01");
    EXPECT_EQ(ui_state_snapshot(ui, 0)["tabs"][0]["live"], "private");
    // The record was moved into the engine, so the second peer is added there and not to the local
    // variable.
    engine_live(ui.engine).sessions[1].peers[8] = LivePeer{8, "Gus", ""};
    const Json others_in = ui_state_snapshot(ui, 0);
    EXPECT_EQ(others_in["online"]["files"][1]["detail"], "a.example · Shared · Opened 1970-01-01");
    EXPECT_EQ(others_in["online"]["files"][1]["shared"], true);
    EXPECT_EQ(others_in["tabs"][0]["live"], "shared");

    // The NaN coordinate becomes null by itself; its row and the other three numbers are kept, so
    // the rectangle still has four entries.
    const HotspotRow spots[] = {{3, {1, 2, 3, 4}}, {4, {0, std::numeric_limits<float>::quiet_NaN(), 1, 1}}};
    EXPECT_EQ(hotspot_rows(spots), (Json::array({Json{{"id", 3u}, {"rect", {1.0, 2.0, 3.0, 4.0}}},
                                                 Json{{"id", 4u}, {"rect", {0.0, nullptr, 1.0, 1.0}}}})));
}

// ---- The live controls over a scripted session record: the live key, the share record the popup reads,
// the removal target, and the join from a link given at start.

struct LiveUiFixture : ShellFixture {
    // A session started from the open tab and shown in it: this app hosts it on the local network.
    LiveSession& host_session(std::uint64_t id = 1) {
        // Fills in the record and returns a reference to the one stored in the engine, so a test
        // can edit the session in place and the next snapshot sees it. Calling it again with the
        // same id replaces that record.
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
        // The edit link has a code of 20 characters and there is no view link, which the code
        // tests below rely on.
        share.links = SharedLinks{SharedLink{"", p.link, std::string("ABCDEFGHJKMNPQRSTVWX")}, std::nullopt};
        s.share = share;
        return engine_live(ui.engine).sessions[id] = std::move(s);
    }
};

// The objects are compared whole, so an idle session must still report every key, with null,
// false, zero or an empty value where there is nothing to tell.
TEST_F(LiveUiFixture, IdleSessionHasEveryKeyAndCountsOtherTabsSessions) {
    const Json idle = live_ui_snapshot(ui, 0);
    const Json expected{{"session", nullptr}, {"sessions", 0}, {"status", "off"}, {"role", nullptr}, {"peers", 0},
                        {"hostQuiet", false}, {"follow", nullptr}, {"signals", false}, {"spotlight", nullptr}, {"spotlighting", false},
                        {"chat", ""}, {"chats", Json::object()}, {"chatBox", nullptr}, {"cursorsShown", Json::array()},
                        {"joinDialog", false}, {"joinError", nullptr}, {"joinServer", nullptr}, {"joinField", ""}, {"code", nullptr}, {"share", nullptr},
                        {"local", false}, {"advanced", false}, {"publishDialog", false}, {"publishInfo", nullptr},
                        {"ownerDialog", false}, {"report", nullptr}, {"readOnly", nullptr}, {"shareLinks", nullptr},
                        {"linkMade", false}};
    EXPECT_EQ(idle, expected);
    // The whole snapshot adds what the Share popup's status line says and the people it counts.
    Json whole = expected;
    whole["shareLine"] = nullptr;
    whole["people"] = 0;
    EXPECT_EQ(ui_state_snapshot(ui, 0)["live"], whole);
    // A session of another tab is counted but not shown.
    LiveSession other;
    // The tab id is 99 above the open tab's, so this session does not belong to it: "sessions"
    // rises to 1 while "session" stays null and the status stays "off".
    other.id = 4;
    other.tab = tab().id + 99;
    other.origin_tab = tab().id + 99;
    other.status = live_status::Live{};
    engine_live(ui.engine).sessions[4] = std::move(other);
    const Json j = live_ui_snapshot(ui, 0);
    EXPECT_EQ(j["sessions"], 1);
    EXPECT_EQ(j["session"], nullptr);
    EXPECT_EQ(j["status"], "off");
}

// The 20-character code is shown in groups of five. The role comes from the participant's guest
// flag, so setting it through the reference turns "host" into "guest" with the rest of the session
// unchanged.
TEST_F(LiveUiFixture, HostedLocalShareReportsRoleCodeAndPeers) {
    LiveSession& s = host_session();
    s.peers[7] = LivePeer{7, "Bo", "#14AE5C"};
    s.chats[7] = "hi";
    s.follow = 7;
    const Json j = live_ui_snapshot(ui, 0);
    EXPECT_EQ(j["session"], 1);
    EXPECT_EQ(j["status"], "live");
    EXPECT_EQ(j["role"], "host");
    EXPECT_EQ(j["peers"], 1);
    EXPECT_EQ(j["follow"], 7);
    EXPECT_EQ(j["code"], "ABCDE-FGHJK-MNPQR-STVWX");
    EXPECT_EQ(j["share"], (Json{{"access", "edit"}, {"shared", true}, {"via", "local"}}));
    // Chat keys are client ids as decimal texts.
    EXPECT_EQ(j["chats"], (Json{{"7", "hi"}}));
    s.participant->guest = true;
    EXPECT_EQ(live_ui_snapshot(ui, 0)["role"], "guest");
}

// The access in force decides which link's code is shown. With view access and no view link the
// result is null, not the edit code, which would hand out more rights than were chosen. Codes of
// nine characters are grouped in threes, so K7M2QX9TD reads K7M-2QX-9TD.
TEST_F(LiveUiFixture, ViewAccessWithoutItsCodeGivesNoCode) {
    LiveSession& s = host_session();
    s.share->local = false;
    s.share->view_access = true;
    s.share->links->edit.code = "K7M2QX9TD";
    EXPECT_EQ(live_ui_snapshot(ui, 0)["code"], nullptr);
    s.share->links->view = SharedLink{"", "zelto://join?v", std::string("ABCDEFGHJ")};
    EXPECT_EQ(live_ui_snapshot(ui, 0)["code"], "ABC-DEF-GHJ");
    s.share->view_access = false;
    EXPECT_EQ(live_ui_snapshot(ui, 0)["code"], "K7M-2QX-9TD");
}

// Runs one session through several states, building the share record again after each change,
// since a record describes the session as it was when made.
TEST_F(LiveUiFixture, ShareRecordFollowsTheSessionAndCleansItsTexts) {
    LiveSession& s = host_session();
    s.peers[2] = LivePeer{2, "Bo", ""};
    ShareView v = share_popup_view(share_record_of(s));
    EXPECT_EQ(v.section, ShareSection::share_codes);
    EXPECT_EQ(*v.line, "Sharing on your network · 1 person joined");
    // A server's reason reaches the popup without its control characters.
    s.status = live_status::Failed{"refused\x1b[31m by\nserver"};
    const ShareRecord failed = share_record_of(s);
    // The escape character and the line break are dropped and nothing is put in their place, so
    // "by" and "server" run together. The printable "[31m" stays, as it is ordinary text without
    // the escape before it.
    EXPECT_EQ(failed.reason, "refused[31m byserver");
    EXPECT_EQ(share_popup_view(failed).section, ShareSection::start);
    // Reconnecting while the server's storage is away, the server itself up, says so; any other loss doesn't.
    s.status = live_status::Reconnecting{.attempt = 2, .reason = std::string(kWireStoreAway), .unavailable = true};
    // This line needs both the storage reason and the unavailable flag.
    EXPECT_EQ(*share_popup_view(share_record_of(s)).line, "The server is up, but its storage is unavailable: reconnecting (attempt 2)…");
    // Each of these has just one of the two: the flag with another reason, then the storage reason
    // without the flag. Both must fall back to the general line, which still gives the attempt
    // number.
    for (const live_status::Reconnecting& other : {live_status::Reconnecting{.attempt = 2, .reason = "The server is restarting", .unavailable = true},
                                                  live_status::Reconnecting{.attempt = 2, .reason = std::string(kWireStoreAway)}}) {
        s.status = other;
        EXPECT_EQ(*share_popup_view(share_record_of(s)).line, "Connection lost, reconnecting (attempt 2)…") << other.reason;
    }
    // A file on a server shared with nobody now.
    s.status = live_status::Live{};
    // A server address with both flags false and no links is what the popup treats as unshared,
    // although the session itself is live.
    s.share = LiveShare{"wss://a.example/?key=s", false, false, std::nullopt};
    EXPECT_EQ(share_popup_view(share_record_of(s)).section, ShareSection::unshared);
}

// People, not tabs: Ada's own second tab and Bo's second one add nobody to the count.
TEST_F(LiveUiFixture, ShareCountsPeopleNotTheirTabs) {
    // People are told apart by name, and the user's own name is left out. Bo, Bo and Ada therefore
    // make one person.
    LiveSession& s = host_session();
    s.peers[2] = LivePeer{2, "Bo", ""};
    s.peers[3] = LivePeer{3, "Bo", ""};
    s.peers[4] = LivePeer{4, "Ada", ""};
    EXPECT_EQ(*share_popup_view(share_record_of(s)).line, "Sharing on your network · 1 person joined");
    // The whole name is compared, so "Bo (2)" is a second person and not another tab of Bo's. It
    // also moves the text from "person" to "people".
    s.peers[5] = LivePeer{5, "Bo (2)", ""};
    EXPECT_EQ(*share_popup_view(share_record_of(s)).line, "Sharing on your network · 2 people joined");
}

// Removal needs a published record, which names the file, and with it either an owner token or an
// online file for the same server and file. The steps add these one at a time.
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
    s.published = PublishedFile{"wss://a.example", "f1", "Menu", "e", "v", std::nullopt, std::nullopt};
    auto t = share_remove_target(s, share, files);
    ASSERT_TRUE(t);
    // The target keeps the share's own address with its query, not the shortened form used for
    // matching.
    EXPECT_EQ(t->first, "WSS://A.example:443/?key=s");
    EXPECT_EQ(t->second, "f1");
    // The server still matches but the file does not, so the online file no longer helps.
    files[0].file = "f2";
    EXPECT_FALSE(share_remove_target(s, share, files));
    s.published->owner = "token";
    // With an owner token the list of online files is not needed, so an empty one will do.
    EXPECT_TRUE(share_remove_target(s, share, {}));
}

// The link only fills the join dialog, with the spaces around it trimmed. No session exists and no
// session id has been used up, so joining is left to the user.
TEST_F(LiveUiFixture, LinkGivenAtStartJoinsNothingUntilTheUserSaysSo) {
    live_join_at_start(ui, "  zelto://join?server=wss://evil.example/&code=K7M2QX9TD  ");
    EXPECT_TRUE(ui.engine.live_state().sessions.empty());
    EXPECT_EQ(ui.engine.live_state().last_session_id, 0u);
    ASSERT_TRUE(ui.live.join_dialog_text);
    EXPECT_EQ(*ui.live.join_dialog_text, "zelto://join?server=wss://evil.example/&code=K7M2QX9TD");
    // The server's host is kept apart from the link text, so the dialog can name the server the
    // link leads to.
    EXPECT_EQ(ui.live.join_dialog_host, "evil.example");
    EXPECT_TRUE(ui.live.join_dialog_focus);
    EXPECT_EQ(live_ui_snapshot(ui, 0)["joinDialog"], true);
    // The menu's join opens it empty, without the link's host.
    canvas_menu_action(main_window_frame(ui), "collab.join");
    // The text has a value but is empty, which means an open dialog with nothing typed; the host
    // from the earlier link must be gone, or it would describe a link no longer there.
    EXPECT_EQ(*ui.live.join_dialog_text, "");
    EXPECT_FALSE(ui.live.join_dialog_host);
}

// The refusal is told through the status text, and the publish form must stay without a value.
TEST_F(LiveUiFixture, PublishWithoutALinkSaysSoAndOpensNothing) {
    canvas_menu_action(main_window_frame(ui), "collab.publish");
    EXPECT_FALSE(ui.live.publish_form);
    // Ends the test if no status was set, since the next line reads through it.
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "Publishing to a server needs the desktop app; in the browser you can join a server's files");
}

}  // namespace
}  // namespace zelto::shell
