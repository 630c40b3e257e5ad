// Keyboard regions and focus navigation over the widgets of the previous frame, the focus ring and the
// keyboard context menu, on a window with a toolbar, two side panels and the canvas.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/keyboard/focus_ring.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
namespace {

using namespace zelto::test;
using shell::A11yRegion;
using shell::FocusStep;

const UiLayer kMain{UiOrder::background, ui_id("background")};

struct Nav : shell::test::ShellFixture {
    UiContext ctx;
    A11yNavHooks hooks;
    bool draw_toolbar = true, draw_left = true, draw_right = true;
    UiId toolbar_target = 0, layer_row_target = 0;
    std::vector<UiWidget> extra;  // more widgets to lay out each frame

    static UiId id(std::string_view s) { return ui_id(s); }
    void lay(std::string_view name, UiRect r, UiLayer layer = kMain, bool focusable = true) {
        UiWidget w;
        w.id = id(name);
        w.layer = layer;
        w.rect = r;
        w.click = true;
        w.focusable = focusable;
        ui_widget_add(ctx, w);
    }
    // The panels as they draw: widgets and the region table.
    void draw() {
        auto& rec = ui.main_extra.regions_recording;
        if (draw_toolbar) {
            for (int i = 0; i < 3; ++i) {
                const float x = 10.0f + 40.0f * static_cast<float>(i);
                UiRect r{x, 5, x + 30, 35};
                lay(std::string("tool") + char('0' + i), r);
                shell::region_area_record(rec.toolbar, r);
            }
            rec.toolbar_target = toolbar_target;
        }
        if (draw_left) {
            lay("layer0", {0, 60, 200, 80});
            lay("layer1", {0, 80, 200, 100});
            shell::region_area_record(rec.left_panel, {0, 50, 200, 100});
            rec.layer_row_target = layer_row_target;
            rec.layer_rows_shown = true;
        }
        lay("canvas", {200, 50, 800, 600});
        shell::region_area_record(rec.canvas, {200, 50, 800, 600});
        rec.canvas_widget = id("canvas");
        if (draw_right) {
            lay("row", {800, 60, 1000, 90});  // a row that encloses the next field
            lay("field", {920, 65, 990, 85});
            lay("after", {810, 100, 990, 120});
            shell::region_area_record(rec.right_panel, {800, 50, 1000, 120});
        }
        for (const UiWidget& w : extra) ui_widget_add(ctx, w);
    }
    template <class... E>
    void run(E... events) {
        (ui_push_event(ctx, 1, std::move(events)), ...);
        ui_frame_begin(ctx, 1, 0, false);
        a11y_navigation(main_window_frame(ui), ctx, hooks);
        draw();
    }
    A11yRegion region() const { return static_cast<A11yRegion>(ui.main_window.focus.focused_region); }
    UiId focus() { return ui_focused_widget(ctx); }
    void SetUp() override {
        ShellFixture::SetUp();
        ctx.set_current_window(1);
        run();  // a first frame lays the widgets out
        run();
    }
};

TEST(UiA11yRegions, RegionAtAPoint) {
    shell::A11yRegions t;
    shell::region_area_record(t.toolbar, {0, 0, 300, 40});
    shell::region_area_record(t.left_panel, {0, 50, 200, 100});
    shell::region_area_record(t.right_panel, {800, 50, 1000, 120});
    shell::region_area_record(t.canvas, {200, 50, 800, 600});
    struct Case {
        float x, y;
        A11yRegion want;
    };
    for (auto [x, y, want] : std::to_array<Case>({
             {300, 40, A11yRegion::Toolbar},      // edges included
             {100, 500, A11yRegion::LeftPanel},   // the whole column below the panel's widgets
             {900, 590, A11yRegion::RightPanel},
             {100, 45, A11yRegion::None},         // above the panel, below the toolbar
             {200, 300, A11yRegion::LeftPanel},   // the shared edge is the panel's
             {500, 300, A11yRegion::Canvas},
             {500, 700, A11yRegion::None},
         }))
        EXPECT_EQ(a11y_region_at(t, x, y), want) << x << "," << y;
}

TEST_F(Nav, RegionCyclingWalksThePresentRegions) {
    const UiEvent f6 = key("F6"), shift_f6 = key("F6", mods(false, true));
    ui.main_window.focus.focused_region = static_cast<std::uint8_t>(A11yRegion::Canvas);
    std::vector<A11yRegion> seen;
    for (int i = 0; i < 4; ++i) {
        run(f6);
        seen.push_back(region());
    }
    EXPECT_EQ(seen, (std::vector<A11yRegion>{A11yRegion::RightPanel, A11yRegion::Toolbar, A11yRegion::LeftPanel,
                                             A11yRegion::Canvas}));
    EXPECT_TRUE(ui.main_window.focus.keyboard_focus);
    EXPECT_EQ(focus(), id("canvas"));
    run(shift_f6);
    EXPECT_EQ(region(), A11yRegion::LeftPanel);
    EXPECT_EQ(focus(), id("layer0"));  // no layer row target: the panel's first widget

    // A queued request of three steps back moves three present regions; more than four moves four.
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Steps, -3, A11yRegion::None};
    run();
    EXPECT_EQ(region(), A11yRegion::Canvas);
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Steps, 9, A11yRegion::None};
    run();
    EXPECT_EQ(region(), A11yRegion::Canvas);
    // Steps count only present regions: without the left panel, two steps from the toolbar reach the right one.
    draw_left = false;
    run();
    ui.main_window.focus.focused_region = static_cast<std::uint8_t>(A11yRegion::Toolbar);
    ui_focus_clear(ctx);
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Steps, 2, A11yRegion::None};
    run();
    EXPECT_EQ(region(), A11yRegion::RightPanel);
    EXPECT_EQ(focus(), id("row"));
    EXPECT_FALSE(ui.main_window.focus.focus_step);

    // With only the canvas recorded, cycling keeps returning to it.
    draw_toolbar = draw_left = draw_right = false;
    run();
    run(f6);
    EXPECT_EQ(region(), A11yRegion::Canvas);
    run(f6);
    EXPECT_EQ(region(), A11yRegion::Canvas);
}

