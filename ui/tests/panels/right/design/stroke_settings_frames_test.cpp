// The Stroke section's settings in whole frames: the dash menu and the miter field of the advanced
// block, the per-side menu over mixed weights, and no settings for differing strokes.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "panels/right/design/stroke_settings_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/panels/right/design/stroke_style.hpp"
#include "a11y/node.hpp"

namespace zelto::shell {
namespace {

using test::StrokeFrames;

// Draws the Design tab in whole frames over layers carrying a single stroke and checks the Stroke
// section by which fields are there. A test sets the selection, calls started(), draws a frame,
// then clicks by label. The command a click sent is read back through last() and args(), and its
// effect through node(). Fields are looked up by widget id, so a missing id means the field was
// not drawn.
TEST_F(StrokeFrames, TheDashMenuAndTheMiterFieldInTheAdvancedBlock) {
    const NodeId r = stroked(RectangleKind{}, 3);
    tab().selection = {r};
    started();
    frame();
    EXPECT_FALSE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_miter"), "field"))) << "the block starts closed";
    press("Advanced stroke");
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_miter"), "field"))) << "the miter join shows its angle";
    std::optional<double> miter;
    // The angle is read from the accessibility tree, so this also checks that the field reports a
    // number there and not just text.
    for (const auto& [id, n] : ctx.current().a11y->nodes)
        if (n.label == "Miter angle" && n.numeric_value) miter = n.numeric_value;
    // Twice the arcsine of 1/4 is 28.955 degrees. The exact comparison holds because the field's
    // value is already rounded to two decimals.
    EXPECT_EQ(miter, 28.96) << "the default limit 4";
    press("Solid");
    press("Dash");
    EXPECT_EQ(last().id, "node.set");
    // Dash and gap both start at four times the weight, so 3 gives 12.
    EXPECT_EQ(args().at("props"), json_parse(R"({"dashes":[12,12]})"));
    EXPECT_EQ(node(r).stroke().dashes, (std::vector<double>{12, 12}));
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_dash"), "field"))) << "dash and gap fields";
    EXPECT_FALSE(ui_widget_info(ctx, ui_id_child(ui_id("brush_spacing"), "field"))) << "no brush: no parameters";
    // The toggle lasts across selections.
    const NodeId other = stroked(RectangleKind{}, 1, 100);
    tab().selection = {other};
    frame();
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_miter"), "field")));
}

// The layers weigh 1 and 2, so there is no shared weight to put on the top side and the menu falls
// back to 1. Layer b, which weighed 2, therefore ends with a top side of 1.
TEST_F(StrokeFrames, TopOverMixedWeightsSendsOne) {
    const NodeId a = stroked(RectangleKind{}, 1), b = stroked(RectangleKind{}, 2, 60);
    tab().selection = {a, b};
    started();
    frame();
    // The weight field beside the per-side button still shows the whole "Mixed" after its icon.
    const UiRect value = widget(ui_id_child(ui_id("stroke_w"), "field"));
    EXPECT_GE(value.width(), ui_text_width("Mixed", 11)) << "the field cut its text";
    const auto sides = find("Individual strokes");
    ASSERT_TRUE(sides);
    EXPECT_LE(value.x1, sides->x0) << "nor does it run under the per-side button";
    press("Individual strokes");
    press("Top");
    EXPECT_EQ(args().at("props"), json_parse(R"({"strokeSides":[1,0,0,0]})"));
    EXPECT_EQ(node(b).stroke().sides, (std::array<double, 4>{1, 0, 0, 0}));
    frame();
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_side", 0), "field"))) << "the T/R/B/L rows";
}

TEST_F(StrokeFrames, DifferingStrokesShowNoSettings) {
    const NodeId a = stroked(RectangleKind{}, 1), b = stroked(RectangleKind{}, 1, 60);
    // Both weights stay 1, so the colour alone makes the strokes differ.
    edit(b).set_strokes({doc_solid_paint({1, 0, 0, 1})});
    tab().selection = {a, b};
    started();
    frame();
    EXPECT_FALSE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_w"), "field")));
    // The same document with one layer selected brings the field back, so it was the mixed
    // selection that hid it.
    tab().selection = {a};
    frame();
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_w"), "field")));
}

}  // namespace
}  // namespace zelto::shell
