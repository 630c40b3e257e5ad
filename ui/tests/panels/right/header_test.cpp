// The right panel's header: body dispatch, zoom text, the play and zoom menus, the Share popup's
// choice of title, line and section, and the header driven through whole frames.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

#include "fixtures/a11y_find.hpp"
#include "fixtures/answering_link.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/tr_lookups.hpp"
#include "fixtures/widget_fixture.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/host/slots.hpp"
#include "live/session.hpp"
#include "zelto/ui/state/live.hpp"
#include "menus/header_menus.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/panels/right/header.hpp"
#include "panels/right/share.hpp"
#include "shell/panel_edges.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using test::FrameFixture;
using test::ShellFixture;

// An interface state over one empty document, outside a test fixture.
struct RecordingHostHolder {
    UiState ui = new_ui_state(engine_new_with_document(new_empty_document("Pages")),
                              std::make_unique<test::RecordingHost>());
};

TEST(RightHeader, BodyFollowsToolThenTab) {
    struct Case {
        ToolKind tool;
        RightTab tab;
        RightBody body;
    };
    const Case cases[] = {
        {tool_kind::Move, RightTab::Design, RightBody::Design},
        {tool_kind::Frame, RightTab::Design, RightBody::FramePresets},
        {tool_kind::Frame, RightTab::Prototype, RightBody::Prototype},
        {tool_kind::Frame, RightTab::Inspect, RightBody::Inspect},
        {tool_kind::Comment, RightTab::Design, RightBody::Comments},
        {tool_kind::Comment, RightTab::Prototype, RightBody::Comments},
        {tool_kind::Comment, RightTab::Inspect, RightBody::Comments},
        {tool_kind::Rectangle, RightTab::Inspect, RightBody::Inspect},
    };
    for (const Case& c : cases)
        EXPECT_EQ(right_body_kind(c.tool, c.tab), c.body) << int(c.tool) << " " << int(c.tab);
}

TEST(RightHeader, ZoomTextAndShareWidth) {
    struct Case {
        std::optional<double> zoom;
        const char* text;
    };
    const Case cases[] = {{std::nullopt, "100%"},
                          {1.0, "100%"},
                          {0.125, "13%"},
                          {2.0, "200%"},
                          {0.333, "33%"},
                          {0.005, "1%"},
                          {0.004, "0%"},
                          {256.0, "25600%"},
                          {std::numeric_limits<double>::quiet_NaN(), "100%"},
                          {std::numeric_limits<double>::infinity(), "100%"},
                          {1e300, "100%"}};
    for (const Case& c : cases) EXPECT_EQ(right_header_zoom_text(c.zoom), c.text) << c.zoom.value_or(-1);
    // Never narrower than 56; a long label widens the button.
    EXPECT_EQ(right_header_share_width(0), 56);
    EXPECT_EQ(right_header_share_width(32), 56);
    EXPECT_EQ(right_header_share_width(100), 124);
}

TEST(RightHeader, PresentTextHasTwoSpacesThenTheShortcut) {
    for (ShortcutStyle style : {ShortcutStyle::word, ShortcutStyle::glyph}) {
        ui_shortcut_style_set(style);
        const bool words = style == ShortcutStyle::word;
        const auto sc = engine_action_shortcut("proto.present", words);
        ASSERT_TRUE(sc);
        EXPECT_EQ(right_header_present_text(), "Present  " + format_shortcut(*sc, words));
    }
    ui_shortcut_style_set(ShortcutStyle::word);
}

// The rows of a menu as (label, command, args, checked).
struct RowView {
    std::string label, command;
    Json args;
    std::optional<bool> checked;
};
std::vector<RowView> view(const std::vector<SmallMenuRow>& rows) {
    std::vector<RowView> out;
    for (const SmallMenuRow& r : rows) out.push_back({std::string(r.label), std::string(r.command), r.args, r.checked});
    return out;
}

