// Interface effects: every name of the table, argument reading, and the effects that read the document.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/prefs.hpp"
#include "current_tab_steps.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

// Effects are queued by name with JSON arguments and carried out when shell_apply_effects runs for
// a window. The tests put the window, the document or the selection in a known state, run an
// effect and read the result from the window state, the preferences or what the fake host
// recorded. State stays between runs within one test, so loops reset the field they check.
// Arguments of the wrong type are a normal case here: they count as not given, and each effect has
// its own answer to that.
struct EffectsFixture : ShellFixture {
    // Queues one effect and applies it at once for the main window. Tests that need several
    // effects in one pass, or another window, call effect and shell_apply_effects themselves.
    void run(std::string name, Json args = Json::object()) {
        effect(std::move(name), std::move(args));
        shell_apply_effects(main_window_frame(ui));
    }
};

// Effects that set fields of the window: name, starting state, what must hold afterwards.
TEST_F(EffectsFixture, WindowFieldEffects) {
    struct Case {
        const char* name;
        std::function<void(WindowUi&)> before;
        std::function<bool(const WindowUi&)> after;
    };
    auto none = [](WindowUi&) {};
    // A name that appears more than once is a toggle tried from different states.
    // panel.designPrototype, for example, goes from Design to Prototype, from Prototype to Design,
    // and from Inspect to Prototype.
    const Case cases[] = {
        {"home", none, [](const WindowUi& w) { return w.home_view.home; }},
        {"home.templates", none, [](const WindowUi& w) { return w.home_view.home && w.home_view.section == HomeSection::Templates; }},
        {"home.gettingStarted", [](WindowUi& w) { w.home_view.section = HomeSection::Online; },
         [](const WindowUi& w) { return w.home_view.home && w.home_view.section == HomeSection::Recents; }},
        {"contextMenu", none, [](const WindowUi& w) { return w.menus.context_menu_requested; }},
        {"dialog.about", [](WindowUi& w) { w.dialogs.about_page = 3; },
         [](const WindowUi& w) { return w.dialogs.about_open && w.dialogs.about_page == 0; }},
        {"dialog.eula", none, [](const WindowUi& w) { return w.dialogs.eula_open; }},
        {"dialog.preferences", none, [](const WindowUi& w) { return w.dialogs.preferences_open; }},
        {"dialog.plugins", none, [](const WindowUi& w) { return w.plugins_window.plugins_open; }},
        {"palette.actions", [](WindowUi& w) { w.menus.palette_query = "old"; },
         [](const WindowUi& w) { return w.menus.palette_query == ""; }},
        {"panel.layers", [](WindowUi& w) { w.layers->tab = LeftTab::Assets; },
         [](const WindowUi& w) { return w.layers->tab == LeftTab::File; }},
        {"panel.assets", none, [](const WindowUi& w) { return w.layers->tab == LeftTab::Assets; }},
        {"panel.libraries", [](WindowUi& w) { w.layers->collapsed = true; },
         [](const WindowUi& w) { return w.layers->tab == LeftTab::Assets && !w.layers->collapsed && w.panels.libraries_open; }},
        {"panel.versionHistory", [](WindowUi& w) { w.layers->collapsed = true; w.layers->tab = LeftTab::Assets; },
         [](const WindowUi& w) { return w.versions->version_history_open && !w.layers->collapsed && w.layers->tab == LeftTab::File; }},
        {"panel.leftSidebar", none, [](const WindowUi& w) { return w.layers->collapsed; }},
        {"panel.leftSidebar", [](WindowUi& w) { w.layers->collapsed = true; },
         [](const WindowUi& w) { return !w.layers->collapsed; }},
        {"panel.design", [](WindowUi& w) { w.panels.right_tab = RightTab::Inspect; },
         [](const WindowUi& w) { return w.panels.right_tab == RightTab::Design; }},
        {"panel.prototype", none, [](const WindowUi& w) { return w.panels.right_tab == RightTab::Prototype; }},
        {"panel.designPrototype", none, [](const WindowUi& w) { return w.panels.right_tab == RightTab::Prototype; }},
        {"panel.designPrototype", [](WindowUi& w) { w.panels.right_tab = RightTab::Prototype; },
         [](const WindowUi& w) { return w.panels.right_tab == RightTab::Design; }},
        {"panel.designPrototype", [](WindowUi& w) { w.panels.right_tab = RightTab::Inspect; },
         [](const WindowUi& w) { return w.panels.right_tab == RightTab::Prototype; }},
        {"panel.devMode", none, [](const WindowUi& w) { return w.panels.right_tab == RightTab::Inspect; }},
        {"panel.devMode", [](WindowUi& w) { w.panels.right_tab = RightTab::Inspect; },
         [](const WindowUi& w) { return w.panels.right_tab == RightTab::Design; }},
        {"panel.shortcuts", none, [](const WindowUi& w) { return w.dialogs.shortcuts_open; }},
        {"panel.shortcuts", [](WindowUi& w) { w.dialogs.shortcuts_open = true; },
         [](const WindowUi& w) { return !w.dialogs.shortcuts_open; }},
        {"preview.close", [](WindowUi& w) { w.present.preview = std::make_unique<PreviewPane>(); },
         [](const WindowUi& w) { return !w.present.preview; }},
        {"comment.new", [](WindowUi& w) { w.comments->open_thread = 4; w.comments->draft = "x"; },
         [](const WindowUi& w) {
             // The text of a draft closed unposted is where the new one starts.
             return !w.comments->open_thread && w.comments->new_comment == std::pair{0.0, 0.0} &&
                    w.comments->draft == "x";
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh window, so the order of the table doesn't matter. The host
        // is not reset, which is why the saves can be counted after the loop.
        ui.main_window = window_state_default();
        c.before(ui.main_window);
        run(c.name);
        EXPECT_TRUE(c.after(ui.main_window)) << c.name;
    }
    // Getting started also saves the preferences.
    EXPECT_EQ(host->saved.size(), 1u);
}

TEST_F(EffectsFixture, ArgumentsAreReadOnlyFromObjectsOfTheRightType) {
    // The integer -2 is accepted where a number is read and arrives as -2.0.
    run("comment.new", Json{{"x", 1.5}, {"y", -2}});
    EXPECT_EQ(ui.main_window.comments->new_comment, (std::pair{1.5, -2.0}));
    run("comment.new", Json{{"x", "1"}});  // a string is no number: default 0
    EXPECT_EQ(ui.main_window.comments->new_comment, (std::pair{0.0, 0.0}));

    struct Open {
        Json args;
        std::optional<std::uint64_t> thread;
    };
    // A thread id must be a whole number that isn't negative. The text "5" is refused here, unlike
    // the node ids below, and so is an array, because arguments are looked up by name in an
    // object.
    const Open opens[] = {{Json{{"id", 5}}, 5}, {Json{{"id", "5"}}, std::nullopt}, {Json{{"id", -1}}, std::nullopt},
                          {Json{{"id", 2.5}}, std::nullopt}, {Json::array({5}), std::nullopt}};
    for (const Open& o : opens) {
        // Without the reset the thread opened by the first case would still be there and hide that
        // the later ones open nothing.
        ui.main_window.comments->open_thread.reset();
        run("comment.open", o.args);
        EXPECT_EQ(ui.main_window.comments->open_thread, o.thread) << o.args.dump();
    }

    struct Id {
        Json args;
        std::optional<NodeId> id;
    };
    // A node id may be a number or text with a colon, of which the part after the colon counts:
    // "1:23" gives 23. The last case holds valid text but no object around it, so there is no
    // start to read.
    const Id ids[] = {{Json{{"start", "1:23"}}, 23}, {Json{{"start", 23}}, 23}, {Json{{"start", -1}}, std::nullopt},
                      {Json{{"start", "x"}}, std::nullopt}, {Json{{"start", true}}, std::nullopt},
                      {Json("1:23"), std::nullopt}};
    for (const Id& c : ids) {
        // Cleared each time, so that a presentation from an earlier case can't pass for one
        // started by this case.
        ui.main_window.present.presentation.reset();
        run("present", c.args);
        if (c.id) {
            ASSERT_TRUE(ui.main_window.present.presentation) << c.args.dump();
            EXPECT_EQ(ui.main_window.present.presentation->start_frame, *c.id);
        } else {
            EXPECT_FALSE(ui.main_window.present.presentation) << c.args.dump();
        }
    }
}

// The player and the preview pane play with their engine's own services (what a fit to a screen or a
// variable brings up to date comes from them).
TEST_F(EffectsFixture, APlayerPlaysWithItsEnginesServices) {
    const NodeId frame = add(FrameKind{}, 0, 0, 100, 100);
    run("present", Json{{"start", frame}});
    run("preview", Json{{"start", frame}});
    ASSERT_TRUE(ui.main_window.present.presentation);
    ASSERT_TRUE(ui.main_window.present.preview);
    // Addresses are compared, not contents: the player must point at the engine's own services,
    // and an equal copy would fail.
    EXPECT_EQ(ui.main_window.present.presentation->services, &*ui.engine.context().services());
    EXPECT_EQ(ui.main_window.present.preview->player.services, &*ui.engine.context().services());
}

TEST_F(EffectsFixture, PanelWidthsClampKeepAndSave) {
    struct Case {
        Json args;
        std::array<float, 2> before, after;
    };
    // The left width is held to 200 to 480, and the right one to at least 240. If one side can be
    // read, the other keeps its width: 9999 and 100 give 480 and 240, while a lone 300.5 on the
    // right leaves the left at 210. With neither readable, both go to 240.
    const Case cases[] = {
        {Json{{"left", 100}}, {300, 260}, {200, 260}},
        {Json{{"left", 9999}, {"right", 100}}, {300, 260}, {480, 240}},
        {Json::object(), {300, 260}, {240, 240}},
        {Json{{"left", "300"}}, {300, 260}, {240, 240}},  // nothing readable given: both default
        {Json{{"right", 300.5}}, {210, 260}, {210, 300.5f}},
        {Json{{"left", 1e300}}, {300, 260}, {480, 260}},   // too big for a float: clamped, not infinite
        {Json(7), {300, 260}, {240, 240}},
    };
    for (const Case& c : cases) {
        ui.main_window.panels.panel_widths = c.before;
        run("panel.widths", c.args);
        EXPECT_EQ(ui.main_window.panels.panel_widths, c.after) << c.args.dump();
        // The width has to arrive in three places: the window, the preferences in memory and the
        // last copy handed to the host for saving.
        EXPECT_EQ(ui.engine.prefs().panel_widths, c.after);
        EXPECT_EQ(host->saved.back().panel_widths, c.after);
    }
    // In a secondary window only that window's widths change.
    std::size_t saves = host->saved.size();
    // The copied frame still works on the main window's state, and only its number differs. That
    // number alone must keep the effect away from the preferences.
    WindowFrame second = main_window_frame(ui);
    second.window = 2;
    effect("panel.widths", Json{{"left", 400}});
    shell_apply_effects(second);
    EXPECT_EQ(ui.main_window.panels.panel_widths[0], 400);
    // 240 is what the last case of the table left in the preferences. The 400 set through the
    // second window must not reach them.
    EXPECT_EQ(ui.engine.prefs().panel_widths[0], 240);
    EXPECT_EQ(host->saved.size(), saves);
}

TEST_F(EffectsFixture, FocusRegionStepsClampAndAddUp) {
    // One request moves at most 4 regions either way, so -9 becomes -4.
    run("focus.region", Json{{"step", -9}});
    EXPECT_EQ(ui.main_window.focus.focus_step, (FocusStep{FocusStep::Kind::Steps, -4, A11yRegion::None}));
    // Requests add up until they are used, so without the reset the next step of 3 would be added
    // to -4.
    ui.main_window.focus.focus_step.reset();
    run("focus.region", Json{{"step", 3}});
    // The limit of 4 holds for each request and not for the sum: 3 and 3 make 6.
    run("focus.region", Json{{"step", 3}});
    EXPECT_EQ(ui.main_window.focus.focus_step->steps, 6);
    ui.main_window.focus.focus_step.reset();
    // Anything but an integer counts as one step forward. That includes 2.0, which has a whole
    // value but is stored as a floating-point number.
    for (Json args : {Json::object(), Json{{"step", 2.0}}, Json{{"step", "2"}}, Json(3)}) {
        ui.main_window.focus.focus_step.reset();
        run("focus.region", args);
        EXPECT_EQ(ui.main_window.focus.focus_step->steps, 1) << args.dump();
    }
    // The largest unsigned value must be limited before it is narrowed, or it could turn negative.
    // It becomes 4 and is added to the 1 left by the last turn of the loop, which makes 5.
    run("focus.region", Json{{"step", std::numeric_limits<std::uint64_t>::max()}});
    EXPECT_EQ(ui.main_window.focus.focus_step->steps, 5);
    // Saturating at the 32-bit limits.
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Steps, std::numeric_limits<std::int32_t>::max() - 1,
                                     A11yRegion::None};
    run("focus.region", Json{{"step", 4}});
    EXPECT_EQ(ui.main_window.focus.focus_step->steps, std::numeric_limits<std::int32_t>::max());
    // A request to enter a region is replaced by steps.
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::Canvas};
    run("focus.region", Json{{"step", -1}});
    EXPECT_EQ(ui.main_window.focus.focus_step, (FocusStep{FocusStep::Kind::Steps, -1, A11yRegion::None}));
}