TEST_F(Nav, EnteringARegionTakesItsTargetOrFirstWidget) {
    toolbar_target = id("tool1");
    run();
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::Toolbar};
    ui.main_window.menus.main_menu_open = true;
    ui.main_window.menus.context_menu = shell::ContextMenu{1, 2, std::nullopt};
    hooks.idle = [](const shell::UiState&) { return true; };  // the open menu is not modal here
    run();
    EXPECT_EQ(focus(), id("tool1"));
    EXPECT_FALSE(ui.main_window.menus.main_menu_open);  // entering a region closes menus and a pending context menu
    EXPECT_FALSE(ui.main_window.menus.context_menu);
    // A region without focusable widgets clears the focus.
    draw_right = false;
    extra = {};
    run();
    shell::region_area_record(ui.main_extra.regions_recording.right_panel, {800, 50, 1000, 120});
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::RightPanel};
    run();
    EXPECT_EQ(region(), A11yRegion::RightPanel);
    EXPECT_EQ(focus(), 0u);
}

TEST_F(Nav, TabWrapsSkipsEnclosingRowsAndIsLeftToTheCanvas) {
    const UiEvent tab = key("Tab"), back = key("Tab", mods(false, true));
    ui.main_window.focus.focused_region = static_cast<std::uint8_t>(A11yRegion::RightPanel);
    run(back);  // nothing focused: Shift+Tab takes the last
    EXPECT_EQ(focus(), id("after"));
    EXPECT_TRUE(ui.main_window.focus.keyboard_focus);
    run(tab);  // wraps to the first
    EXPECT_EQ(focus(), id("row"));
    run(tab);
    EXPECT_EQ(focus(), id("field"));
    run(tab);
    EXPECT_EQ(focus(), id("after"));
    run(back);
    EXPECT_EQ(focus(), id("field"));
    run(back);  // the row encloses the field's centre: passed over, and the walk wraps to the last
    EXPECT_EQ(focus(), id("after"));

    // In the canvas region Tab stays in the input for the canvas.
    ui_focus_request(ctx, id("canvas"));
    run();
    EXPECT_EQ(region(), A11yRegion::Canvas);
    ui_push_event(ctx, 1, tab);
    ui_frame_begin(ctx, 1, 0, false);
    a11y_navigation(main_window_frame(ui), ctx, hooks);
    EXPECT_TRUE(ui_key_pressed(ctx, "Tab"));
    EXPECT_EQ(focus(), id("canvas"));
}