TEST_F(ShellFixture, PlayMenuFollowsThePreview) {
    auto rows = play_menu_rows(main_window_frame(ui));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].command, "proto.present");
    EXPECT_EQ(rows[0].shortcut, engine_action_shortcut("proto.present", true).value_or(""));
    EXPECT_EQ(rows[1].label, "Preview");
    EXPECT_EQ(rows[1].command, "proto.preview");
    EXPECT_EQ(rows[1].shortcut, "") << "the second row never shows a shortcut";
    ui.main_window.present.preview = std::make_unique<PreviewPane>();
    rows = play_menu_rows(main_window_frame(ui));
    EXPECT_EQ(rows[1].label, "Close preview");
    EXPECT_EQ(rows[1].command, "proto.closePreview");
    EXPECT_EQ(rows[1].shortcut, "");
}

TEST_F(ShellFixture, ZoomMenuRowsAndTheirChecks) {
    Viewport& v = tab().viewport;
    // The seven zoom rows carry their own shortcuts ("none" where the action table has none).
    auto rows = zoom_menu_rows(main_window_frame(ui));
    ASSERT_EQ(rows.size(), 14u);
    const char* zooms[] = {"view.zoomIn",  "view.zoomOut", "view.zoomFit",      "view.zoom50",
                           "view.zoom100", "view.zoom200", "view.zoomSelection"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(rows[i].command, zooms[i]);
        EXPECT_EQ(rows[i].shortcut, engine_action_shortcut(zooms[i], true).value_or("")) << zooms[i];
        EXPECT_FALSE(rows[i].checked);
    }
    EXPECT_EQ(rows[3].shortcut, "");
    EXPECT_TRUE(rows[7].separator_before);
    // Pixel preview: the checked row turns it off, the other turns it on at its own scale.
    struct Case {
        bool on;
        std::uint8_t scale;
        bool checked1, checked2;
        Json args1, args2;
    };
    const Case cases[] = {
        {true, 2, false, true, {{"on", true}, {"scale", 1}}, {{"on", false}, {"scale", 2}}},
        {true, 1, true, false, {{"on", false}, {"scale", 1}}, {{"on", true}, {"scale", 2}}},
        {false, 2, false, false, {{"on", true}, {"scale", 1}}, {{"on", true}, {"scale", 2}}},
    };
    for (const Case& c : cases) {
        v.pixel_preview = c.on;
        v.pixel_scale = c.scale;
        rows = zoom_menu_rows(main_window_frame(ui));
        EXPECT_EQ(rows[7].checked, c.checked1);
        EXPECT_EQ(rows[8].checked, c.checked2);
        EXPECT_EQ(rows[7].args, c.args1);
        EXPECT_EQ(rows[8].args, c.args2);
        EXPECT_EQ(rows[7].args.begin().key(), "on") << "the key \"on\" comes first";
        EXPECT_TRUE(rows[7].args["scale"].is_number_unsigned());
    }
    // The view toggles read the tab; without `on` their commands flip the flag.
    v.rulers = true;
    v.outlines = false;
    rows = zoom_menu_rows(main_window_frame(ui));
    const auto views = view(rows);
    EXPECT_EQ(views[12].command, "view.rulers");
    EXPECT_EQ(views[12].checked, true);
    EXPECT_EQ(views[13].command, "view.outlines");
    EXPECT_EQ(views[13].checked, false);
    EXPECT_EQ(views[13].args, Json::object());
    // With no document only the zoom rows remain.
    engine_show_tab(ui.engine, ui.engine.tabs().size());
    EXPECT_EQ(zoom_menu_rows(main_window_frame(ui)).size(), 7u);
}

TEST(RightHeader, HelpRowsInOrderWithTheirShortcuts) {
    const auto rows = help_menu_rows();
    ASSERT_EQ(rows.size(), 4u);
    const char* ids[] = {"help.gettingStarted", "help.shortcuts", "help.page", "help.about"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].command, ids[i]);
        EXPECT_EQ(rows[i].shortcut, engine_action_shortcut(ids[i], true).value_or(""));
    }
    EXPECT_EQ(rows[3].label, "About Zelto");
}

