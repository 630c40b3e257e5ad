/*
 * Exercises setting layer properties from JSON on a small in-memory document. The fixture's
 * helpers send a property object to one layer, then the tests read the layer or the error text
 * back. Between them they pin the order in which keys take effect, how numbers and words are read,
 * what a refused value leaves behind, and how the key table and the override groups treat each
 * spelling. The last tests call the resize and word-folding helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/node_resize.hpp"
#include "shared/props/prop_table.hpp"

namespace zelto {
namespace {

using test::args_of;

// The rectangle `r` unless another layer is named.
struct ApplyProps : test::PropsFixture {
    // The rectangle is added while the fixture is being built, which works because the base class
    // and its `doc` are constructed first.
    NodeId r = test::add_rect(doc, 0, 0, 100, 50);
    // Id 0 stands for `r` in all three helpers, so a test can't use them to address a layer
    // numbered 0.
    CmdStatus apply(const Json& props, NodeId id = 0) { return PropsFixture::apply(id ? id : r, props); }
    const Node& n(NodeId id = 0) { return PropsFixture::n(id ? id : r); }
    std::string err(const Json& props, NodeId id = 0) { return PropsFixture::err(id ? id : r, props); }
};

// `x` is given first, yet the position has to hold once the new size and the turn are in place.
// With width 50 the box is 50 by 50, and `e` must end at 10.
TEST_F(ApplyProps, SizesThenRotationThenPosition) {
    ASSERT_TRUE(apply(args_of({{"x", 10}, {"width", 50}, {"rotation", 90}})));
    EXPECT_EQ(n().width, 50);
    EXPECT_NEAR(n().transform.e(), 10, 1e-9);
    // At 90 degrees `b` is -1, which fixes the direction of a positive turn; a sign change in the
    // rotation code shows up here.
    EXPECT_NEAR(n().transform.b(), -1, 1e-12);
    // `w` is another spelling of `width`, and a negative size becomes 0 instead of being refused.
    ASSERT_TRUE(apply(args_of({{"w", -5}})));
    EXPECT_EQ(n().width, 0);
}

TEST_F(ApplyProps, ProportionLock) {
    doc_node_mut_opt(doc, r)->constrain_proportions = true;
    // The rectangle is 100 by 50, so doubling the width under the lock doubles the height to 100.
    ASSERT_TRUE(apply(args_of({{"width", 200}})));
    EXPECT_EQ(n().height, 100);
    // When both sides are given the lock doesn't interfere: the height is the given 50, not the
    // 150 that the ratio would produce.
    ASSERT_TRUE(apply(args_of({{"width", 300}, {"h", 50}})));
    EXPECT_EQ(n().width, 300);
    EXPECT_EQ(n().height, 50);
    // The lock takes a flag: any other value was taken as off with success.
    for (const Json& bad : {Json("yes"), Json(1), Json("x/y")})
        EXPECT_NE(err(args_of({{"constrainProportions", bad}})).find("`constrainProportions` must be a boolean"), std::string::npos)
            << bad.dump();
    // The refused values above must leave the flag as it was.
    EXPECT_TRUE(n().constrain_proportions);
    // Null is the one value besides a boolean that is accepted here, and it turns the lock off.
    ASSERT_TRUE(apply(args_of({{"constrainProportions", nullptr}})));
    EXPECT_FALSE(n().constrain_proportions);
}

TEST_F(ApplyProps, RotationResetsScaleAndKeepsCentre) {
    // The scale puts the local centre (50, 25) at (100, 25). Setting the rotation has to bring the
    // x axis back to length 1 while that point stays where it is.
    doc_node_mut_opt(doc, r)->transform = Affine::scale(2, 1);
    ASSERT_TRUE(apply(args_of({{"rotation", 45}})));
    const Affine& m = n().transform;
    EXPECT_NEAR(std::hypot(m.a(), m.b()), 1, 1e-12);
    const Point c = m.apply(Point{50, 25});
    EXPECT_NEAR(c.x, 100, 1e-9);
    EXPECT_NEAR(c.y, 25, 1e-9);
}

TEST_F(ApplyProps, GeneralKeys) {
    struct Case {
        const char* props;
        float opacity;
    };
    // A number above 1 is read as a percentage, so 50 gives 0.5 and 1.5 gives 0.015. A percent
    // sign forces the division even for small values: "1%" is 0.01, where a bare 1 would not
    // exceed 1.
    for (auto c : std::to_array<Case>({{R"({"opacity": 50})", 0.5f},
                                       {R"({"opacity": "50%"})", 0.5f},
                                       {R"({"opacity": 1.5})", 0.015f},
                                       {R"({"opacity": "1%"})", 0.01f},
                                       {R"({"opacity": "0.4"})", 0.4f}}))
    {
        ASSERT_TRUE(apply(json_parse(c.props))) << c.props;
        EXPECT_FLOAT_EQ(n().opacity, c.opacity) << c.props;
    }
    // A name is a text: a number was stored as its JSON text.
    EXPECT_EQ(err(args_of({{"name", 42}})), "invalid parameters for `node.set`: `name` must be a string");
    EXPECT_EQ(err(args_of({{"visible", "true"}})), "invalid parameters for `node.set`: `visible` must be a boolean");
    // Case doesn't matter for the word, but trailing text after a valid word makes it invalid, as
    // the next check shows.
    ASSERT_TRUE(apply(args_of({{"maskType", "LUMINANCE"}})));
    EXPECT_EQ(n().mask_type, MaskType::luminance);
    EXPECT_EQ(err(args_of({{"maskType", "luminance more"}})), "invalid parameters for `node.set`: maskType: alpha|vector|luminance");
    ASSERT_TRUE(apply(json_parse(R"({"constraints": {"horizontal": "left right", "vertical": "SCALE"}})")));
    EXPECT_EQ(n().constraints.horizontal, HConstraint::leftRight);
    EXPECT_EQ(n().constraints.vertical, VConstraint::scale);
    // Constraints that are no object were ignored with success.
    EXPECT_EQ(err(args_of({{"constraints", 3}})), "invalid parameters for `node.set`: constraints: {horizontal?, vertical?}");
    // The horizontal value from the earlier successful call must survive the refused one.
    EXPECT_EQ(n().constraints.horizontal, HConstraint::leftRight);
    EXPECT_EQ(err(args_of({{"blend", 3}})), "invalid parameters for `node.set`: unknown blend mode");
    EXPECT_EQ(err(args_of({{"rotation", "left"}})), "invalid parameters for `node.set`: `rotation` must be degrees");
}

// The call fails, yet `name` has been written: unknown keys don't undo the known ones. A caller
// that needs all or nothing has to arrange that itself. The message lists `bar` before `foo`
// although `foo` was given first.
TEST_F(ApplyProps, UnknownKeysAreReportedAfterTheKnownOnes) {
    auto s = apply(args_of({{"foo", 1}, {"name", "N"}, {"bar", 2}}));
    ASSERT_FALSE(s);
    EXPECT_EQ(n().name, "N");
    EXPECT_EQ(s.error().text, fmt::format("unknown properties: bar, foo (known: {})", kNodeSetHelp));
    EXPECT_TRUE(kNodeSetHelp.starts_with("name, visible, locked, opacity (0-1), blend, x, y"));
    EXPECT_TRUE(kNodeSetHelp.ends_with("overflow, pluginData {k: v}"));
    // Nothing to set is a success on an existing layer, but a missing layer fails even with an
    // empty object.
    EXPECT_TRUE(apply(Json::object()));
    EXPECT_EQ(err(Json::object(), 424242), "no such node 424242");
}

TEST_F(ApplyProps, ShapeKeys) {
    NodeId star = *doc_create_node(doc, doc.pages.front(), StarKind{}, "Star", 0, 0, 10, 10);
    // The point count is capped at 60 instead of being refused, and an inner radius of 50 is read
    // as a percentage, giving 0.5.
    ASSERT_TRUE(apply(args_of({{"pointCount", 500}, {"innerRadius", 50}}), star));
    EXPECT_EQ((*n(star).as<StarKind>()).count, 60u);
    EXPECT_DOUBLE_EQ((*n(star).as<StarKind>()).inner_ratio, 0.5);
    EXPECT_EQ(err(args_of({{"pointCount", 5}})), "invalid parameters for `node.set`: pointCount applies to polygons and stars");
    // `r` is a rectangle, yet the message is about the value: a bad type is reported here before
    // any complaint about the kind of layer.
    EXPECT_EQ(err(args_of({{"arcStart", "x"}})), "invalid parameters for `node.set`: `arcStart` must be a number");
}

TEST_F(ApplyProps, OverrideGroups) {
    struct Case {
        const char* key;
        const char* group;
    };
    // `letter` belongs to `textStyle` while the shorter `lett` falls through to `other`, so a
    // partial word isn't enough. The empty key also lands in `other`.
    for (auto c : std::to_array<Case>({{"strokeBottomWeight", "strokes"}, {"paddingHorizontal", "padding"},
                                       {"counterAxisAlignContent", "alignment"}, {"openTypeFeatures", "textStyle"},
                                       {"bottomRightRadius", "corners"}, {"fontWeight", "textStyle"},
                                       {"letter", "textStyle"}, {"lett", "other"}, {"leadingTrim", "other"},
                                       {"text", "characters"}, {"x", "other"}, {"", "other"}, {"sizingH", "size"},
                                       {"layoutSizingHorizontal", "other"}, {"itemSpacing", "gap"}}))
        EXPECT_EQ(cmd_prop_override_group(c.key), c.group) << c.key;

    // With a source set, the properties written are recorded as overrides. `x` is applied too but
    // leaves no entry, so moving such a layer doesn't count as overriding it.
    doc_node_mut_opt(doc, r)->source = 7;
    ASSERT_TRUE(apply(args_of({{"name", "A"}, {"x", 3}, {"opacity", 0.5}})));
    EXPECT_EQ(n().overrides(), (std::set<std::string>{"name", "opacity"}));
}

// Every spelling reaches a body that takes it, and an alias behaves as its key.
TEST_F(ApplyProps, TableRoutesEverySpellingToItsFamily) {
    NodeId frame = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "F", 0, 0, 10, 10);
    for (const PropKey& k : prop_keys()) {
        const PropKey* key_row = prop_key_find(k.key);
        ASSERT_NE(key_row, nullptr) << k.name;
        EXPECT_EQ(key_row->family, k.family) << k.name;
        EXPECT_EQ(key_row->apply, k.apply) << k.name;
        // Comparing addresses also catches a spelling listed twice, since a lookup can return only
        // one of the two rows.
        EXPECT_EQ(prop_key_find(k.name), &k);
        if (!k.apply) continue;
        // The values may be refused, as many keys don't take all three, but a refusal must not be
        // an internal error.
        for (const Json& value : {Json(nullptr), Json(1), Json("x")}) {
            Json props = Json::object();
            props[std::string(k.name)] = value;
            auto s = apply(props, frame);
            if (!s) {
                EXPECT_NE(s.error().kind, CmdError::Kind::Internal) << k.name << ": " << s.error().text;
            }
        }
    }
    // The lookup is exact: neither case nor a trailing space is forgiven.
    EXPECT_EQ(prop_key_find("Name"), nullptr);
    EXPECT_EQ(prop_key_find("name "), nullptr);
    EXPECT_EQ(prop_key_find("zzz"), nullptr);
}

TEST_F(ApplyProps, GroupResizeScalesChildren) {
    NodeId g = *doc_create_node(doc, doc.pages.front(), GroupKind{}, "G", 0, 0, 100, 50);
    NodeId c = *doc_create_node(doc, g, RectangleKind{}, "C", 10, 0, 20, 10);
    // The width factor is 200 / 100 = 2, so the child's 20 becomes 40.
    ASSERT_TRUE(cmd_node_resize(doc, g, 200, 50));
    EXPECT_EQ(n(c).width, 40);
    EXPECT_EQ(cmd_node_resize(doc, 99999, 1, 1).error(), CmdError::no_such_node(99999));
}

TEST(PropEnumWord, LowerCamelCase) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Spaces, hyphens, underscores and inner capitals all mark word starts, so every spelling
    // folds to one form.
    for (auto c : std::to_array<Case>({{"Space between", "spaceBetween"}, {"space-between", "spaceBetween"},
                                       {"SPACE_BETWEEN", "spaceBetween"}, {"spaceBetween", "spaceBetween"},
                                       {"LeftRight", "leftRight"}, {"  center ", "center"}}))
        EXPECT_EQ(prop_enum_word(Json(c.in)), c.out) << c.in;
    // A value that isn't text yields no word at all.
    EXPECT_FALSE(prop_enum_word(Json(3)));
    // Keys are rewritten at the top level and inside arrays, but the object under `type` keeps its
    // `aB`.
    EXPECT_EQ(json_snake_keys(json_parse(R"({"crossGap": 1, "type": {"aB": 2}, "l": [{"xY": 1}]})")),
              json_parse(R"({"cross_gap": 1, "type": {"aB": 2}, "l": [{"x_y": 1}]})"));
}

}  // namespace
}  // namespace zelto