TEST_F(EffectsFixture, WindowEffectsAreHandedOnAndUnknownNamesLeaveNoTrace) {
    // Four effects are queued before a single pass, which shows that the pass handles the whole
    // queue and keeps the order of those it hands on.
    effect("window.new", Json{{"tab", 2}});
    effect("no.suchEffect", Json{{"x", 1}});
    effect("window.fullscreen");
    effect("Home");  // names compare byte for byte
    shell_apply_effects(main_window_frame(ui));
    // Only the two window effects are left for later. The unknown name and the wrongly capitalised
    // one are dropped, and the checks below make sure that they neither stay queued nor cause a
    // warning.
    ASSERT_EQ(ui.deferred_effects.size(), 2u);
    EXPECT_EQ(ui.deferred_effects[0].name, "window.new");
    EXPECT_EQ(ui.deferred_effects[0].args, (Json{{"tab", 2}}));
    EXPECT_EQ(ui.deferred_effects[1].name, "window.fullscreen");
    EXPECT_FALSE(ui.main_window.home_view.home);
    EXPECT_TRUE(ui.engine.effects().empty());
    EXPECT_TRUE(host->warnings.empty());
}

TEST_F(EffectsFixture, PresentationOptionsGoIntoARunningPresentation) {
    // No presentation is running yet, so the options are only stored in the window. The next
    // present starts with them.
    run("present.options", Json{{"scale", "fill"}, {"deviceFrame", false}, {"inspect", true}, {"hotspotHints", 1}});
    EXPECT_EQ(ui.main_window.present.present_options.scale, PresentScale::Fill);
    EXPECT_FALSE(ui.main_window.present.present_options.device_frame);
    EXPECT_TRUE(ui.main_window.present.present_options.inspect);
    EXPECT_TRUE(ui.main_window.present.present_options.hotspot_hints);  // 1 is no bool
    run("present.options", Json{{"scale", "stretch"}});     // unknown scale ignored
    EXPECT_EQ(ui.main_window.present.present_options.scale, PresentScale::Fill);

    // Starting copies the stored options into the player, where the scale is a number: fill
    // arrives as 2 and, further down, actual as 3.
    run("present", Json{{"start", "0:9"}});
    ASSERT_TRUE(ui.main_window.present.presentation);
    // A reference to the running presentation, so the checks after the next present.options see
    // what that effect changes in place.
    const PresentState& p = *ui.main_window.present.presentation;
    EXPECT_EQ(p.scale_mode, 2);
    EXPECT_FALSE(p.device_frame);
    EXPECT_TRUE(p.inspect);
    EXPECT_TRUE(p.hotspot_hints);
    // Gives the view a scroll offset, so that its removal by the new scale can be seen.
    ui.main_window.present.presentation->window_scroll = Vec2{4, 5};
    run("present.options", Json{{"scale", "actual"}, {"hotspotHints", false}});
    EXPECT_EQ(p.scale_mode, 3);
    EXPECT_FALSE(p.hotspot_hints);
    EXPECT_FALSE(p.window_scroll) << "a new size option centres the view again";
}