TEST_F(Nav, ToolbarArrowsHomeEndAndEscape) {
    ui_focus_request(ctx, id("tool0"));
    run();
    EXPECT_EQ(region(), A11yRegion::Toolbar);  // the region follows the focused widget
    struct Case {
        const char* key;
        const char* want;
    };
    for (auto [k, want] : std::to_array<Case>({{"ArrowRight", "tool1"},
                                               {"ArrowRight", "tool2"},
                                               {"ArrowRight", "tool0"},
                                               {"ArrowLeft", "tool2"},
                                               {"Home", "tool0"},
                                               {"End", "tool2"}})) {
        run(key(k));
        EXPECT_EQ(focus(), id(want)) << k;
    }
    // Escape with a toolkit popup open changes nothing.
    ui_popup_open_at(ctx, "flyout", {0, 0});
    run(key("Escape"));
    EXPECT_EQ(region(), A11yRegion::Toolbar);
    {
        ctx.current().open_popup.reset();
    }
    run(key("Escape"));
    EXPECT_EQ(region(), A11yRegion::Canvas);
    EXPECT_EQ(focus(), id("canvas"));
}

TEST_F(Nav, PointerPressEndsKeyboardNavigationAndPicksTheRegion) {
    ui.main_window.focus.keyboard_focus = true;
    ui.main_window.focus.focused_region = static_cast<std::uint8_t>(A11yRegion::Toolbar);
    run(button(UiButton::primary, true, {900, 500}));  // right column, below its last widget
    EXPECT_FALSE(ui.main_window.focus.keyboard_focus);
    EXPECT_EQ(region(), A11yRegion::RightPanel);
    // Over a popup's widget the region stays.
    UiWidget pop;
    pop.id = id("menu item");
    pop.layer = {UiOrder::foreground, id("menu")};
    pop.rect = {400, 300, 500, 330};
    pop.focusable = true;
    extra = {pop};
    run();
    run(button(UiButton::primary, true, {450, 310}));
    EXPECT_EQ(region(), A11yRegion::RightPanel);
}

TEST_F(Nav, NothingMovesWhileSomethingModalIsOpen) {
    ui.main_window.dialogs.preferences_open = true;
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Steps, 1, A11yRegion::None};
    ui.main_window.focus.focused_region = static_cast<std::uint8_t>(A11yRegion::Canvas);
    run(key("F6"));
    EXPECT_EQ(region(), A11yRegion::Canvas);
    EXPECT_FALSE(ui.main_window.focus.focus_step);  // the pending request is dropped, not kept for later
    ui.main_window.dialogs.preferences_open = false;
    engine_drop_tabs(ui.engine);  // no document shows
    run(key("F6"));
    EXPECT_EQ(region(), A11yRegion::Canvas);
}

TEST_F(Nav, FocusFollowsIntoAPopupAndBackToItsOpener) {
    const UiLayer popup_layer{UiOrder::foreground, id("flyout")};
    UiWidget handle, first;
    handle.id = ui_id_child(id("flyout"), "move");
    handle.layer = popup_layer;
    handle.rect = {40, 40, 200, 50};
    handle.focusable = true;
    first = handle;
    first.id = id("flyout item");
    first.rect = {40, 50, 200, 70};
    extra = {handle, first};
    run();  // the popup's widgets are laid out
    ui.main_window.focus.keyboard_focus = true;
    ui_focus_request(ctx, id("tool1"));
    ui.main_extra.regions_recording.popup_opener = id("tool1");
    ui.main_extra.regions_recording.popup = id("flyout");
    ui.main_window.menus.open_flyout = "move";
    hooks.idle = [](const shell::UiState&) { return true; };
    run();
    EXPECT_EQ(focus(), id("flyout item"));  // the popup's own drag handle is passed over
    EXPECT_TRUE(a11y_nav_state(ctx).popup);
    run();
    EXPECT_EQ(focus(), id("flyout item"));  // staying inside: nothing happens
    extra = {};
    ui_focus_clear(ctx);  // the popup closed
    run();
    EXPECT_EQ(focus(), id("tool1"));
    EXPECT_FALSE(a11y_nav_state(ctx).popup);
}

