// The canvas's keyboard region, the plain-mode test and the region names.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "canvas/region.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto::shell {
namespace {

// Checks how a region is looked up by name, when the canvas counts as being in plain mode, and how
// canvas widgets record their area for the keyboard. Names are matched without trimming, so a
// trailing space fails. The recording test works on the window's own tables, which change over
// from one frame to the next.
TEST(CanvasRegion, RegionNamesIgnoreCaseAndMustMatchWhole) {
    struct Case {
        std::string_view name;
        std::optional<A11yRegion> region;
    };
    const Case cases[] = {
        {"toolbar", A11yRegion::Toolbar}, {"layers", A11yRegion::LeftPanel}, {"Canvas", A11yRegion::Canvas},
        {"LAYERS", A11yRegion::LeftPanel}, {"pRoPeRtIeS", A11yRegion::RightPanel}, {"layer", std::nullopt},
        {"canvas ", std::nullopt},         {"", std::nullopt},                  {"canvasx", std::nullopt},
        {"left", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(region_from_name(c.name), c.region) << "\"" << c.name << "\"";
}

struct RegionFixture : test::ShellFixture {};

TEST_F(RegionFixture, PlainModeNeedsATabWithoutTextOrVectorEditing) {
    EXPECT_TRUE(canvas_plain_mode(&tab()));
    tab().text_edit = TextEditState{};
    EXPECT_FALSE(canvas_plain_mode(&tab()));
    // Text editing ends first, so the next refusal can come only from the vector session.
    tab().text_edit.reset();
    tab().vector_edit = VectorEditSession{};
    EXPECT_FALSE(canvas_plain_mode(&tab()));
    EXPECT_FALSE(canvas_plain_mode(nullptr));
}

TEST_F(RegionFixture, TwoCanvasWidgetsInOneFrameLeaveAnAreaCoveringBoth) {
    UiContext ctx;
    // A reference, so the checks after the frame change look at this same table.
    A11yRegions& table = ui.main_extra.regions_recording;
    canvas_region_record(table, ctx, 11, UiRect{100, 50, 600, 400}, false, std::nullopt, {});
    canvas_region_record(table, ctx, 12, UiRect{500, 300, 900, 800}, true, std::nullopt, {});
    EXPECT_TRUE(table.canvas.present);
    // The smallest box around both: left and top from the first widget (100, 50), right and bottom
    // from the second (900, 800).
    EXPECT_EQ(table.canvas.rect, (UiRect{100, 50, 900, 800}));
    EXPECT_EQ(table.canvas_widget, 12u);
    EXPECT_EQ(ui_a11y_focus_label_get(ctx), "Canvas");  // the second one had the keyboard
    // The next frame starts recording afresh.
    a11y_regions_next_frame(ui.main_extra.regions_known, ui.main_extra.regions_recording);
    EXPECT_EQ(ui.main_extra.regions_known.canvas.rect, (UiRect{100, 50, 900, 800}));
    EXPECT_FALSE(ui.main_extra.regions_recording.canvas.present);
}

}  // namespace
}  // namespace zelto::shell