TEST_F(EffectsFixture, HelpComparePreviewAndColourProfile) {
    run("open.help");
    ASSERT_EQ(host->urls.size(), 1u);
    // Only the start is compared, so the help page can move without breaking the test.
    EXPECT_EQ(host->urls[0].rfind("https://", 0), 0u);

    // The text id is read as for present, so "0:7" is node 7. The comparison opens with its
    // divider in the middle.
    run("view.devCompare", Json{{"id", "0:7"}});
    ASSERT_TRUE(ui.main_window.dev->dev_compare);
    EXPECT_EQ(ui.main_window.dev->dev_compare->id, 7u);
    EXPECT_EQ(ui.main_window.dev->dev_compare->split, 0.5);
    // Without an id the same effect closes the comparison.
    run("view.devCompare", Json::object());
    EXPECT_FALSE(ui.main_window.dev->dev_compare);

    NodeId frame = add(FrameKind{}, 0, 0, 100, 100);
    NodeId inner = add(RectangleKind{}, 10, 10, 20, 20, frame);
    // The rectangle inside the frame is selected, not the frame itself, yet the pane must record
    // the frame as the one it follows.
    engine_set_selection(ui.engine, {inner});
    run("preview", Json{{"start", frame}});
    ASSERT_TRUE(ui.main_window.present.preview);
    EXPECT_EQ(ui.main_window.present.preview->player.start_frame, frame);
    // The pane remembers which tab it was opened for, next to the frame it plays.
    EXPECT_EQ(ui.main_window.present.preview->doc_key, tab().id);
    EXPECT_EQ(ui.main_window.present.preview->followed, frame);
    run("preview", Json{{"start", "nope"}});
    EXPECT_EQ(ui.main_window.present.preview->player.start_frame, frame);  // kept: nothing happens without a valid start

    doc_mut(tab()).color_profile = ColorProfile::displayP3;
    run("dialog.colorProfile");
    EXPECT_EQ(ui.main_window.dialogs.color_profile_dialog, 1);
    engine_show_tab(ui.engine, 5);  // no active document: closed
    run("dialog.colorProfile");
    EXPECT_EQ(ui.main_window.dialogs.color_profile_dialog, 2);
}

