// The Stroke section's settings over stroked layers: the shared stroke and the settings row's values
// for a selection, and what the menus send taken by the engine.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "panels/right/design/stroke_settings_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/panels/right/design/stroke_style.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

using test::StrokeFrames;

// Checks what the settings row reads from a selection of stroked layers, and that the engine takes
// the values its menus produce. The first test calls the reading functions directly on the
// document. The second sends each menu value as a node.set command and then reads the layers'
// strokes.
TEST_F(StrokeFrames, TheSharedStrokeAndTheSettingsRow) {
    const NodeId a = stroked(RectangleKind{}, 1), b = stroked(RectangleKind{}, 2, 60);
    const NodeId e = stroked(EllipseKind{}, 1, 120);
    const Document& d = *tab().document;
    EXPECT_FALSE(stroke_common(d, std::vector<NodeId>{a, b})) << "the weight alone makes it mixed";
    EXPECT_TRUE(stroke_common(d, std::vector<NodeId>{a, 424242, e})) << "missing ids are skipped";
    // Skipping leaves nothing here, and an empty set has no shared stroke.
    EXPECT_FALSE(stroke_common(d, std::vector<NodeId>{424242}));

    // These are the two layers stroke_common just refused: the row's values are compared one by
    // one, so the alignment still comes through although the weight does not.
    StrokeTailValues v = stroke_tail_values(d, std::vector<NodeId>{a, b});
    EXPECT_FALSE(v.weight_common);
    EXPECT_TRUE(v.sides_button);
    EXPECT_EQ(v.align, StrokeAlignment::Inside);
    EXPECT_FALSE(stroke_tail_values(d, std::vector<NodeId>{a, e}).sides_button) << "an ellipse has no sides";
    EXPECT_FALSE(stroke_tail_values(d, std::vector<NodeId>{a, 424242}).sides_button) << "nor a missing layer";

    StrokeProps s = node(a).stroke();
    // Sides run top, right, bottom, left.
    s.sides = std::array<double, 4>{4, 0, 0, 0};
    edit(a).set_stroke(s);
    // The document is fetched from the tab again after each edit, so the check does not lean on d
    // still naming the current one.
    EXPECT_FALSE(stroke_tail_values(*tab().document, std::vector<NodeId>{a, b}).sides) << "one without sides";
    // Layer b takes a's whole stroke, weight included, so the sides now agree.
    edit(b).set_stroke(s);
    EXPECT_EQ(stroke_tail_values(*tab().document, std::vector<NodeId>{a, b}).sides, s.sides);
}

TEST_F(StrokeFrames, WhatTheMenusSendTheEngineTakes) {
    const NodeId r = stroked(RectangleKind{}, 3);
    const NodeId line = stroked(LineKind{}, 3, 60);
    // One command for one layer. The cases run in order on the same two layers and are checked
    // together afterwards, so a command that reset another stroke property would fail the checks
    // below.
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
    // The angle was sent rounded, as 28.96, and converting it back gives about 3.9993 and not
    // exactly 4, hence the tolerance.
    EXPECT_NEAR(s.miter_limit, 4, 1e-3);
    EXPECT_EQ(node(line).stroke().cap_end, CapStyle::ReversedTriangle);
    EXPECT_EQ(node(line).stroke().cap_start, CapStyle::DiamondFilled);
    // Row 0 sends null whatever the weight, so the 3.0 passed here has no effect.
    EXPECT_TRUE(ui.engine.execute("node.set", Json{{"ids", {r}}, {"props", {{"strokeSides", stroke_sides_value(0, 3.0)}}}}));
    EXPECT_FALSE(node(r).stroke().sides) << "All removes the per-side weights";
}

}  // namespace
}  // namespace zelto::shell