// A popup of rows laid out on its own layer, drawn each frame while `open`.
struct PopupRows {
    UiLayer layer;
    std::vector<UiWidget> rows;
    PopupRows(std::string_view name, std::initializer_list<std::string_view> items, float x) {
        layer = {UiOrder::foreground, ui_id(name)};
        float y = 200;
        for (std::string_view item : items) {
            UiWidget w;
            w.id = ui_id(item);
            w.layer = layer;
            w.rect = {x, y, x + 150, y + 28};
            w.click = true;
            w.focusable = true;
            rows.push_back(w);
            y += 28;
        }
    }
};

TEST_F(Nav, MenuRowsByKeyboardIntoSubmenusAndBackToTheOpener) {
    const PopupRows menu("main_menu", {"actions", "file", "edit"}, 300);
    const PopupRows sub("menu/File", {"new", "open"}, 460);
    // Recorded as the menus record it: the popup drawn and the focused widget that opened it.
    auto open = [&](const PopupRows& p, UiId opener) {
        ui.main_extra.regions_recording.popup = p.layer.id;
        ui.main_extra.regions_recording.popup_opener = opener;
    };
    ui.main_window.focus.keyboard_focus = true;
    ui.main_window.menus.main_menu_open = true;  // modal for the regions, as in the program
    ui_focus_request(ctx, id("layer0"));
    extra = menu.rows;
    run();
    open(menu, id("layer0"));
    run();
    EXPECT_EQ(focus(), id("actions")) << "focus goes into the menu the focused widget opened";
    struct Step {
        const char* key;
        const char* want;
    };
    for (auto [k, want] : std::to_array<Step>({{"ArrowDown", "file"},
                                               {"ArrowDown", "edit"},
                                               {"ArrowDown", "actions"},
                                               {"ArrowUp", "edit"},
                                               {"Home", "actions"},
                                               {"End", "edit"},
                                               {"ArrowUp", "file"}})) {
        run(key(k));
        EXPECT_EQ(focus(), id(want)) << k;
    }
    // The focused row shows its submenu; only Enter (or the right arrow) moves focus into it.
    extra = menu.rows;
    extra.insert(extra.end(), sub.rows.begin(), sub.rows.end());
    open(sub, id("file"));
    run();
    EXPECT_EQ(focus(), id("file"));
    open(sub, id("file"));
    run(key("Enter"));
    open(sub, id("file"));
    run();
    EXPECT_EQ(focus(), id("new"));
    run(key("ArrowDown"));
    EXPECT_EQ(focus(), id("open"));
    run(key("ArrowDown"));
    EXPECT_EQ(focus(), id("new")) << "the submenu's own rows wrap";
    run(key("ArrowLeft"));
    EXPECT_EQ(focus(), id("file")) << "left goes back to the row that opened it";
    open(sub, id("file"));
    run(key("ArrowRight"));
    open(sub, id("file"));
    run();
    EXPECT_EQ(focus(), id("new"));
    // Escape closed the menus: focus is back on the widget that opened the first one.
    ui.main_window.menus.main_menu_open = false;
    extra = {};
    run();
    run();
    EXPECT_EQ(focus(), id("layer0"));
    EXPECT_FALSE(a11y_nav_state(ctx).popup);
    EXPECT_TRUE(a11y_nav_state(ctx).submenus.empty());
}

