// The colour popup's swatch rows: which colours each row shows, the swatch of a translucent colour,
// and what a click writes to a solid fill, a gradient's stop and the page background.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "colorpicker/swatches.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slots.hpp"

namespace zelto::shell {
namespace {

TEST(ColorSwatchRows, RecentShowsFourteenAndThePageShowsAll) {
    const std::vector<Color> twenty(20, Color{0.2f, 0.4f, 0.6f, 1});
    // The flag marks the recent row and caps it at 14 colours. A shorter list is passed through
    // without filling up, as the case with three shows.
    EXPECT_EQ(color_swatch_row_colors(twenty, true).size(), 14u);
    EXPECT_EQ(color_swatch_row_colors(twenty, false).size(), 20u);
    EXPECT_EQ(color_swatch_row_colors(std::span<const Color>(twenty).first(3), true).size(), 3u);
}

// The alpha moves from the colour to the paint's opacity. Leaving it in both places would apply it
// twice and draw the swatch at 0.25 instead of 0.5.
TEST(ColorSwatchRows, ATranslucentColourIsAnOpaqueSwatchAtItsOpacity) {
    const Paint p = color_swatch_paint({1, 0, 0, 0.5f});
    EXPECT_EQ(std::get<SolidPaint>(p.kind).color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p.opacity, 0.5f);
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.blend, BlendMode::normal);
}

// Opens the colour popup on the first fill of one rectangle, so that a test can click a swatch
// with apply() and read the outcome from the document.
struct SwatchApplyFixture : test::ShellFixture {
    UiContext ctx;
    NodeId layer = 0;
    // The selected gradient stop is kept in the UI memory under this id. Tests choose a stop by
    // writing an index there.
    const UiId stop_id = ui_id("cp_stop");
    void SetUp() override {
        ShellFixture::SetUp();
        layer = add(RectangleKind{}, 0, 0, 10, 10);
        main_window_frame(ui).win.pickers.color_popup = color_target::NodePaint{{layer}, 0, true};
    }
    // Looks the paint up again on each call, so a test reads the document as it is after the click
    // and not a reference taken before it.
    const Paint& fill() { return doc_node(*tab().document, layer)->fills()[0]; }
    bool apply(const Color& c) {
        // The click works on a copy. A change seen through fill() afterwards must therefore have
        // been written to the document.
        Paint edited = fill();
        return ui_color_apply_swatch(main_window_frame(ui), ctx, *main_window_frame(ui).win.pickers.color_popup, edited, c, stop_id);
    }
};

TEST_F(SwatchApplyFixture, ASolidFillTakesTheColourAndItsAlphaAsOpacity) {
    doc_node_mut(doc_mut(tab()), layer).value()->set_fills({doc_solid_paint({0, 0, 0, 1})});
    ASSERT_TRUE(apply({0, 0.5f, 1, 0.5f}));
    EXPECT_EQ(std::get<SolidPaint>(fill().kind).color, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(fill().opacity, 0.5f);
}

TEST_F(SwatchApplyFixture, AGradientRecoloursTheSelectedStopOrTheFirst) {
    Gradient g;
    g.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
    doc_node_mut(doc_mut(tab()), layer).value()->set_fills({Paint{g}});
    // No index has been stored yet, so the click falls to stop 0.
    ASSERT_TRUE(apply({1, 0, 0, 1}));
    EXPECT_EQ(std::get<Gradient>(fill().kind).stops[0].color, (Color{1, 0, 0, 1}));
    ui_mem_set_index(ctx, stop_id, 1);
    ASSERT_TRUE(apply({0, 1, 0, 1}));
    EXPECT_EQ(std::get<Gradient>(fill().kind).stops[1].color, (Color{0, 1, 0, 1}));
    // Stop 0 still has the red of the first click, so the second one wrote only to the selected
    // stop.
    EXPECT_EQ(std::get<Gradient>(fill().kind).stops[0].color, (Color{1, 0, 0, 1}));
}

TEST_F(SwatchApplyFixture, ThePageBackgroundTakesTheColourAndImagesTakeNothing) {
    Paint page_paint = doc_solid_paint({1, 1, 1, 1});
    // The target decides where the colour goes: here it lands in the page's background, which is a
    // plain colour and not a list of paints.
    ASSERT_TRUE(ui_color_apply_swatch(main_window_frame(ui), ctx, color_target::PageBackground{}, page_paint, {1, 0, 0, 1}, stop_id));
    EXPECT_EQ(doc_node(*tab().document, page)->as<PageKind>()->background, (Color{1, 0, 0, 1}));
    Paint image{ImagePaint{}};
    // The copy shows that a refused click leaves the caller's paint as it was.
    const Paint before = image;
    EXPECT_FALSE(ui_color_apply_swatch(main_window_frame(ui), ctx, color_target::NodePaint{{layer}, 0, true}, image, {1, 0, 0, 1}, stop_id));
    EXPECT_EQ(image, before);
    Gradient g;
    g.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
    Paint gradient{g};
    // Index 5 in a list of two stops is refused. It is not moved to the last stop, as
    // cp_stop_selection does for the stop bar.
    ui_mem_set_index(ctx, stop_id, 5);
    EXPECT_FALSE(ui_color_apply_swatch(main_window_frame(ui), ctx, color_target::NodePaint{{layer}, 0, true}, gradient, {1, 0, 0, 1}, stop_id))
        << "a stop past the list";
}

}  // namespace
}  // namespace zelto::shell