TEST(ShareView, TitleLineAndSectionByState) {
    using S = LiveStatus;
    using R = ShareRecord;
    const auto host = R::Connection{true, "Mine"};
    const auto guest = R::Connection{false, "Theirs"};
    const auto guest_unnamed = R::Connection{false, ""};
    const auto online = R::Share{true, "ABC-123"};
    const auto local = R::Share{false, "XYZ"};
    const auto closed = R::Share{true, std::nullopt};
    struct Case {
        const char* name;
        R record;
        const char* title;
        std::optional<std::string> line;
        ShareTone tone;
        ShareSection section;
    };
    auto rec = [](S s, std::optional<R::Connection> c = {}, std::optional<R::Share> sh = {}, std::uint32_t others = 0) {
        R r;
        r.status = s;
        r.connection = c;
        r.share = sh;
        r.others = others;
        return r;
    };
    R publishing = rec(S::connecting);
    publishing.publishing = true;
    R published = rec(S::live, guest, {}, 1);
    published.published = true;
    R reconnecting = rec(S::reconnecting, guest);
    reconnecting.attempt = 3;
    R reconnecting_shared = reconnecting;
    reconnecting_shared.share = online;
    R quiet = rec(S::live, guest);
    quiet.host_quiet = true;
    R quiet_published = published;
    quiet_published.host_quiet = true;
    // Nobody in now and no code, but the server lists links of the file: whoever has one gets in.
    R links_out = rec(S::live, host, closed, 0);
    links_out.links_out = true;
    R failed = rec(S::failed, {}, online);  // a share record does not count once failed
    failed.reason = "Server refused the key";
    const Case cases[] = {
        {"never shared", R{}, "Share this file", std::nullopt, ShareTone::secondary, ShareSection::start},
        {"hosting alone", rec(S::live, host), "Live session", "Live · nobody else here yet", ShareTone::success,
         ShareSection::host},
        {"online, two others", rec(S::live, host, online, 2), "Live session", "Sharing online · 2 people joined",
         ShareTone::success, ShareSection::share_codes},
        {"online, one other", rec(S::live, host, online, 1), "Live session", "Sharing online · 1 person joined",
         ShareTone::success, ShareSection::share_codes},
        {"network", rec(S::live, host, local, 0), "Live session", "Sharing on your network · nobody else here yet",
         ShareTone::success, ShareSection::share_codes},
        {"nobody can enter", rec(S::live, host, closed, 0), "Live session", "Not shared", ShareTone::secondary,
         ShareSection::unshared},
        {"nobody in, links out", links_out, "Live session", "Published · nobody else here yet", ShareTone::success,
         ShareSection::unshared},
        // No code to give now, but others are in by links made before (after the program restarted).
        {"others in by earlier links", rec(S::live, host, closed, 4), "Live session", "Published · 4 people joined",
         ShareTone::success, ShareSection::unshared},
        {"starting to share", rec(S::connecting, {}, online), "Live session", "Starting to share…",
         ShareTone::secondary, ShareSection::share_codes},
        {"publishing", publishing, "Live session", "Publishing…", ShareTone::secondary, ShareSection::joined},
        {"joining", rec(S::connecting, guest), "Live session", "Joining…", ShareTone::secondary,
         ShareSection::joined},
        {"joined named", rec(S::live, guest), "Live session", "Joined Theirs", ShareTone::success,
         ShareSection::joined},
        {"joined unnamed", rec(S::live, guest_unnamed), "Live session", "Joined", ShareTone::success,
         ShareSection::joined},
        {"no connection", rec(S::live), "Live session", "Joined", ShareTone::success, ShareSection::joined},
        {"published", published, "Live session", "Published · 1 person joined", ShareTone::success,
         ShareSection::joined},
        {"host not responding", quiet, "Live session", "The host isn't responding", ShareTone::danger,
         ShareSection::joined},
        {"server not responding", quiet_published, "Live session", "The host isn't responding", ShareTone::danger,
         ShareSection::joined},
        {"reconnecting", reconnecting, "Live session", "Connection lost, reconnecting (attempt 3)…",
         ShareTone::secondary, ShareSection::joined},
        {"reconnecting shared", reconnecting_shared, "Live session", "Connection lost, reconnecting (attempt 3)…",
         ShareTone::secondary, ShareSection::share_codes},
        {"failed", failed, "Share this file", "Server refused the key", ShareTone::danger, ShareSection::start},
        {"failed silently", rec(S::failed), "Share this file", std::nullopt, ShareTone::danger, ShareSection::start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShareView v = share_popup_view(c.record);
        EXPECT_EQ(v.title, c.title);
        EXPECT_EQ(v.line, c.line);
        if (c.line) {
            EXPECT_EQ(v.tone, c.tone);
        }
        EXPECT_EQ(v.section, c.section);
    }
}

// Whole frames: the header inside the right panel (1360 – 1600, from y 40).
struct HeaderFrames : FrameFixture {
    float gap() const { return ImGui::GetStyle().ItemSpacing.y; }
    float tab_row_mid() const { return 40 + kRightHeaderRow1 + gap() + kRightHeaderRow2 / 2; }
    UiVec2 design_tab() const { return {1368 + 8, tab_row_mid()}; }
    UiVec2 prototype_tab() {
        return {1368 + header_text_semibold_width(ctx, "Design", 11) + 16 + 2 + 8, tab_row_mid()};
    }
    UiVec2 zoom_control() const { return {1600 - 36, tab_row_mid()}; }
    float share_left() { return 1600 - 14 - right_header_share_width(header_text_semibold_width(ctx, "Share", 11.5f)); }
    // A click whose press and release also reach the interface's own event list (the shared popups
    // close on a press they see there).
    void click(UiVec2 at) {
        frame(at, false, {zelto::test::moved(at)});
        frame(at, true, {zelto::test::button(UiButton::primary, true, at)});
        frame(at, false, {zelto::test::button(UiButton::primary, false, at, 1)});
    }
    // The open popup of the shared popup code, if any.
    static ImGuiWindow* open_popup() {
        for (ImGuiWindow* w : GImGui->Windows)
            if (w->Active && std::string_view(w->Name).starts_with("##popup_")) return w;
        return nullptr;
    }
};

TEST_F(HeaderFrames, ShareButtonTabsAndZoomControl) {
    started();
    // Share in its fixed blue, 14 points from the panel's right edge and 32 high.
    EXPECT_TRUE(has_colour("right_panel", kShareBlue, UiRect{share_left(), 40 + 8, 1586, 40 + 40}));
    // The Prototype tab switches the body in the same frame; the Design tab switches it back.
    click(prototype_tab());
    EXPECT_EQ(ui.main_window.panels.right_tab, RightTab::Prototype);
    ui.main_window.panels.right_tab = RightTab::Inspect;
    click(design_tab());
    EXPECT_EQ(ui.main_window.panels.right_tab, RightTab::Design) << "a tab leaves dev mode";
    // The zoom control opens its menu below it; "Zoom to 200%" runs and closes it.
    click(zoom_control());
    ImGuiWindow* popup = open_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_GE(popup->Size.x, 200);
    EXPECT_NEAR(popup->Pos.y, tab_row_mid() + 12, 1);
    const float row_y = popup->Pos.y + 6 + 5 * (kMenuRowHeight + gap()) + kMenuRowHeight / 2;  // sixth row
    click({popup->Pos.x + 40, row_y});
    EXPECT_DOUBLE_EQ(tab().viewport.zoom, 2.0);
    EXPECT_EQ(engine_command_log(ui.engine).back().id, "view.zoom200");
    frame();
    EXPECT_EQ(open_popup(), nullptr);
}

TEST_F(HeaderFrames, PlayPartsAndSharePopup) {
    started();
    const float cy = 40 + kRightHeaderRow1 / 2;
    const float L = share_left();
    // The menu part opens the play menu (at least 200 wide), the play part presents.
    click({L - 16, cy});
    ImGuiWindow* popup = open_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_GE(popup->Size.x, 200);
    click({L - 40, cy});
    EXPECT_EQ(open_popup(), nullptr) << "a press outside closes the menu";
    const auto errors_before = ui.last_error;
    const std::size_t log_before = engine_command_log(ui.engine).size();
    click({L - 40, cy});
    const bool ran = engine_command_log(ui.engine).size() > log_before || ui.last_error != errors_before ||
                     ui.status.has_value();
    EXPECT_TRUE(ran) << "proto.present ran or reported its error";
    EXPECT_EQ(open_popup(), nullptr) << "the play part opens no menu";
    // Share opens its popup, 300 wide, ending with "Export…".
    ui.status.reset();
    click({L + 10, cy});
    frame();
    frame();  // an auto-sized popup knows its size from its second frame
    popup = open_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_GE(popup->Size.x, 300);
    EXPECT_LE(popup->Pos.x + popup->Size.x, 1600) << "kept on the screen at the panel's right edge";
    click({popup->Pos.x + 40, popup->Pos.y + popup->Size.y - 6 - kMenuRowHeight / 2});
    frame();
    EXPECT_EQ(open_popup(), nullptr);
    EXPECT_TRUE(ui.main_window.dialogs.export_open) << "Export… opened the export dialog, as the menus' Export does";
}

// The popup reaches left over the right panel's resize edge; there it takes the clicks, the edge none.
TEST_F(HeaderFrames, TheSharePopupTakesTheClicksOverThePanelsResizeEdge) {
    started();
    click({share_left() + 10, 40 + kRightHeaderRow1 / 2});
    frame();
    frame();
    const ImGuiWindow* popup = open_popup();
    ASSERT_NE(popup, nullptr);
    const float width = ui.main_window.panels.panel_widths[1];
    const float edge = 1600 - width;
    ASSERT_LT(popup->Pos.x, edge - kEdgeGrab) << "the popup covers the edge's whole strip";
    // "Export…", its last row, pressed on the edge itself.
    const UiVec2 at{edge, popup->Pos.y + popup->Size.y - 6 - kMenuRowHeight / 2};
    frame(at, false, {zelto::test::moved(at)});
    EXPECT_NE(ImGui::GetMouseCursor(), ImGuiMouseCursor_ResizeEW) << "the edge shows no resize pointer under the popup";
    frame(at, true, {zelto::test::button(UiButton::primary, true, at)});
    // Dragged left out of the popup and let go there: no width changes and no row is chosen.
    const UiVec2 off{popup->Pos.x - 40, at.y};
    frame(off, true, {zelto::test::moved(off)});
    frame(off, false, {zelto::test::button(UiButton::primary, false, off, 1)});
    frame();
    EXPECT_EQ(ui.main_window.panels.panel_widths[1], width) << "the press under the popup dragged the edge";
    EXPECT_FALSE(ui.main_window.dialogs.export_open);
    // A click on the same spot, the edge where it was, chooses the row.
    ui.main_window.panels.panel_widths[1] = width;
    frame();
    frame();
    click(at);
    frame();
    EXPECT_TRUE(ui.main_window.dialogs.export_open) << "Export… pressed over the edge did nothing";
}

// A file kept on its server for its owner alone: the popup's Advanced part removes it there after its
// question, with the owner token it was published with, and says so once the server agreed.
TEST_F(HeaderFrames, TheSharePopupRemovesAFileOpenOnlyToYouWithItsOwnerTokenAfterTheQuestion) {
    auto link = std::make_shared<test::AnsweringLink>();
    ui.engine.set_live_link(link);
    LiveSession s;
    s.id = 1;
    s.origin_tab = s.tab = tab().id;
    s.status = live_status::Live{};
    s.share = LiveShare{"wss://a.example/?key=s", false, false, std::nullopt};
    s.published = PublishedFile{"wss://a.example/", "f1", "Menu", "e", "v", std::string("owner-token"), std::nullopt};
    engine_live(ui.engine).sessions[1] = std::move(s);
    a11y = true;
    started();
    const auto press = [&](std::string_view label) {
        frame();
        const A11yNode* n = test::a11y_pressable(ctx, label);
        const auto r = n ? test::a11y_node_bounds(*n) : std::nullopt;
        if (!r) return false;
        click({r->x0 + 12, (r->y0 + r->y1) / 2});
        return true;
    };
    const auto shown = [&](std::string_view text) {
        frame();
        return !test::a11y_known_as(ctx, text).empty();
    };
    // The question: its text in the danger colour over its Remove and Cancel.
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const auto asking = [&] {
        if (!shown("Cancel")) return false;
        const ImGuiWindow* popup = open_popup();
        return popup && drawn_anywhere(t.danger, UiRect{popup->Pos.x, popup->Pos.y, popup->Pos.x + popup->Size.x,
                                                        popup->Pos.y + popup->Size.y});
    };
    const auto removals = [&] {
        std::vector<const server_request::OwnerAction*> out;
        for (const auto& [id, r] : link->asked)
            if (const auto* o = std::get_if<server_request::OwnerAction>(&r);
                o && o->action && std::holds_alternative<manage::admin::Remove>(*o->action))
                out.push_back(o);
        return out;
    };
    click({share_left() + 10, 40 + kRightHeaderRow1 / 2});
    ASSERT_TRUE(shown("Start sharing")) << "the section of a file open only to you";
    ASSERT_TRUE(press("Advanced"));
    ASSERT_TRUE(press("Remove from server\u2026"));
    // Nothing is sent until the question is answered; Cancel closes it.
    EXPECT_FALSE(shown("Remove from server\u2026"));
    ASSERT_TRUE(asking());
    EXPECT_TRUE(asking()) << "the question stays from frame to frame";
    EXPECT_TRUE(removals().empty());
    ASSERT_TRUE(press("Cancel"));
    EXPECT_FALSE(asking());
    EXPECT_TRUE(shown("Remove from server\u2026"));
    EXPECT_TRUE(removals().empty());

    // Remove: the owner token goes along, though no online-file record of this computer holds it.
    ASSERT_TRUE(press("Remove from server\u2026"));
    ASSERT_TRUE(press("Remove"));
    EXPECT_FALSE(asking()) << "the question closes as the request goes out";
    ASSERT_EQ(removals().size(), 1u) << "no removal asked: " << ui.status.value_or(StatusLine{}).text;
    EXPECT_EQ(removals()[0]->file, "f1");
    EXPECT_EQ(removals()[0]->owner_token, "owner-token");
    EXPECT_NE(ui.status.value_or(StatusLine{}).text, "Removed from the server") << "not before the server said yes";
    link->answer(test::owner_answer(manage::answer::Done{}));
    frame();
    frame();
    EXPECT_EQ(ui.status.value_or(StatusLine{}).text, "Removed from the server");
}

// F6: starting to share on the local network says that the code and the file cross it unencrypted;
// online (a server over TLS) it says nothing of the kind.
TEST_F(HeaderFrames, OnlyTheLocalNetworkStartSaysTheCodeAndFileTravelUnencrypted) {
    constexpr std::string_view kPlain = "The code and the file travel unencrypted on your network.";
    ui.engine.set_live_link(std::make_shared<test::AnsweringLink>());
    test::LookedUp seen;
    ui_tr_watch_lookups(&seen);
    const std::unique_ptr<test::LookedUp, void (*)(test::LookedUp*)> unwatch(&seen, [](test::LookedUp*) { ui_tr_watch_lookups(nullptr); });
    struct Case {
        const char* what;
        const char* server;
        bool via_local;
        bool warned;
    };
    const Case cases[] = {
        {"online", "wss://a.example/", false, false},
        {"local network chosen", "wss://a.example/", true, true},
        {"no server: the local network only", "  ", false, true},
    };
    started();
    click({share_left() + 10, 40 + kRightHeaderRow1 / 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_prefs(ui.engine).publish_server = c.server;
        ui.main_window.live.share_via_local = c.via_local;
        frame();
        seen.keys.clear();
        frame();
        ASSERT_TRUE(seen.keys.contains("Start sharing")) << "the start section is not drawn";
        EXPECT_EQ(seen.keys.contains(kPlain), c.warned);
    }
}

// The publish form: Enter in either field publishes, also in the frame the field lets go of the keyboard.
TEST_F(HeaderFrames, EnterInEitherFieldOfThePublishFormPublishes) {
    for (const bool in_name : {false, true}) {
        SCOPED_TRACE(in_name ? "the name field" : "the address field");
        auto link = std::make_shared<test::AnsweringLink>();
        ui.engine.set_live_link(link);
        a11y = true;
        started();
        ASSERT_TRUE(live_publish_form_open(main_window_frame(ui)));
        frame();
        frame();  // the address field takes the keyboard
        type("ws://127.0.0.1:47900/?key=abc");
        ASSERT_TRUE(ui.live.publish_form);
        EXPECT_EQ(ui.live.publish_form->server, "ws://127.0.0.1:47900/?key=abc");
        if (in_name) {
            // The form's name box, 380 wide: other boxes named "Name" may be on the screen.
            std::optional<UiRect> r;
            for (const UiRect& b : test::a11y_bounds_known_as(ctx, "Name"))
                if (std::abs(b.width() - 380) < 1) r = b;
            ASSERT_TRUE(r) << "no name field";
            click({r->x0 + 12, (r->y0 + r->y1) / 2});
            frame();
        }
        EXPECT_TRUE(link->publishes.empty());
        enter();
        ASSERT_EQ(link->publishes.size(), 1u) << "Enter published nothing";
        EXPECT_EQ(link->publishes[0].server, "ws://127.0.0.1:47900/?key=abc");
        ui.live.publish_form.reset();
        frame();
    }
}

// A page row's menu inside a plain toolkit window: rename starts the page list's editor, the others
// run their page commands with the page's id.
TEST(PageMenu, RenameDuplicateDelete) {
    auto h = std::make_unique<RecordingHostHolder>();
    zelto::test::WidgetHarness w;
    UiState& ui = h->ui;
    const NodeId page = ui.engine.active_tab()->page;
    std::array<float, 3> rows{};
    auto body = [&] {
        ImGui::BeginChild("menu", ImVec2(200, 200), false);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        const float y = ImGui::GetCursorScreenPos().y;
        for (int i = 0; i < 3; ++i) rows[static_cast<std::size_t>(i)] = y + kMenuRowHeight * static_cast<float>(i) + 13;
        page_context_menu(main_window_frame(ui), w.ctx, page, "Page 1");
        ImGui::PopStyleVar();
        ImGui::EndChild();
    };
    w.frame(body);
    w.click(40, rows[0], body);
    ASSERT_TRUE(ui.main_window.layers->page_rename);
    EXPECT_EQ(*ui.main_window.layers->page_rename, (std::pair<NodeId, std::string>{page, "Page 1"}));
    EXPECT_TRUE(engine_command_log(ui.engine).empty()) << "renaming runs no command";
    const std::size_t pages = ui.engine.active_tab()->document->pages.size();
    w.click(40, rows[1], body);
    ASSERT_FALSE(engine_command_log(ui.engine).empty());
    EXPECT_EQ(engine_command_log(ui.engine).back().id, "page.duplicate");
    EXPECT_EQ(engine_command_log(ui.engine).back().args, (Json{{"id", page}}));
    EXPECT_EQ(ui.engine.active_tab()->document->pages.size(), pages + 1);
    w.click(40, rows[2], body);
    EXPECT_EQ(engine_command_log(ui.engine).back().id, "page.delete");
    EXPECT_EQ(ui.engine.active_tab()->document->pages.size(), pages);
}

}  // namespace
}  // namespace zelto::shell
