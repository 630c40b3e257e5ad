// The Stroke section's settings: what the menus send (and that the engine takes it), the shared stroke
// and the settings row's values, the miter angle, the profile flip and texts, the preview band, and in
// whole frames the dash menu, the per-side menu over mixed weights and the toggle of the block.
#include <gtest/gtest.h>

#include <cmath>

#include "panels/right/section_frames.hpp"
#include "zelto/doc/width_ops.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/panels/right/stroke_style.hpp"

namespace zelto::shell {
namespace {

// The values show the rules. A dash and its gap are each four times the stroke weight, so weight 3
// gives 12 and weight 1 gives 4, and turning dashes off sends an empty array rather than null. A
// cap's value goes on the wire and its label is what people read, so CircleFilled is sent by that
// name but shown as "Circle".
TEST(StrokeSettings, MenuValues) {
    EXPECT_EQ(stroke_dash_value(true, 3), json_parse("[12, 12]"));
    EXPECT_EQ(stroke_dash_value(true, 1), json_parse("[4, 4]"));
    EXPECT_EQ(stroke_dash_value(false, 3), Json::array());
    // row is the menu's row and w the weight the selection shares, empty when the weights differ.
    // Row 0 sends null, rows 1 to 4 put the weight on one side and zero on the others in the order
    // top, right, bottom, left, and row 5 writes the weight to all four.
    struct Case {
        std::size_t row;
        std::optional<double> w;
        const char* want;
    };
    for (const Case& c : std::to_array<Case>({
             {0, 2.0, "null"},
             {1, std::nullopt, "[1, 0, 0, 0]"},  // weights differ: 1
             {2, 2.0, "[0, 2, 0, 0]"},
             {3, 2.0, "[0, 0, 2, 0]"},
             {4, 2.0, "[0, 0, 0, 2]"},
             {5, 2.0, "[2, 2, 2, 2]"},
             {5, std::nan(""), "[null, null, null, null]"},  // never NaN on the wire
         }))
        EXPECT_EQ(stroke_sides_value(c.row, c.w), json_parse(c.want)) << c.row;
    EXPECT_EQ(stroke_cap_value(CapStyle::LineArrow), "LineArrow");
    EXPECT_EQ(stroke_cap_value(CapStyle::CircleFilled), "CircleFilled");
    EXPECT_EQ(stroke_cap_label(CapStyle::CircleFilled), "Circle");
    EXPECT_EQ(stroke_join_label(LineJoin::Bevel), "Bevel");
}

TEST(StrokeSettings, MiterAngleAndFlip) {
    // The angle is 2 * asin(1 / limit) in degrees, rounded to two places: limit 4 gives 28.955, so
    // 28.96. A limit below 1 has no such angle and counts as 1, hence 180. A limit above 100
    // counts as 100, since 1000 would otherwise give 0.11 and not 1.15.
    struct Case {
        double limit, want;
    };
    for (const Case& c : std::to_array<Case>({{4, 28.96}, {1, 180}, {0.5, 180}, {100, 1.15}, {1000, 1.15}}))
        EXPECT_DOUBLE_EQ(stroke_miter_angle(c.limit), c.want) << c.limit;
    // JSON has no NaN, so a limit that is no number must still give an angle that can be sent.
    EXPECT_TRUE(std::isfinite(stroke_miter_angle(std::nan(""))));

    // Flipping maps a position t to 1 - t and also reverses the list, which keeps the positions
    // rising: 0.25 becomes 0.75, and the point at 1 comes first as 0. A third value of 0 means a
    // single width is written.
    const std::vector<WidthPoint> plain{{0, 1, 0}, {0.25, 0.5, 0}, {1, 0, 0}};
    EXPECT_EQ(stroke_flipped_points(plain), json_parse("[[0, 0], [0.75, 0.5], [1, 1]]"));
    // With a third value other than 0 the point is written with two widths in place of one: 0.5
    // and 1.5, which lie 0.5 either side of the width 1.
    const std::vector<WidthPoint> one_sided{{0.25, 1, 0.5}};
    EXPECT_EQ(stroke_flipped_points(one_sided), json_parse("[[0.75, 0.5, 1.5]]"));
}

// An empty optional stands for strokes that differ, which both texts show as "Mixed". The same s
// is changed step by step, so the order matters: by the brush half it has a taper profile, and
// "None" there also shows that the profile does not leak into the brush text.
TEST(StrokeSettings, ProfileAndBrushTexts) {
    StrokeProps s;
    EXPECT_EQ(stroke_profile_text(std::nullopt), "Mixed");
    EXPECT_EQ(stroke_profile_text(s), "Uniform");
    s.width_profile = WidthProfile{};
    EXPECT_EQ(stroke_profile_text(s), "Uniform") << "a profile without points";
    s.width_profile->points = {{0, 1, 0}, {0.3, 0.2, 0}, {1, 1, 0}};
    EXPECT_EQ(stroke_profile_text(s), "Custom");
    // The preset's own points give back its name, while the three hand-made points before it match
    // no preset and read "Custom".
    s.width_profile->points = *doc_width_preset(WidthPreset::taper);
    EXPECT_EQ(stroke_profile_text(s), "Taper both ends");

    EXPECT_EQ(stroke_brush_text(std::nullopt), "Mixed");
    EXPECT_EQ(stroke_brush_text(s), "None");
    // A preset name that is not known reads as no brush and does not count as scattered.
    struct Case {
        const char* preset;
        const char* text;
        bool scattered;
    };
    for (const Case& c : std::to_array<Case>({{"taper", "Taper", false},
                                              {"bristle", "Bristle", false},
                                              {"dots", "Dots", true},
                                              {"leaves", "Leaves", true},
                                              {"nosuch", "None", false}})) {
        s.brush = Brush{c.preset};
        EXPECT_EQ(stroke_brush_text(s), c.text) << c.preset;
        EXPECT_EQ(stroke_brush_scattered(s), c.scattered) << c.preset;
    }
}

// The rectangle runs from x 10 to 66 and y 20 to 30, so its centre line is y 25 and its half
// height 5. A uniform profile takes half of that, 2.5, which puts the first two points at 22.5 and
// 27.5. The 82 points are 41 such pairs.
TEST(StrokeSettings, TheProfileBandStaysInItsRectangle) {
    const UiRect r{10, 20, 66, 30};
    const std::vector<UiVec2> uniform = width_profile_band(r, nullptr);
    // Fatal rather than a plain expectation, because the lines below index into the vector.
    ASSERT_EQ(uniform.size(), 82u);
    EXPECT_FLOAT_EQ(uniform[0].y, 22.5f) << "half of the half height above the centre";
    EXPECT_FLOAT_EQ(uniform[1].y, 27.5f);
    EXPECT_FLOAT_EQ(uniform.back().x, 66);

    // A profile without points draws as none (its widths would run off the preview).
    const WidthProfile empty{};
    EXPECT_EQ(width_profile_band(r, &empty), uniform);
    // Points that are not numbers are left out.
    const WidthProfile taper{*doc_width_preset(WidthPreset::taper)};
    // One added point has a NaN width, the other an infinite third value. The band has to equal
    // that of the taper alone, so both must be dropped before widths are interpolated, or the NaN
    // would spread to the coordinates near it.
    WidthProfile broken = taper;
    broken.points.push_back({0.5, std::nan(""), 0});
    broken.points.push_back({0.6, 1, std::numeric_limits<double>::infinity()});
    EXPECT_EQ(width_profile_band(r, &broken), width_profile_band(r, &taper));
    // A width of 1000 and third values of 0.9 and -1 would push the outline far outside the 10
    // high preview, yet each vertex has to land between y0 and y1.
    for (const WidthProfile& p : {taper, WidthProfile{{{0, 1000, 0.9}, {1, 0, -1}}}})
        for (const UiVec2& v : width_profile_band(r, &p)) {
            EXPECT_GE(v.y, r.y0);
            EXPECT_LE(v.y, r.y1);
        }
}

// Adds 50 by 50 layers with an opaque black stroke paint to the frame harness. Apart from kind and
// weight their strokes start alike, so a test that needs another difference has to make it itself.
struct StrokeFrames : test::SectionFrames {
    NodeId stroked(NodeKind kind, double weight, double x = 0) {
        const NodeId id = add(std::move(kind), x, 0, 50, 50);
        edit(id).set_strokes({doc_solid_paint({0, 0, 0, 1})});
        // Copied from the node so that everything but the weight keeps its value, since set_stroke
        // takes the whole record.
        StrokeProps s = node(id).stroke();
        s.weight = weight;
        edit(id).set_stroke(s);
        return id;
    }
};

TEST_F(StrokeFrames, TheSharedStrokeAndTheSettingsRow) {
    const NodeId a = stroked(RectangleKind{}, 1), b = stroked(RectangleKind{}, 2, 60);
    const NodeId e = stroked(EllipseKind{}, 1, 120);
    const Document& d = *tab().document;
    EXPECT_FALSE(stroke_common(d, std::vector<NodeId>{a, b})) << "the weight alone makes it mixed";
    EXPECT_TRUE(stroke_common(d, std::vector<NodeId>{a, 424242, e})) << "missing ids are skipped";
    // With no known layer left there is nothing to share, so the result is empty rather than a
    // default stroke.
    EXPECT_FALSE(stroke_common(d, std::vector<NodeId>{424242}));

    // The settings row still has something to show where stroke_common gives up: the weight is
    // empty because 1 and 2 differ, but the alignment both layers share comes through.
    StrokeTailValues v = stroke_tail_values(d, std::vector<NodeId>{a, b});
    EXPECT_FALSE(v.weight_common);
    EXPECT_TRUE(v.sides_button);
    EXPECT_EQ(v.align, StrokeAlignment::Inside);
    EXPECT_FALSE(stroke_tail_values(d, std::vector<NodeId>{a, e}).sides_button) << "an ellipse has no sides";
    // A missing id counts here, unlike in stroke_common, which skips it: one is enough to hide the
    // per-side button.
    EXPECT_FALSE(stroke_tail_values(d, std::vector<NodeId>{a, 424242}).sides_button) << "nor a missing layer";

    StrokeProps s = node(a).stroke();
    // Per-side weights are reported once both layers have the same four. With a alone at 4, 0, 0,
    // 0 the result is empty. The document is fetched again after each edit instead of through d.
    s.sides = std::array<double, 4>{4, 0, 0, 0};
    edit(a).set_stroke(s);
    EXPECT_FALSE(stroke_tail_values(*tab().document, std::vector<NodeId>{a, b}).sides) << "one without sides";
    edit(b).set_stroke(s);
    EXPECT_EQ(stroke_tail_values(*tab().document, std::vector<NodeId>{a, b}).sides, s.sides);
}

TEST_F(StrokeFrames, WhatTheMenusSendTheEngineTakes) {
    const NodeId r = stroked(RectangleKind{}, 3);
    const NodeId line = stroked(LineKind{}, 3, 60);
    // The cases run in order on the same two layers and their effects add up, so the checks can
    // wait until after the loop.
    struct Case {
        NodeId id;
        Json props;
    };
    for (const Case& c : std::to_array<Case>({
             {r, Json{{"dashes", stroke_dash_value(true, 3)}}},
             {r, Json{{"strokeSides", stroke_sides_value(1, std::nullopt)}}},
             {r, Json{{"strokeJoin", "round"}}},
             {r, Json{{"miterAngle", stroke_miter_angle(4)}}},
             {line, Json{{"endCap", std::string(stroke_cap_value(CapStyle::ReversedTriangle))}}},
             {line, Json{{"startCap", std::string(stroke_cap_value(CapStyle::DiamondFilled))}}},
         }))
        EXPECT_TRUE(ui.engine.execute("node.set", Json{{"ids", {c.id}}, {"props", c.props}})) << c.props.dump();
    const StrokeProps& s = node(r).stroke();
    EXPECT_EQ(s.dashes, (std::vector<double>{12, 12}));
    EXPECT_EQ(s.sides, (std::array<double, 4>{1, 0, 0, 0}));
    EXPECT_EQ(s.join, LineJoin::Round);
    // The angle was rounded to 28.96, so the limit does not come back exact: 1 / sin(14.48
    // degrees) is about 3.9993, within the tolerance.
    EXPECT_NEAR(s.miter_limit, 4, 1e-3);
    EXPECT_EQ(node(line).stroke().cap_end, CapStyle::ReversedTriangle);
    EXPECT_EQ(node(line).stroke().cap_start, CapStyle::DiamondFilled);
    EXPECT_TRUE(ui.engine.execute("node.set", Json{{"ids", {r}}, {"props", {{"strokeSides", stroke_sides_value(0, 3.0)}}}}));
    EXPECT_FALSE(node(r).stroke().sides) << "All removes the per-side weights";
}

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
    // The value is looked up by label in the accessibility tree, so this checks what assistive
    // tools are told.
    for (const auto& [id, n] : ctx.current().a11y.nodes)
        if (n.label == "Miter angle" && n.numeric_value) miter = n.numeric_value;
    EXPECT_EQ(miter, 28.96) << "the default limit 4";
    // The dash menu's button carries its current choice as its text, so "Solid" opens it and
    // "Dash" picks the row. With weight 3 both lengths are 4 * 3 = 12.
    press("Solid");
    press("Dash");
    EXPECT_EQ(last().id, "node.set");
    EXPECT_EQ(args().at("props"), json_parse(R"({"dashes":[12,12]})"));
    EXPECT_EQ(node(r).stroke().dashes, (std::vector<double>{12, 12}));
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_dash"), "field"))) << "dash and gap fields";
    EXPECT_FALSE(ui_widget_info(ctx, ui_id_child(ui_id("brush_spacing"), "field"))) << "no brush: no parameters";
    // The toggle lasts across selections.
    const NodeId other = stroked(RectangleKind{}, 1, 100);
    // The block was opened while r was selected. Finding the field for another layer without a
    // second press shows that the open state does not belong to a layer.
    tab().selection = {other};
    frame();
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_miter"), "field")));
}

// Weights 1 and 2 have no common value, so the menu falls back to 1 for the chosen side and writes
// the same four numbers to the selection. Layer b is checked because its own weight is 2, which
// shows that a layer's weight is not used.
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

// Both weights are 1 and the paints alone differ, black against red, which is enough to hide the
// weight field. Differing weights with equal paints keep it, as the test before this one shows.
TEST_F(StrokeFrames, DifferingStrokesShowNoSettings) {
    const NodeId a = stroked(RectangleKind{}, 1), b = stroked(RectangleKind{}, 1, 60);
    edit(b).set_strokes({doc_solid_paint({1, 0, 0, 1})});
    tab().selection = {a, b};
    started();
    frame();
    EXPECT_FALSE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_w"), "field")));
    // Narrowing the selection to one layer brings the field back without any edit.
    tab().selection = {a};
    frame();
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("stroke_w"), "field")));
}

}  // namespace
}  // namespace zelto::shell
