/*
 * Checks the JSON properties that set boolean operations and the ratios and angles of stars and
 * ellipses. Each test applies a property text to a layer and reads the stored kind or the error
 * back. Layers are reused between cases, so a later value also has to replace the earlier one.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/engine/props/apply_props.hpp"

namespace zelto {
namespace {

constexpr std::string_view kBad = "invalid parameters for `node.set`: ";
constexpr std::string_view kOpMessage =
    "booleanOperation / operandOperation: union|subtract|intersect|exclude (null: the group's, for operands)";

// `group` must be declared before `operand`, which is created inside it; `loose` has no boolean
// group around it.
struct BooleanProps : test::PropsFixture {
    NodeId group = *doc_create_node(doc, page, BooleanOpKind{}, "Union", 0, 0, 100, 100);
    NodeId operand = test::add_rect(doc, 0, 0, 10, 10, group);
    NodeId loose = test::add_rect(doc, 0, 0, 10, 10);
};

TEST_F(BooleanProps, GroupAndOperandOperations) {
    ASSERT_TRUE(apply(group, R"({"booleanOperation": "Subtract"})"));
    EXPECT_EQ((*n(group).as<BooleanOpKind>()).op, BoolOp::subtract);
    // A group has no outer operation to fall back on here, so null is refused; on an operand, null
    // clears the value.
    EXPECT_EQ(err(group, R"({"booleanOperation": null})"), std::string(kBad) + std::string(kOpMessage));
    EXPECT_EQ(err(group, R"({"booleanOperation": "merge"})"), std::string(kBad) + std::string(kOpMessage));

    // On an operand `booleanOperation` sets the layer's own operation, the same field that
    // `operandOperation` writes.
    ASSERT_TRUE(apply(operand, R"({"booleanOperation": "INTERSECT"})"));
    EXPECT_EQ(n(operand).bool_op, BoolOp::intersect);
    ASSERT_TRUE(apply(operand, R"({"operandOperation": null})"));
    EXPECT_FALSE(n(operand).bool_op);
    ASSERT_TRUE(apply(operand, R"({"operandOperation": "exclude"})"));
    EXPECT_EQ(n(operand).bool_op, BoolOp::exclude);
    EXPECT_EQ(err(operand, R"({"operandOperation": 2})"), std::string(kBad) + std::string(kOpMessage));

    // Even null is refused for a layer outside a boolean group, so clearing isn't a silent success
    // there.
    EXPECT_EQ(err(loose, R"({"booleanOperation": null})"), std::string(kBad) + "not a boolean group or a layer in one");
    EXPECT_EQ(err(loose, R"({"operandOperation": "union"})"), std::string(kBad) + "not a boolean group or a layer in one");
    EXPECT_EQ(err(999999, R"({"operandOperation": "union"})"), "no such node 999999");
}

TEST_F(BooleanProps, RatiosGivenWithAPercentSign) {
    const NodeId star = *doc_create_node(doc, page, StarKind{}, "Star", 0, 0, 10, 10);
    const NodeId ring = *doc_create_node(doc, page, EllipseKind{}, "Ellipse", 0, 0, 10, 10);
    struct Case {
        const char* props;
        double want;
    };
    auto star_inner = [&] { return (*n(star).as<StarKind>()).inner_ratio; };
    // The percent sign always divides by 100, so "0.5%" is 0.005. A bare number is divided only
    // above 1: 40 gives 0.4, 1.5 gives 0.015 and 0.25 stays.
    for (auto c : std::to_array<Case>({{R"({"innerRadius": "1%"})", 0.01},
                                       {R"({"innerRadius": "0.5%"})", 0.005},
                                       {R"({"ratio": 40})", 0.4},
                                       {R"({"ratio": 0.25})", 0.25},
                                       {R"({"ratio": 1.5})", 0.015},
                                       {R"({"innerRadius": "40%"})", 0.4}})) {
        ASSERT_TRUE(apply(star, c.props)) << c.props;
        EXPECT_DOUBLE_EQ(star_inner(), c.want) << c.props;
    }
    auto ring_inner = [&] { return (*n(ring).as<EllipseKind>()).inner; };
    // 100 would be a ratio of 1, but the inner ratio is capped at 0.99.
    for (auto c : std::to_array<Case>({{R"({"arcInner": "1%"})", 0.01},
                                       {R"({"arcInner": 0.5})", 0.5},
                                       {R"({"arcInner": 100})", 0.99},
                                       {R"({"arcInner": "50%"})", 0.5}})) {
        ASSERT_TRUE(apply(ring, c.props)) << c.props;
        EXPECT_DOUBLE_EQ(ring_inner(), c.want) << c.props;
    }
    // The sweep is limited to one full turn, so 720 degrees becomes 2 pi. The start isn't wrapped:
    // 450 degrees is stored as 2.5 pi.
    ASSERT_TRUE(apply(ring, R"({"arcSweep": 720, "arcStart": 450})"));
    EXPECT_DOUBLE_EQ((*n(ring).as<EllipseKind>()).sweep, 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ((*n(ring).as<EllipseKind>()).start, 2.5 * std::numbers::pi);
}

}  // namespace
}  // namespace zelto
