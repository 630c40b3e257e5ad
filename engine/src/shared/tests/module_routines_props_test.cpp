// The module routines: component properties, cut-line parameters and texts.
#include <gtest/gtest.h>

#include "routine_layers.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "shared/node_scans.hpp"

namespace zelto {
namespace {

using test::make;

Vertex vtx(double x, double y) {
    Vertex v;
    v.x = x;
    v.y = y;
    return v;
}

TEST(ModuleRoutines, ComponentProperties) {
    EXPECT_EQ(comp_prop_ref_field_name("mainComponent"), "component");
    EXPECT_EQ(comp_prop_ref_field_name("characters"), "characters");
    EXPECT_EQ(comp_prop_ref_field_name("name"), "");

    const std::map<std::string, Json> defaults{{"Label", "New"}, {"Show", true}};
    const std::map<std::string, Json> previous{{"Label", "Mine"}, {"Old", 1}};
    // The keys come from the defaults, and the value from the previous set where it has the same
    // key: "Label" keeps "Mine", "Show" takes true, and "Old" is dropped because no default names
    // it.
    EXPECT_EQ(comp_swap_property_values(defaults, previous),
              (std::vector<std::pair<std::string, Json>>{{"Label", "Mine"}, {"Show", true}}));

    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId set = make(doc, page, ComponentSetKind{});
    const NodeId v1 = make(doc, set, ComponentKind{});
    const NodeId v2 = make(doc, set, ComponentKind{});
    make(doc, set, RectangleKind{});
    const NodeId deep = make(doc, make(doc, v1, FrameKind{}), RectangleKind{});
    const NodeId frame = make(doc, page, FrameKind{});
    const NodeId comp = make(doc, frame, ComponentKind{});
    const NodeId in_comp = make(doc, comp, RectangleKind{});
    const NodeId loose = make(doc, page, RectangleKind{});

    // The search upwards from `deep` doesn't stop at the variant v1: for a component inside a set,
    // the set is the owner.
    EXPECT_EQ(comp_property_owner(doc, deep), (PropertyOwner{PropertyOwnerKind::set, set}));
    EXPECT_EQ(comp_property_owner(doc, set), (PropertyOwner{PropertyOwnerKind::set, set}));
    EXPECT_EQ(comp_property_owner(doc, in_comp), (PropertyOwner{PropertyOwnerKind::component, comp}));
    // With no owner found, the result still carries the node that was asked about.
    EXPECT_EQ(comp_property_owner(doc, loose), (PropertyOwner{PropertyOwnerKind::none, loose}));
    // The rectangle placed directly in the set isn't a target; only its components are.
    EXPECT_EQ(comp_property_targets(PropertyOwnerKind::set, set, doc), (std::vector<NodeId>{v1, v2}));
    EXPECT_EQ(comp_property_targets(PropertyOwnerKind::component, comp, doc), (std::vector<NodeId>{comp}));
    EXPECT_TRUE(comp_property_targets(PropertyOwnerKind::set, 999, doc).empty());
}

TEST(ModuleRoutines, CutLineParameters) {
    VectorNetwork net;
    net.vertices = {vtx(0, 0), vtx(100, 0)};
    net.segments = {Segment{0, 1, {}, {}}};
    // Captures `net` by reference, so the later edits to its vertices and segments are what the
    // next calls see.
    auto at = [&](Point a, Point b) { return vec_cut_line_params(net, a, b, 0); };
    auto hit = at({50, -10}, {50, 10});
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->second.size(), 1u);
    // The cut at x = 50 meets a segment 100 long, so the parameter is 50 / 100.
    EXPECT_NEAR(hit->second[0], 0.5, 1e-9);
    EXPECT_EQ(at({0, -10}, {0, 10}), std::nullopt);    // only at the segment's end
    EXPECT_EQ(at({50, -10}, {50, -5}), std::nullopt);  // ends before the curve
    EXPECT_EQ(vec_cut_line_params(net, {50, -10}, {50, 10}, 1), std::nullopt);
    net.segments[0].b = 2;  // end vertex index equals the vertex count
    EXPECT_EQ(at({50, -10}, {50, 10}), std::nullopt);

    // An S-curve, y(t) = 240 t (1 - t) (1 - 2t): crossed at its middle by y = 0 (the ends are ignored)
    // and twice by y = 20, in ascending order.
    net.vertices = {vtx(0, 0), vtx(100, 0)};
    // The handles are offsets from their own end points, which puts the control points at (40, 80)
    // and (60, -80).
    net.segments = {Segment{0, 1, {40, 80}, {-40, -80}}};
    auto middle = at({-10, 0}, {110, 0});
    ASSERT_TRUE(middle);
    ASSERT_EQ(middle->second.size(), 1u);
    EXPECT_NEAR(middle->second[0], 0.5, 1e-9);
    // The curve peaks at about y = 23 in its first half, so y = 20 meets it on the way up near t =
    // 0.13 and on the way down near t = 0.30, both before the middle.
    auto two = at({-10, 20}, {110, 20});
    ASSERT_TRUE(two);
    ASSERT_EQ(two->second.size(), 2u);
    EXPECT_LT(two->second[0], two->second[1]);
    EXPECT_LT(two->second[1], 0.5);
}

TEST(ModuleRoutines, Texts) {
    EXPECT_EQ(svg_export_error_text(SvgDepthFailure{4, 9}),
              "cannot export layer 4: layer 9 exceeds the maximum export depth of 256; select an inner layer or "
              "reduce nesting");
    EXPECT_EQ(svg_export_error_text(std::nullopt), "nothing to export");
    // The exact label "Solid" is left out and the value stands alone; the lower-case "solid" is
    // printed in front of it.
    EXPECT_EQ(dev_inspect_row_text("Solid", "#FF0000"), "#FF0000");
    EXPECT_EQ(dev_inspect_row_text("solid", "#FF0000"), "solid #FF0000");
    EXPECT_EQ(dev_inspect_row_text("Linear", "a, b"), "Linear a, b");
}

}  // namespace
}  // namespace zelto