TEST_F(Nav, TabEntersTheTopDialogAndCyclesItsControls) {
    const PopupRows dialog("preferences", {"keep", "name", "reset"}, 400);
    ui.main_window.dialogs.preferences_open = true;
    auto frame_with_dialog = [&](std::vector<UiEvent> events) {
        for (UiEvent& e : events) ui_push_event(ctx, 1, std::move(e));
        ui_frame_begin(ctx, 1, 0, false);
        a11y_navigation(main_window_frame(ui), ctx, hooks);
        draw();
        for (const UiWidget& w : dialog.rows) ui_widget_add(ctx, w);
        a11y_dialog_drawn(ctx, dialog.layer);
    };
    ui_focus_request(ctx, id("canvas"));
    frame_with_dialog({});
    const UiEvent tab = key("Tab"), back = key("Tab", mods(false, true));
    struct Step {
        UiEvent key;
        const char* want;
    };
    for (const auto& [k, want] : std::to_array<Step>({{tab, "keep"}, {tab, "name"}, {tab, "reset"}, {tab, "keep"},
                                                      {back, "reset"}, {back, "name"}})) {
        frame_with_dialog({k});
        EXPECT_EQ(focus(), id(want));
    }
    EXPECT_TRUE(ui.main_window.focus.keyboard_focus);
    EXPECT_EQ(region(), A11yRegion::Canvas) << "the regions behind the dialog stay as they were";
    // From outside the dialog Shift+Tab takes its last control.
    ui_focus_request(ctx, id("canvas"));
    frame_with_dialog({back});
    EXPECT_EQ(focus(), id("reset"));
    // Closing it gives focus back to what held it when the dialog opened.
    {
        ui.main_window.dialogs.preferences_open = false;
        run();
        run();
        EXPECT_EQ(focus(), id("canvas"));
        ui.main_window.dialogs.preferences_open = true;
        frame_with_dialog({});
        frame_with_dialog({back});
        EXPECT_EQ(focus(), id("reset"));
    }
    // No ring around the canvas behind an open dialog; one around the dialog's control.
    ASSERT_TRUE(a11y_focus_ring(main_window_frame(ui), ctx));
    ui_focus_request(ctx, id("canvas"));
    EXPECT_FALSE(a11y_focus_ring(main_window_frame(ui), ctx));
    // On the home view Tab walks its controls in layout order, with no regions to cycle.
    ui.main_window.dialogs.preferences_open = false;
    ui.main_window.home_view.home = true;
    run();
    run();
    ui_focus_clear(ctx);
    run(tab);
    EXPECT_EQ(focus(), id("tool0"));
    run(tab);
    EXPECT_EQ(focus(), id("tool1"));
    run(back);
    run(back);
    EXPECT_EQ(focus(), id("after")) << "back from the first wraps to the last";
    ui.main_window.home_view.home = false;
    // Closed: Tab is the regions' again.
    run();
    run();
    ui.main_window.focus.focused_region = static_cast<std::uint8_t>(A11yRegion::RightPanel);
    run(tab);
    EXPECT_EQ(focus(), id("row"));
    ui_focus_request(ctx, id("canvas"));
    EXPECT_TRUE(a11y_focus_ring(main_window_frame(ui), ctx));
}

TEST_F(Nav, ARequestedContextMenuOpensAtTheEndOfTheFrame) {
    ui.main_window.canvas.canvas_rect = {200, 50, 800, 650};
    // Over a dialog it is dropped, not kept for later.
    ui.main_window.menus.context_menu_requested = true;
    a11y_dialog_drawn(ctx, {UiOrder::foreground, id("preferences")});
    (void)a11y_focus_ring(main_window_frame(ui), ctx);
    EXPECT_FALSE(ui.main_window.menus.context_menu);
    EXPECT_FALSE(ui.main_window.menus.context_menu_requested);
    run();
    ui.main_window.menus.context_menu_requested = true;
    (void)a11y_focus_ring(main_window_frame(ui), ctx);
    ASSERT_TRUE(ui.main_window.menus.context_menu);
    EXPECT_FALSE(ui.main_window.menus.context_menu_requested);
    EXPECT_EQ(focus(), id("canvas"));
    EXPECT_TRUE(ui.repaint.now) << "the menu shows in the next frame";
    // From the layers panel: under its focused row, as drawn this frame.
    ui.main_window.menus.context_menu.reset();
    layer_row_target = id("layer1");
    ui.main_window.layers->keyboard_focus = true;
    run();
    ui.main_window.menus.context_menu_requested = true;
    (void)a11y_focus_ring(main_window_frame(ui), ctx);
    ASSERT_TRUE(ui.main_window.menus.context_menu);
    EXPECT_EQ(ui.main_window.menus.context_menu->y, 100);
    EXPECT_EQ(region(), A11yRegion::LeftPanel);
}