TEST_F(EffectsFixture, SelectAreaAroundTheSelectionOrTheCanvasCentre) {
    // The status text checked below contains a shortcut, so the style is fixed first and the
    // result doesn't depend on an earlier setting.
    ui_shortcut_style_set(ShortcutStyle::word);
    tab().viewport = Viewport{};
    tab().viewport.zoom = 2;
    tab().viewport.vw = 800;
    tab().viewport.vh = 600;
    ui.main_window.canvas.canvas_rect = {100, 50, 900, 650};
    run("selectArea");
    ASSERT_TRUE(ui.main_window.canvas.select_area);
    // With nothing selected the box sits at the centre of the canvas, which is page position (0,
    // 0) in this viewport. At zoom 2 the 200 by 150 screen points are 100 by 75 page units, half
    // of them on each side.
    EXPECT_EQ(*ui.main_window.canvas.select_area, (PageBox{-50, -37.5, 50, 37.5}));  // 200 by 150 screen points
    // The modifier's name is built with the same formatter the interface uses, so the expected
    // text follows the platform.
    std::string cmd = format_shortcut(std::string_view("Cmd"), true);
    EXPECT_EQ(ui.status->text, "Selection box: arrows move it, Shift+arrows or " + cmd +
                                          "+arrows size it, Enter selects, Escape cancels");

    NodeId a = add(RectangleKind{}, 10, 20, 30, 40);
    NodeId b = add(RectangleKind{}, 100, 0, 10, 10);
    engine_set_selection(ui.engine, {a, b});
    run("selectArea");
    // The two layers together span (10, 0) to (110, 60). Adding 4 units on each side gives (6, -4)
    // to (114, 64).
    EXPECT_EQ(*ui.main_window.canvas.select_area, (PageBox{6, -4, 114, 64}));  // grown by 8 screen points = 4 units

    // Cleared first, because the box from the last run would otherwise still be there and the
    // check would say nothing.
    ui.main_window.canvas.select_area.reset();
    engine_show_tab(ui.engine, 1);  // no document: nothing happens
    run("selectArea");
    EXPECT_FALSE(ui.main_window.canvas.select_area);
}

