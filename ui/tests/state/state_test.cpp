// The interface state: starting values, the per-window block and what stays shared, the region tables.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

// Checks the starting values of the interface state and what belongs to one window. The defaults
// listed here are held against the main window, a block from window_state_default and a secondary
// window seen through a WindowFrame. Such a frame refers to the shared state as app and to one
// window's blocks as win and extra, so a write through app is seen by all windows and one through
// win or extra stays local. The last test covers region tables, which are recorded in one frame
// and known in the next.
void expect_fresh_window(const WindowUi& w) {
    EXPECT_EQ(w.panels.panel_widths, (std::array<float, 2>{240, 240}));
    EXPECT_EQ(w.layers->tab, LeftTab::File);
    EXPECT_EQ(w.panels.right_tab, RightTab::Design);
    EXPECT_TRUE(w.present.present_options.device_frame);
    EXPECT_TRUE(w.present.present_options.hotspot_hints);
    EXPECT_FALSE(w.present.present_options.comments);
    EXPECT_FALSE(w.present.present_options.inspect);
    EXPECT_EQ(w.present.present_options.scale, PresentScale::Fit);
    EXPECT_FALSE(w.home_view.home);
    EXPECT_TRUE(w.layers->pages_expanded);
    EXPECT_EQ(w.dialogs.color_profile_dialog, 2);
    EXPECT_EQ(w.canvas.cursor, 254);
    EXPECT_EQ(w.layers->rename.stage, RenameStage::None);
    // The canvas rectangle starts empty: its min lies past its max.
    EXPECT_TRUE(std::isinf(w.canvas.canvas_rect.x0) && w.canvas.canvas_rect.x0 > 0);
    // With x0 at plus and x1 at minus infinity no point lies inside, and the first area united by
    // min and max replaces both.
    EXPECT_TRUE(std::isinf(w.canvas.canvas_rect.x1) && w.canvas.canvas_rect.x1 < 0);
    EXPECT_GT(w.canvas.canvas_rect.y0, w.canvas.canvas_rect.y1);
}

TEST_F(ShellFixture, FreshStateAndSecondaryWindowsStartFromTheDefaults) {
    expect_fresh_window(ui.main_window);
    EXPECT_FALSE(ui.status);
    EXPECT_FALSE(ui.last_error);
    EXPECT_FALSE(ui.dark);
    EXPECT_FALSE(ui.quit_confirmed);
    EXPECT_FALSE(ui.clipboard_marker);
    EXPECT_EQ(ui.frames_drawn, 0u);
    EXPECT_FALSE(ui.fonts_installed);
    EXPECT_FALSE(ui.panel_widths_dirty);
    EXPECT_EQ(ui.main_extra.regions_known, A11yRegions{});
    EXPECT_EQ(ui.main_extra.regions_recording, A11yRegions{});
    EXPECT_EQ(ui.engine.tabs().size(), 1u);  // the engine was moved in whole

    // A window opened after the main window changed its tabs and widths starts from the defaults.
    ui.main_window.panels.right_tab = RightTab::Inspect;
    ui.main_window.panels.panel_widths = {300, 400};
    // layers is reached through a pointer, so this change would show in the new block if the two
    // shared one object.
    ui.main_window.layers->tab = LeftTab::Assets;
    expect_fresh_window(window_state_default());
}

TEST(ShellState, MissingHostBecomesAStandInThatRefusesAndSaysSo) {
    UiState ui = new_ui_state(Engine(), nullptr);
    ASSERT_TRUE(ui.host);
    EXPECT_FALSE(ui.host->pick_open_file("Open", {"zelto"}));
    EXPECT_FALSE(ui.host->pick_save_file("Save as", "Untitled.zelto", {"zelto"}));
    ui.host->save_prefs(ui.engine.prefs());
    ui.host->open_url("https://example.invalid/");
    auto& standin = dynamic_cast<ShellHostUnavailable&>(*ui.host);
    // One warning for each of the four calls, in call order, so index 2 belongs to save_prefs.
    ASSERT_EQ(standin.warnings.size(), 4u);
    EXPECT_EQ(standin.warnings[0], "file dialog not available: Open");
    EXPECT_EQ(standin.warnings[2], "preferences file not available");
}