TEST_F(Nav, LayerRowsTakeArrowsAndTheirActions) {
    std::vector<std::string> arrows, actions;
    hooks.layer_arrow = [&](shell::UiState&, std::string_view k, bool shift) {
        arrows.push_back(std::string(k) + (shift ? "+shift" : ""));
        return k != "ArrowLeft";
    };
    hooks.run_key_action = [&](shell::UiState&, std::string_view a) { actions.emplace_back(a); };
    ui_focus_request(ctx, id("layer1"));
    run();
    run(key("ArrowDown", mods(false, true)), key("ArrowLeft"), key("F2"));
    EXPECT_EQ(arrows, (std::vector<std::string>{"ArrowLeft", "ArrowDown+shift"}));
    EXPECT_EQ(actions, std::vector<std::string>{"object.rename"});
    EXPECT_TRUE(ui_key_pressed(ctx, "ArrowLeft"));   // not used: left in the input
    EXPECT_FALSE(ui_key_pressed(ctx, "ArrowDown"));  // used: consumed
    EXPECT_EQ(a11y_nav_state(ctx).layer_refocus, 3);
    // The ring pass gives focus to the row the panel records, then stops following.
    layer_row_target = id("layer0");
    draw();
    a11y_focus_ring(main_window_frame(ui), ctx);
    EXPECT_EQ(focus(), id("layer0"));
    EXPECT_EQ(a11y_nav_state(ctx).layer_refocus, 0);
}

TEST(UiA11yToolkit, OwnTabAndArrowNavigationIsOff) {
    test::HeadlessToolkit tk;
    UiContext ctx(tk.context());
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Tab] = 9;
    tk.begin();
    ImGui::Button("a");
    ImGui::Button("b");
    tk.end();
    tk.begin();  // a frame without Tab: whatever the toolkit focuses on its own
    ImGui::Button("a");
    ImGui::Button("b");
    tk.end();
    const ImGuiID before = GImGui->NavId;
    io.KeysDown[9] = true;
    tk.begin();  // the toolkit queues its own Tab move here, whatever the keyboard flag says
    ASSERT_TRUE(GImGui->NavMoveSubmitted);
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;  // as a program might have set it
    ui_toolkit_navigation_off(ctx);
    EXPECT_FALSE(GImGui->NavMoveSubmitted);
    EXPECT_FALSE(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard);
    ImGui::Button("a");
    ImGui::Button("b");
    tk.end();
    EXPECT_EQ(GImGui->NavId, before);  // Tab moved the toolkit's focus nowhere
}

TEST(UiA11yText, LabelAndShortcutSplit) {
    struct Case {
        std::string_view text, label;
        std::optional<std::string_view> shortcut;
    };
    for (auto [text, label, shortcut] : std::to_array<Case>({
             {"Undo  Ctrl+Z", "Undo", "Ctrl+Z"},
             {"Undo", "Undo", std::nullopt},
             {"Undo  ", "Undo  ", std::nullopt},  // nothing after the two spaces: the whole text
             {"Undo   Ctrl+Z", "Undo", "Ctrl+Z"},  // the third space is dropped
             {"Zoom in \t  Ctrl+=", "Zoom in", "Ctrl+="},
             {"A  B  C", "A", "B  C"},
             {"", "", std::nullopt},
         })) {
        auto [l, s] = ui_a11y_split_label(text);
        EXPECT_EQ(l, label) << "'" << text << "'";
        EXPECT_EQ(s, shortcut) << "'" << text << "'";
    }
}

TEST(UiA11yText, DescriptionsRecordTheFocusedLabel) {
    UiContext ctx;
    ctx.set_current_window(1);
    ui_frame_begin(ctx, 1, 0, true);
    ui_a11y_button_text(ctx, ui_id("b"), {0, 0, 10, 10}, "Undo  Ctrl+Z");
    EXPECT_EQ(a11y_focused_label(ctx), "");  // not focused
    ui_focus_request(ctx, ui_id("b"));
    ui_a11y_button_text(ctx, ui_id("b"), {0, 0, 10, 10}, "Undo  Ctrl+Z");
    EXPECT_EQ(a11y_focused_label(ctx), "Undo");
    ui_focus_request(ctx, ui_id("c"));
    ui_a11y_combo_box(ctx, ui_id("c"), {0, 0, 10, 10}, "", "Inter", false);
    EXPECT_EQ(a11y_focused_label(ctx), "Inter");  // no label: the value
    ui_focus_clear(ctx);
    EXPECT_EQ(a11y_focused_label(ctx), "");
}

TEST(UiA11yText, ConsumeChordTakesOnlyExactModifiers) {
    UiContext ctx;
    ctx.set_current_window(1);
    frame(ctx, key("F6"), key("F6", mods(false, true)), key("F6", {}, false), key("F7"));
    ui_consume_chord(ctx, "F6", {}, true);
    EXPECT_TRUE(ui_shortcut_pressed(ctx, "F6", UiWantMods{false, false, true, false, false}));
    EXPECT_EQ(ctx.current().events.size(), 3u);  // Shift+F6, the release and F7 stay
}

