// One property of a layer at a time: its value never left out, read back under the property's label,
// the record unchanged when a value does not read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "zelto/codec/json_text.hpp"
#include "zelto/collab/node_props.hpp"

namespace zelto {
namespace {

// Dereferences the parse result without checking it, so the text passed in has to be valid JSON.
Json J(std::string_view text) { return *codec_parse_json(text); }

// Sets the boolean operation, the source and the layout so that a null has something to clear and
// a failed set has values it could damage. The child layout is left as it is, which the comparison
// with a plain Node{} relies on.
Node layer() {
    Node n = doc_node_new(7, RectangleKind{}, "R", 10, 20);
    n.bool_op = BoolOp::union_;
    n.source = 3;
    AutoLayout a;
    n.set_layout(a);
    return n;
}

TEST(NodeProps, ValuesReadIntoTheirFields) {
    Node n = layer();
    // The layout is present from layer(), so an empty one afterwards shows that null cleared it.
    // The next set starts from no layout and has to create one from the mode alone.
    ASSERT_TRUE(collab_set_node_prop(NodeProp::layout, n, J("null")));
    EXPECT_FALSE(n.layout());
    ASSERT_TRUE(collab_set_node_prop(NodeProp::layout, n, J(R"({"mode": "vertical"})")));
    ASSERT_TRUE(n.layout());
    ASSERT_TRUE(collab_set_node_prop(NodeProp::boolOp, n, J("null")));
    ASSERT_TRUE(collab_set_node_prop(NodeProp::source, n, J("null")));
    EXPECT_FALSE(n.bool_op);
    EXPECT_FALSE(n.source);
    ASSERT_TRUE(collab_set_node_prop(NodeProp::opacity, n, J("1")));
    EXPECT_EQ(n.opacity, 1.0f);
    ASSERT_TRUE(collab_set_node_prop(NodeProp::width, n, J("10")));
    // An integer and a floating literal of the same number must give the same width.
    const double w = n.width;
    ASSERT_TRUE(collab_set_node_prop(NodeProp::width, n, J("10.0")));
    EXPECT_EQ(n.width, w);
    // The value is a list but the field is a set: three entries with "b" twice are accepted and
    // leave two.
    ASSERT_TRUE(collab_set_node_prop(NodeProp::overrides, n, J(R"(["b", "a", "b"])")));
    EXPECT_EQ(n.overrides(), (std::set<std::string>{"a", "b"}));
    // No range is checked here.
    ASSERT_TRUE(collab_set_node_prop(NodeProp::opacity, n, J("1.5")));
    EXPECT_EQ(n.opacity, 1.5f);
    // Setting the kind replaces the rectangle with another alternative, and writing it back must
    // give the same JSON, with the count still 5.
    ASSERT_TRUE(collab_set_node_prop(NodeProp::kind, n, J(R"({"type": "polygon", "count": 5})")));
    EXPECT_TRUE(n.is<PolygonKind>());
    EXPECT_TRUE(json_strict_eq(collab_node_prop_value(NodeProp::kind, n), J(R"({"type": "polygon", "count": 5})")));
    // An empty list is written as [] and not left out.
    EXPECT_TRUE(json_strict_eq(collab_node_prop_value(NodeProp::fills, Node{}), J("[]")));
    EXPECT_TRUE(json_strict_eq(collab_node_prop_value(NodeProp::childLayout, layer()),
                               collab_node_prop_value(NodeProp::childLayout, Node{})));
}

TEST(NodeProps, FailuresNameTheirLabel) {
    struct Case {
        NodeProp p;
        const char* value;
        const char* error;
    };
    // Most rows expect the property's label, then the reason. 1e39 is a valid double but beyond
    // the float maximum of about 3.4e38, so it is refused and not stored as infinity. Parent and
    // position are refused as properties, with a message that carries no label prefix.
    for (const auto& [p, value, error] : std::to_array<Case>({
             {NodeProp::source, "-1", "source: invalid value: integer `-1`, expected u64"},
             {NodeProp::source, "1.5", "source: invalid type: floating point `1.5`, expected u64"},
             {NodeProp::bound, R"({"fills": 3})", "bound: invalid type: integer `3`, expected a string"},
             {NodeProp::name, "5", "name: invalid type: integer `5`, expected a string"},
             {NodeProp::opacity, "1e39", "opacity: invalid value: floating point `1000000000000000000000000000000000000000.0`, expected f32"},
             {NodeProp::kind, R"({"type": 3})", "kind: invalid type: integer `3`, expected variant identifier"},
             {NodeProp::parent, "1", "Parent is not a field"},
             {NodeProp::position, R"("a0")", "Position is not a field"},
         })) {
        Node n = layer();
        // The whole node is copied, so the comparison below also catches a change to some other
        // field.
        const Node before = n;
        auto r = collab_set_node_prop(p, n, J(value));
        ASSERT_FALSE(r) << value;
        EXPECT_EQ(collab_error_text(r.error()), error);
        EXPECT_EQ(n, before);
    }
    // Every field's label: the store's name in snake case.
    constexpr std::array<const char*, 44> kLabels = {
        "parent", "position", "name", "kind", "visible", "locked", "opacity", "blend", "transform", "width", "height",
        "fills", "strokes", "stroke", "effects", "corners", "constraints", "layout", "child_layout", "clip", "is_mask",
        "mask_type", "grids", "guides", "exports", "interactions", "overflow", "scroll_position", "styles", "bound",
        "var_modes", "bool_op", "constrain_proportions", "source", "exposed", "dev_status", "dev_changed", "dev_note",
        "overrides", "prop_refs", "plugin_data", "annotations", "code_links", "dev_resources"};
    // The index is cast to NodeProp, so the labels must stand in enumerator order: i = 2 is name
    // and expects "name: ". It starts at 2 because parent and position are refused with a
    // different text.
    for (std::size_t i = 2; i < kLabels.size(); ++i) {
        Node n = layer();
        const Node before = n;
        // One value, an array three deep, that has to fail for every property from name on. Only
        // the prefix is compared, as the reason depends on the type of the field.
        auto r = collab_set_node_prop(static_cast<NodeProp>(i), n, J("[[[]]]"));
        ASSERT_FALSE(r) << kLabels[i];
        EXPECT_TRUE(collab_error_text(r.error()).starts_with(std::string(kLabels[i]) + ": ")) << collab_error_text(r.error());
        EXPECT_EQ(n, before);
    }
}

TEST(NodeProps, DiffersOnlyWhereTheValuesDiffer) {
    const Node a = layer();
    Node b = a;
    EXPECT_FALSE(collab_node_prop_differs(NodeProp::opacity, a, b));
    b.opacity = 0.5f;
    EXPECT_TRUE(collab_node_prop_differs(NodeProp::opacity, a, b));
    EXPECT_FALSE(collab_node_prop_differs(NodeProp::name, a, b));
    // A different parent is not reported, in line with the setter, which does not treat it as a
    // field.
    b.parent = 99;
    EXPECT_FALSE(collab_node_prop_differs(NodeProp::parent, a, b));
    Node c = a;
    c.kind = EllipseKind{};
    EXPECT_TRUE(collab_node_prop_differs(NodeProp::kind, a, c));
    Node d = a;
    d.set_fills({});
    // Clearing the fills is a difference only if the layer had some; if it had none, both sides
    // are equal and the result must be false.
    EXPECT_TRUE(collab_node_prop_differs(NodeProp::fills, a, d) == !a.fills().empty());
    // A NaN is written as null on both sides: no change, or the session would send it for ever.
    Node nan1 = a, nan2 = a;
    nan1.opacity = std::nanf("");
    nan2.opacity = std::nanf("");
    // Node equality follows floating-point rules, where NaN never equals itself, so the property
    // comparison cannot rest on it.
    EXPECT_NE(nan1, nan2);
    EXPECT_FALSE(collab_node_prop_differs(NodeProp::opacity, nan1, nan2));
    EXPECT_TRUE(collab_node_prop_value(NodeProp::opacity, nan1).is_null());
    // Null against a real number is still a change.
    EXPECT_TRUE(collab_node_prop_differs(NodeProp::opacity, nan1, a));
    Node zero = a, minus = a;
    zero.width = 0;
    // Zero and negative zero compare equal as doubles, and the property comparison must agree.
    minus.width = -0.0;
    EXPECT_FALSE(collab_node_prop_differs(NodeProp::width, zero, minus));
}

}  // namespace
}  // namespace zelto