TEST_F(ShellFixture, AFrameOfAnotherWindowReadsItsBlockAndKeepsSharedFields) {
    ui.main_window.panels.right_tab = RightTab::Prototype;
    ui.status = StatusLine{"main", std::nullopt};
    ui.main_window.panels.panel_widths = {300, 260};
    ui.main_extra.regions_known.toolbar_target = 3;
    ui.clipboard_marker = "zelto://clipboard/2";
    ui.dark = true;

    WindowUi secondary = window_state_default();
    WindowExtra secondary_extra;
    // Refers to the three objects and copies none, as the address checks below show, so they must
    // outlive the frame.
    const WindowFrame view{ui, secondary, secondary_extra, 1};
    // The secondary window draws through its frame.
    expect_fresh_window(view.win);
    EXPECT_EQ(&view.win, &secondary);
    EXPECT_EQ(&view.extra, &secondary_extra);
    EXPECT_EQ(view.app.status->text, "main");
    // The frame is const, yet what it refers to can be changed.
    view.win.layers->collapsed = true;
    view.extra.regions_known.toolbar_target = 9;
    view.app.quit_confirmed = true;  // set while another window draws: still one value for all
    view.app.clipboard_marker = "zelto://clipboard/5";
    view.app.dark = false;

    EXPECT_EQ(ui.main_window.panels.right_tab, RightTab::Prototype);
    EXPECT_EQ(ui.status->text, "main");
    EXPECT_EQ(ui.main_window.panels.panel_widths, (std::array<float, 2>{300, 260}));
    // The main window keeps its own layers although the secondary window has just collapsed its
    // own.
    EXPECT_FALSE(ui.main_window.layers->collapsed);
    EXPECT_EQ(ui.main_extra.regions_known.toolbar_target, 3u);
    EXPECT_TRUE(secondary.layers->collapsed);
    EXPECT_EQ(secondary_extra.regions_known.toolbar_target, 9u);
    EXPECT_TRUE(ui.quit_confirmed);
    EXPECT_EQ(ui.clipboard_marker, "zelto://clipboard/5");
    EXPECT_FALSE(ui.dark);
}

TEST(ShellRegions, RecordersUniteTheirAreasAndAFrameStartsARecordingAfresh) {
    A11yRegions known, recording;
    region_area_record(recording.toolbar, {10, 20, 30, 40});
    region_area_record(recording.toolbar, {5, 25, 20, 60});
    recording.toolbar_target = 7;
    EXPECT_TRUE(recording.toolbar.present);
    // The union takes the smaller start and the larger end on each axis: x from min(10, 5) = 5 to
    // max(30, 20) = 30, y from min(20, 25) = 20 to max(40, 60) = 60.
    EXPECT_EQ(recording.toolbar.rect, (UiRect{5, 20, 30, 60}));
    // A first record takes its rectangle as it is, even one at the origin.
    region_area_record(recording.canvas, {0, 0, 0, 0});
    // The flag and not the size tells whether a region was recorded, as the rectangle here is
    // empty.
    EXPECT_TRUE(recording.canvas.present);
    EXPECT_FALSE(recording.left_panel.present);

    // Call it once between two frames: a second call would put the emptied recording over the
    // known regions.
    a11y_regions_next_frame(known, recording);
    EXPECT_EQ(known.toolbar.rect, (UiRect{5, 20, 30, 60}));
    EXPECT_EQ(known.toolbar_target, 7u);
    EXPECT_EQ(recording, A11yRegions{});
}

}  // namespace
}  // namespace zelto::shell