TEST_F(Nav, FocusRingAroundTheFocusedWidget) {
    auto ring_after = [&](std::string_view focused) {
        ui_focus_request(ctx, id(focused));
        return a11y_focus_ring(main_window_frame(ui), ctx);
    };
    ui.main_window.focus.keyboard_focus = true;
    auto button_ring = ring_after("tool0");
    ASSERT_TRUE(button_ring);
    EXPECT_EQ(button_ring->rect, (UiRect{9, 4, 41, 36}));  // 1 point outside the button
    EXPECT_EQ(button_ring->width, 2);
    EXPECT_EQ(button_ring->radius, 6);
    EXPECT_EQ(button_ring->color, ui_rgb(0x006BD1));  // no tokens stored
    auto canvas_ring = ring_after("canvas");
    ASSERT_TRUE(canvas_ring);
    EXPECT_EQ(canvas_ring->rect, (UiRect{203, 53, 797, 597}));  // 3 points inside the canvas edge
    // A row half scrolled out of its list: cut at the visible edge; a row wholly outside: no ring.
    ui_a11y_focus_ring_set(ctx, id("layer1"), {0, 80, 200, 100}, {0, 50, 200, 90});
    auto clipped = ring_after("layer1");
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->rect, (UiRect{0, 79, 200, 90}));
    ui_a11y_focus_ring_set(ctx, id("layer1"), {0, 80, 200, 100}, {0, 200, 200, 300});
    EXPECT_FALSE(ring_after("layer1"));
    // A widget that draws its own focus look, and focus moved by the pointer: no ring.
    ui_a11y_focus_id(ctx, id("field"));
    EXPECT_FALSE(ring_after("field"));
    ui.main_window.focus.keyboard_focus = false;
    EXPECT_FALSE(ring_after("tool0"));
}

TEST_F(Nav, KeyboardContextMenuNextToTheSelection) {
    ui.main_window.canvas.canvas_rect = {200, 50, 800, 650};
    DocTab& t = tab();
    t.viewport.cx = 300;
    t.viewport.cy = 300;
    t.viewport.zoom = 1;
    t.viewport.vw = 600;
    t.viewport.vh = 600;
    // Nothing selected: the centre of the canvas.
    a11y_context_menu_open(main_window_frame(ui), ctx, false);
    ASSERT_TRUE(ui.main_window.menus.context_menu);
    EXPECT_EQ(ui.main_window.menus.context_menu->x, 500);
    EXPECT_EQ(ui.main_window.menus.context_menu->y, 350);
    EXPECT_EQ(focus(), id("canvas"));
    EXPECT_TRUE(ui.main_window.menus.context_menu->nodes && ui.main_window.menus.context_menu->nodes->empty());
    // A selection in view: its lower-left corner, 8 points below.
    NodeId r = add(RectangleKind{}, 100, 100, 50, 40);
    t.selection = {r};
    a11y_context_menu_open(main_window_frame(ui), ctx, false);
    EXPECT_EQ(ui.main_window.menus.context_menu->x, 200 + 100);
    EXPECT_EQ(ui.main_window.menus.context_menu->y, 50 + 140 + 8);
    EXPECT_EQ(*ui.main_window.menus.context_menu->nodes, std::vector<NodeId>{r});
    // Scrolled out of view: the centre again.
    t.viewport.cx = 5000;
    a11y_context_menu_open(main_window_frame(ui), ctx, false);
    EXPECT_EQ(ui.main_window.menus.context_menu->x, 500);
    // The layers panel holds the keyboard: under the focused row; without a row drawn, the canvas rule.
    a11y_context_menu_open(main_window_frame(ui), ctx, true);
    EXPECT_EQ(region(), A11yRegion::Canvas);
    layer_row_target = id("layer1");
    run();
    a11y_context_menu_open(main_window_frame(ui), ctx, true);
    EXPECT_EQ(ui.main_window.menus.context_menu->x, 40);
    EXPECT_EQ(ui.main_window.menus.context_menu->y, 100);
    EXPECT_EQ(region(), A11yRegion::LeftPanel);
    EXPECT_EQ(focus(), id("layer1"));
}

}  // namespace
}  // namespace zelto
