// The Design tab's positions for a selection: X, Y and rotation compared after rounding, positions
// through groups and where constraints and the auto-layout toggle apply, and the vector panel's points,
// corner radius, caps and width points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "panels/right/design/design_tab_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto::shell {
namespace {

using test::DesignTab;

// Sets positions, parents and layouts on fixture layers and checks the values the position rows
// and the vector panel show for them. position_values reads the document alone, while
// vector_panel_values also needs a VectorEditSession, which names the node, the selected points
// and segments, the tool and the width point. An empty optional stands for mixed or unavailable
// values. Most steps change one property and read the same ids again, so each expectation builds
// on the edits before it.
TEST_F(DesignTab, PositionValuesCompareAfterRounding) {
    const NodeId a = make(RectangleKind{}, 0, 10.004, 5);
    const NodeId b = make(RectangleKind{}, 0, 9.996, 6);
    // 10.004 and 9.996 both round to 10, so X is shared, while 5 and 6 leave Y mixed. The missing
    // id is passed over.
    const NodeId ab[] = {a, b, 999999};
    PositionValues v = position_values(doc(), ab);
    EXPECT_EQ(v.x, 10.0);
    EXPECT_EQ(v.y, std::nullopt);

    // Element 4 of the matrix is the X offset. NaN does not equal even itself, so it has to come
    // out as mixed and not as a number.
    edit(b).transform.m[4] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(position_values(doc(), ab).x, std::nullopt) << "NaN is never equal";
    const NodeId missing[] = {999999};
    EXPECT_EQ(position_values(doc(), missing).x, std::nullopt);

    struct Case {
        double degrees;
        double shown;
    };
    // A half turn shows as 180 whichever way it was made, while other negative angles keep their
    // sign, as -90 does.
    for (const Case& c : {Case{-180, 180}, Case{180, 180}, Case{90, 90}, Case{-90, -90}, Case{45.004, 45}}) {
        turn(a, c.degrees);
        const NodeId one[] = {a};
        EXPECT_EQ(position_values(doc(), one).rotation, c.shown) << c.degrees;
    }
    // The angle is far below the rounding step and could round to -0. EXPECT_EQ treats -0 and 0 as
    // equal, so the sign bit needs its own check.
    edit(a).transform = Affine{{1, 1e-14, 0, 1, 0, 0}};
    const NodeId one[] = {a};
    const double r = *position_values(doc(), one).rotation;
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(std::signbit(r)) << "a tiny negative angle shows as +0";
}

TEST_F(DesignTab, PositionThroughGroupsAndWhereConstraintsApply) {
    const NodeId frame = make(FrameKind{}, 0, 100, 100);
    const NodeId group = make(GroupKind{}, frame, 10, 10);
    const NodeId inner = make(RectangleKind{}, group, 15, 17);
    const NodeId in_group[] = {inner};
    PositionValues v = position_values(doc(), in_group);
    const Affine through = doc_node_transform_through_groups(doc(), inner);
    // The expected X comes from the document's own through-groups transform, so the panel must
    // count the group's offset exactly as the document does.
    EXPECT_EQ(v.x, ui_round2(through.e()));
    EXPECT_FALSE(v.constraints_shown) << "a group parent takes no constraints";

    const NodeId on_page = make(RectangleKind{});
    const NodeId top[] = {on_page};
    EXPECT_FALSE(position_values(doc(), top).constraints_shown);

    // c1 keeps the default constraints. The pair is compared as one value, so there is no result
    // with only one axis mixed.
    const NodeId c1 = make(RectangleKind{}, frame), c2 = make(RectangleKind{}, frame);
    edit(c2).constraints = Constraints{HConstraint::right, VConstraint::top};
    const NodeId kids[] = {c1, c2};
    v = position_values(doc(), kids);
    EXPECT_TRUE(v.constraints_shown);
    EXPECT_EQ(v.constraints, std::nullopt) << "either axis differing mixes both";
    EXPECT_FALSE(v.all_auto_layout_children);

    // Children of an auto-layout frame: the toggle, and constraints only when all are absolute.
    edit(frame).set_layout(AutoLayout{});
    v = position_values(doc(), kids);
    EXPECT_TRUE(v.all_auto_layout_children);
    // Absolute has three results here: false while both children follow the layout, empty once
    // only c1 is absolute, and true when both are.
    EXPECT_EQ(v.absolute, false);
    EXPECT_FALSE(v.constraints_shown);
    ChildLayout abs;
    abs.absolute = true;
    edit(c1).set_child_layout(abs);
    v = position_values(doc(), kids);
    EXPECT_EQ(v.absolute, std::nullopt) << "one absolute, one not: mixed";
    edit(c2).set_child_layout(abs);
    v = position_values(doc(), kids);
    EXPECT_EQ(v.absolute, true);
    EXPECT_TRUE(v.constraints_shown);
    // The page rectangle has no auto-layout parent, and one such layer is enough to turn the
    // toggle off.
    const NodeId mixed_parents[] = {c1, on_page};
    EXPECT_FALSE(position_values(doc(), mixed_parents).all_auto_layout_children);

    EXPECT_EQ(position_column_width(200), 64);
    EXPECT_EQ(position_column_width(100), 40);
    EXPECT_EQ(constraint_label("LeftRight"), "Left & right");
    EXPECT_EQ(constraint_label("TopBottom"), "Top & bottom");
    EXPECT_EQ(constraint_label("Center"), "Center");
}

TEST_F(DesignTab, VectorPanelValues) {
    VectorKind vk;
    VectorNetwork& net = vk.network;
    auto vertex = [](double x, double y, double r) {
        Vertex out;
        out.x = x;
        out.y = y;
        out.radius = r;
        return out;
    };
    // The third radius differs by 0.0000001 to show that radii are compared without the rounding
    // used for positions.
    net.vertices = {vertex(0, 0, 4), vertex(10, 0, 4), vertex(10, 5, 4.0000001)};
    net.segments = {Segment{0, 1, {}, {}}, Segment{1, 2, {}, {}}};
    net.vertices[1].cap = StrokeCap::Round;
    const NodeId v = make(vk, 0, 100, 50);
    VectorEditSession session;
    session.node = v;
    session.selected_vertices = {1};
    VectorPanelValues p = vector_panel_values(doc(), session, 200);
    EXPECT_EQ(p.field_width, 64);
    // The field width agrees with position_column_width at both panel widths: 64 for 200 and 40
    // for 100.
    EXPECT_EQ(vector_panel_values(doc(), session, 100).field_width, 40);
    EXPECT_EQ(p.points, (std::vector<std::uint64_t>{1}));
    ASSERT_TRUE(p.position);
    // Points are shown with the layer's offset added: vertex 1 at (10, 0) in a layer at (100, 50)
    // gives (110, 50).
    EXPECT_EQ(p.position->x, 110);
    EXPECT_EQ(p.position->y, 50);
    EXPECT_EQ(p.cap.value, StrokeCap::Round);

    // A segment alone selects both its ends, counted once with a vertex at one of them.
    session.selected_vertices = {0};
    session.selected_segments = {0};
    p = vector_panel_values(doc(), session, 200);
    EXPECT_EQ(p.points, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(p.radius, 4.0);
    EXPECT_TRUE(p.cap.mixed) << "a cap and no cap differ";
    // Not mixed together with no value is a state of its own: every selected point leaves the join
    // unset.
    EXPECT_FALSE(p.join.mixed);
    EXPECT_EQ(p.join.value, std::nullopt) << "Same as layer";
    // The size spans the selected points (0, 0) and (10, 0), so a height of 0 is a real value and
    // not a missing one.
    ASSERT_TRUE(p.size);
    EXPECT_EQ(p.size->x, 10);
    EXPECT_EQ(p.size->y, 0);
    // Segment 1 brings in points 1 and 2 beside the selected vertex 0, so the third radius now
    // takes part.
    session.selected_segments = {1};
    EXPECT_EQ(vector_panel_values(doc(), session, 200).radius, std::nullopt) << "4 and 4.0000001 are mixed";

    // Width-point mode: the sides of t 0.25, scale 2, bias 0.5 on a weight 4 stroke.
    StrokeProps stroke;
    stroke.weight = 4;
    stroke.width_profile = WidthProfile{{WidthPoint{0.25, 2, 0.5}}};
    edit(v).set_stroke(stroke);
    session.tool = static_cast<std::uint8_t>(VectorTool::width);
    session.width_point = 0;
    p = vector_panel_values(doc(), session, 200);
    ASSERT_TRUE(p.width_point_index);
    // A bias of 0.5 splits the sides as 1 - 0.5 to 1 + 0.5, which is 1 to 3.
    EXPECT_EQ(p.left_side, 1);
    EXPECT_EQ(p.right_side, 3);
    EXPECT_EQ(p.width_scale * p.stroke_weight, 8);
    // The profile has one point, so index 0 is the last valid one and a stale index 1 must give no
    // width point.
    session.width_point = 1;
    EXPECT_FALSE(vector_panel_values(doc(), session, 200).width_point_index) << "past the profile's end";
    session.tool = 0;
    // The session still holds the old selection and width point; a node that is not a vector must
    // clear vector_layer regardless.
    session.node = make(RectangleKind{});
    EXPECT_FALSE(vector_panel_values(doc(), session, 200).vector_layer);
}

}  // namespace
}  // namespace zelto::shell