TEST_F(EffectsFixture, LayersRenameOneInPlaceOrSeveralInTheDialog) {
    NodeId frame = add(FrameKind{}, 0, 0, 100, 100);
    NodeId group_child = add(RectangleKind{}, 1, 1, 5, 5, frame);
    NodeId top = add(RectangleKind{}, 200, 0, 5, 5);
    // The rename field sits in a row of the File tab, so the test starts with that tab hidden and
    // the panel collapsed. The effect has to bring both back.
    ui.main_window.layers->tab = LeftTab::Assets;
    ui.main_window.layers->collapsed = true;

    run("layers.rename", Json{{"ids", Json::array({doc_node_id_text(group_child)})}});
    // The row must be visible before its name can be edited, so the frame around it is opened. The
    // page is an ancestor too, but it has no row and must not enter the set.
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(frame));
    EXPECT_FALSE(ui.main_window.layers->expanded.contains(page));
    EXPECT_EQ(ui.main_window.layers->rename.node, group_child);
    // The edit only waits for the focus at this point.
    EXPECT_EQ(ui.main_window.layers->rename.stage, RenameStage::WaitingForFocus);
    EXPECT_EQ(ui.main_window.layers->tab, LeftTab::File);
    EXPECT_FALSE(ui.main_window.layers->collapsed);
    EXPECT_FALSE(ui.main_window.dialogs.batch_rename);

    // Several ids: the dialog, in tree order, skipping what is no id.
    run("layers.rename", Json{{"ids", Json::array({top, "junk", -3, group_child})}});
    ASSERT_TRUE(ui.main_window.dialogs.batch_rename);
    EXPECT_EQ(ui.main_window.dialogs.batch_rename->ids, (std::vector<NodeId>{group_child, top}));
    EXPECT_EQ(ui.main_window.dialogs.batch_rename->start, 1);
    EXPECT_FALSE(ui.main_window.dialogs.batch_rename->regex);
    EXPECT_TRUE(ui.main_window.dialogs.batch_rename->find.empty());

    // Not an array, or a node that is no row of the page: nothing.
    ui.main_window = window_state_default();
    // A single id as bare text is refused, although the same text inside an array is accepted
    // above.
    run("layers.rename", Json{{"ids", doc_node_id_text(top)}});
    run("layers.rename", Json{{"ids", Json::array({999999})}});
    run("layers.rename", Json{{"ids", Json::array({page})}});
    EXPECT_EQ(ui.main_window.layers->rename.stage, RenameStage::None);
    EXPECT_FALSE(ui.main_window.dialogs.batch_rename);
}

TEST_F(EffectsFixture, CollapseAllKeepsTheSelectionVisible) {
    NodeId outer = add(FrameKind{}, 0, 0, 100, 100);
    NodeId inner = add(FrameKind{}, 0, 0, 50, 50, outer);
    NodeId leaf = add(RectangleKind{}, 1, 1, 5, 5, inner);
    NodeId other = add(FrameKind{}, 300, 0, 50, 50);
    // The frame inner is left closed on purpose: the effect must open it as well as close other.
    // The selected leaf is in the set too and must leave it, since only the layers above a
    // selection need to be open.
    ui.main_window.layers->expanded = {other, outer, leaf};
    engine_set_selection(ui.engine, {leaf});
    run("layers.collapseAll");
    EXPECT_EQ(ui.main_window.layers->expanded, (std::set<NodeId>{outer, inner}));
    // A selected layer gone from the document opens nothing; the set is only added to.
    std::set<NodeId> open{other};
    DocTab& tab = *ui.engine.active_tab();
    tab.selection = {NodeId{999999}};
    // Called directly, this helper must leave other in the set although nothing selected lies in
    // it. Closing the rest is not its job.
    layers_expand_to_selection(tab, open);
    EXPECT_EQ(open, (std::set<NodeId>{other}));
}

TEST_F(EffectsFixture, NoticesSaveAsAndTheCursorChatBox) {
    run("dialog.saveAs");  // the user cancels: nothing runs, nothing shows
    ASSERT_EQ(host->dialogs.size(), 1u);
    // The suggested name is that of the fixture's document.
    EXPECT_EQ(host->dialogs[0].suggested, "Menu.zelto");
    EXPECT_FALSE(ui.status);
    // Asked because the file changed on disk, the status names the file and says why; a reason it doesn't
    // know, or no file, shows nothing.
    run("dialog.saveAs", Json{{"reason", "changedAfterRecovery"}, {"path", "/work/plans/plan.zelto"}});
    ASSERT_EQ(host->dialogs.size(), 2u);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "plan.zelto changed on disk after the recovery copy was made: save the recovered "
                               "version as another file, so neither is lost");
    // Cleared so that the two requests below can be seen to add no message of their own.
    ui.status.reset();
    run("dialog.saveAs", Json{{"reason", "gone"}, {"path", "/work/plans/plan.zelto"}});
    // The reason alone is not enough: 5 is no path, so there is no file to name. The dialog still
    // opens, which brings the count to 4.
    run("dialog.saveAs", Json{{"reason", "changedOnDisk"}, {"path", 5}});
    EXPECT_EQ(host->dialogs.size(), 4u);
    EXPECT_FALSE(ui.status);
    run("dialog.unsaved");
    EXPECT_EQ(ui.status->text, "This file has unsaved changes");
    // The chat box opens in editing mode; a second request keeps what is being typed.
    run("dialog.cursorChat");
    ASSERT_TRUE(ui.live.chat_box);
    EXPECT_TRUE(ui.live.chat_box->editing);
    // Stands for text the user is in the middle of typing, which a repeated request must not lose.
    ui.live.chat_box->text = "hel";
    run("dialog.cursorChat");
    EXPECT_EQ(ui.live.chat_box->text, "hel");
    // A box that only shows a message is reset to the user's chat.
    ui.live.chat_box->editing = false;
    run("dialog.cursorChat");
    EXPECT_EQ(ui.live.chat_box->text, "");
    EXPECT_TRUE(ui.live.chat_box->editing);
    // Covers the whole test: unusable arguments to these effects are passed over without a
    // warning.
    EXPECT_TRUE(host->warnings.empty());
}

}  // namespace
}  // namespace zelto::shell
