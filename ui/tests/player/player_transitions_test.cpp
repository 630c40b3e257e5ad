/*
 * Checks the arithmetic behind a change of screen in the player, from single numbers up to whole
 * documents. The first tests feed byte codes and progress values to functions and compare poses,
 * reversed transitions and blended matrices. The SmartAnimate tests then build two frames in one
 * document, pair their layers by name path and read sizes, places and opacities from the document
 * that present_smart_animate returns. That result is separate from the fixture's own document, so
 * one setup serves several progress values.
 */
#include "zelto/ui/player/transitions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fixtures/numbers.hpp"
#include "player_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {
namespace {

using zelto::test::kNaN;

// The tested functions take the transition as a raw byte, so the enum class has to be cast by
// hand.
std::uint8_t code(PresentTransition t) { return static_cast<std::uint8_t>(t); }

TEST(PlayerTransitions, PoseTable) {
    using T = PresentTransition;
    // Offsets are fractions of a full step. Each want lists the outgoing x, y and opacity, then
    // the incoming ones, then whether the outgoing frame is on top. Directions 0 to 3 are left,
    // right, top and bottom. The slower partner of a slide covers 0.3 of the way: slideIn at 0.5
    // moves the outgoing frame by 0.3 × 0.5 = 0.15.
    const struct {
        T type;
        std::uint8_t direction;
        double t;
        TransitionPose want;
    } cases[] = {
        {T::instant, 0, 0.3, {0, 0, 0, 0, 0, 1, false}},
        {T::dissolve, 0, 0.3, {0, 0, 1, 0, 0, 0.3f, false}},
        {T::dissolve, 0, 1.2, {0, 0, 1, 0, 0, 1, false}},  // an overshooting easing stays opaque
        {T::smartAnimate, 0, -0.1f, {0, 0, 1, 0, 0, 0, false}},
        {T::moveIn, 0, 0.25, {0, 0, 1, 0.75f, 0, 1, false}},  // moveIn left comes in from the right
        {T::moveOut, 3, 0.5, {0, 0.5f, 1, 0, 0, 1, true}},
        {T::push, 0, 0.25, {-0.25f, 0, 1, 0.75f, 0, 1, false}},
        {T::push, 2, 0.5, {0, -0.5f, 1, 0, 0.5f, 1, false}},
        {T::slideIn, 1, 0.5, {0.15f, 0, 1, -0.5f, 0, 1, false}},
        {T::slideOut, 0, 0.5, {-0.5f, 0, 1, 0.15f, 0, 1, true}},
    };
    for (const auto& c : cases) {
        const TransitionPose got = present_transition_pose(code(c.type), c.direction, c.t);
        EXPECT_FLOAT_EQ(got.out_x, c.want.out_x) << int(c.type);
        EXPECT_FLOAT_EQ(got.out_y, c.want.out_y) << int(c.type);
        EXPECT_FLOAT_EQ(got.out_opacity, c.want.out_opacity) << int(c.type);
        EXPECT_FLOAT_EQ(got.in_x, c.want.in_x) << int(c.type);
        EXPECT_FLOAT_EQ(got.in_y, c.want.in_y) << int(c.type);
        EXPECT_FLOAT_EQ(got.in_opacity, c.want.in_opacity) << int(c.type);
        EXPECT_EQ(got.outgoing_on_top, c.want.outgoing_on_top) << int(c.type);
    }
}

// Going back swaps the in and out forms and flips the direction inside its pair, 0 with 1 and 2
// with 3. A push keeps its type and just turns round, while instant, dissolve and smartAnimate
// keep both type and direction.
TEST(PlayerTransitions, ReversedTransitions) {
    using T = PresentTransition;
    const struct {
        T type;
        std::uint8_t direction;
        T want_type;
        std::uint8_t want_direction;
    } cases[] = {
        {T::moveIn, 0, T::moveOut, 1}, {T::moveOut, 2, T::moveIn, 3}, {T::push, 1, T::push, 0},
        {T::slideIn, 3, T::slideOut, 2}, {T::slideOut, 1, T::slideIn, 0}, {T::instant, 2, T::instant, 2},
        {T::dissolve, 1, T::dissolve, 1}, {T::smartAnimate, 3, T::smartAnimate, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(present_reversed_transition(code(c.type), c.direction),
                  (std::pair{code(c.want_type), c.want_direction}))
            << int(c.type);
    EXPECT_EQ(present_transition_code(TransitionSlideOut{Direction::bottom}), (std::pair{code(T::slideOut), std::uint8_t{3}}));
    // A transition that carries no direction reports 0 for it.
    EXPECT_EQ(present_transition_code(TransitionDissolve{}), (std::pair{code(T::dissolve), std::uint8_t{0}}));
}

TEST(PlayerTransitions, InterpolateTurnsTheShortWay) {
    const double deg = std::numbers::pi / 180;
    const Affine a = Affine::rotate(170 * deg), b = Affine::rotate(-170 * deg);
    const Affine mid = present_interpolate_transform(a, {10, 10}, b, {10, 10}, {10, 10}, 0.5);
    // From 170° to -170° the short way is 20°, with 180° in its middle; blending the plain angles
    // would give 0°. atan2 may return that half turn as plus or minus pi, hence the abs.
    EXPECT_NEAR(std::abs(std::atan2(mid.b(), mid.a())), std::numbers::pi, 1e-9);  // through 180°, not 0°
    // The in-between size is centred on the in-between centre.
    const Affine ta = Affine::translate(0, 0), tb = Affine::translate(100, 0);
    // The centres lie at x = 5 and 100 + 15 = 115, so the middle is 60. The blended size is 20 by
    // 10, which makes its own centre the local point (10, 5).
    const Affine half = present_interpolate_transform(ta, {10, 10}, tb, {30, 10}, {20, 10}, 0.5);
    const Point centre = half.apply({10, 5});
    EXPECT_NEAR(centre.x, (5 + 115) / 2.0, 1e-9);
    EXPECT_NEAR(centre.y, 5, 1e-9);
    // A mirrored twin jumps to the destination at 0.5; before it the source holds.
    const Affine mirrored{{-1, 0, 0, 1, 10, 0}};
    EXPECT_EQ(present_interpolate_transform(ta, {10, 10}, mirrored, {10, 10}, {10, 10}, 0.5).m, mirrored.m);
    EXPECT_EQ(present_interpolate_transform(ta, {10, 10}, mirrored, {10, 10}, {10, 10}, 0.4).m, ta.m);
    // A source scaled to zero has no angle or scale to blend from, so at 0.7 the destination's
    // matrix is expected whole.
    EXPECT_EQ(present_interpolate_transform(Affine::scale(0, 0), {1, 1}, tb, {1, 1}, {1, 1}, 0.7).m, tb.m);
}

struct SmartAnimate : ::testing::Test, test::PlayerDoc {
    NodeId one = frame("One", 0, 0), two = frame("Two", 500, 0);
    // Dereferences without a check, so the id has to exist in that document.
    const Node& in(const Document& d, NodeId id) { return *doc_node(d, id); }
    // Returns the first layer below the root that bears the name. The root itself is skipped, even
    // if its own name matches.
    std::optional<NodeId> find(const Document& d, NodeId under, const std::string& name) {
        for (NodeId id : doc_subtree_ids(d, under))
            if (id != under && doc_node(d, id)->name == name) return id;
        return std::nullopt;
    }
};

TEST_F(SmartAnimate, LayerPaths) {
    const NodeId card = add(one, "Card/A", 0, 0, 10, 10, GroupKind{});
    const NodeId title = add(card, "Title", 0, 0, 10, 10);
    // The path starts below the frame and joins the names with the character \x1f, so the frame's
    // own path is empty.
    EXPECT_EQ(present_layer_path(doc, one, title), "Card/A\x1fTitle");
    EXPECT_EQ(present_layer_path(doc, one, one), "");
    EXPECT_EQ(present_layer_path(doc, two, title), std::nullopt);  // never meets that frame
    EXPECT_EQ(present_layer_path(doc, one, 987654), std::nullopt);
    // A "/" inside a name is not a level: "Card/A" › "Title" differs from "Card" › "A/Title".
    const NodeId card2 = add(two, "Card", 0, 0, 10, 10, GroupKind{});
    add(card2, "A\x1fTitle", 0, 0, 10, 10);
    const NodeId other = add(two, "Card", 0, 0, 10, 10, GroupKind{});
    add(add(other, "A", 0, 0, 10, 10, GroupKind{}), "Title", 0, 0, 10, 10);
    const auto pairs = present_match_layers(doc, one, doc, two);
    // Pairs hold the source layer first, then its destination. Title sits under a group named
    // "Card/A", and no group in the second frame has that name, so no pair may start with it.
    for (const auto& [s, d] : pairs) EXPECT_NE(s, title) << "a name holding the separator matched a path";
}

TEST_F(SmartAnimate, EndsAndMatchedLayers) {
    const NodeId a = add(one, "Box", 0, 0, 100, 50);
    node(a).opacity = 0.2f;
    const NodeId b = add(two, "Box", 200, 100, 200, 50);
    node(b).opacity = 1.0f;
    // NaN counts as finished, like 1: the result then equals the destination in every node.
    for (double t : {1.0, kNaN}) {
        const Document out = present_smart_animate(doc, one, doc, two, t);
        EXPECT_EQ(in(out, b).transform.m, in(doc, b).transform.m) << t;
        EXPECT_EQ(doc_diff_node_ids(out, doc.nodes, 100), std::vector<NodeId>{}) << t;
    }
    const Document mid = present_smart_animate(doc, one, doc, two, 0.5);
    EXPECT_DOUBLE_EQ(in(mid, b).width, 150);
    EXPECT_NEAR(in(mid, b).transform.m[4], 100, 1e-9);  // centre 50 → 300: 175, less half of 150
    // The vertical centres 25 and 125 meet at 75, less half of the height 50.
    EXPECT_NEAR(in(mid, b).transform.m[5], 50, 1e-9);
    EXPECT_FLOAT_EQ(in(mid, b).opacity, 0.6f);
    // An overshooting easing carries sizes and places past the end, never opacities.
    const Document over = present_smart_animate(doc, one, doc, two, 1.1);
    // At 1.1 the width is 100 + 1.1 × 100 = 210 and the centre 50 + 1.1 × 250 = 325, which puts
    // the left edge at 220. The opacity would reach 1.08 and is held at 1.
    EXPECT_GT(in(over, b).width, 200);
    EXPECT_GT(in(over, b).transform.m[4], 200);
    EXPECT_FLOAT_EQ(in(over, b).opacity, 1.0f);
}

TEST_F(SmartAnimate, FirstSourceMatchesAndTheOtherFadesOut) {
    const NodeId first = add(one, "Dot", 0, 0, 10, 10);
    const NodeId second = add(one, "Dot", 50, 0, 10, 10);
    const NodeId dest = add(two, "Dot", 100, 0, 10, 10);
    const Document mid = present_smart_animate(doc, one, doc, two, 0.25);
    EXPECT_NEAR(in(mid, dest).transform.m[4], 25, 1e-9);  // from the first one's place
    // The unmatched source comes along under the destination frame, fading out.
    std::vector<NodeId> copies;
    // Any child of the frame other than dest was put there by the animation.
    for (NodeId id : in(mid, two).children)
        if (id != dest) copies.push_back(id);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FLOAT_EQ(in(mid, copies[0]).opacity, 0.75f);
    EXPECT_NEAR(in(mid, copies[0]).transform.m[4], 50, 1e-9);
    EXPECT_EQ(in(mid, two).children.front(), dest);
    (void)first, (void)second;
}

TEST_F(SmartAnimate, NewGroupFadesAsOneAndSourceOnlyLayersStayInTheirGroup) {
    const NodeId shared_src = add(one, "List", 0, 0, 100, 100, GroupKind{});
    add(shared_src, "Kept", 0, 0, 10, 10);
    add(shared_src, "Gone", 0, 20, 10, 10);
    const NodeId shared_dst = add(two, "List", 0, 0, 100, 100, GroupKind{});
    add(shared_dst, "Kept", 0, 0, 10, 10);
    const NodeId fresh = add(two, "Fresh", 0, 0, 50, 50, GroupKind{});
    const NodeId inner = add(fresh, "Inner", 0, 0, 10, 10);
    node(inner).opacity = 0.8f;
    const Document mid = present_smart_animate(doc, one, doc, two, 0.5);
    // The new group rises from 0 to its own opacity. If Inner faded as well, it would show at 0.8
    // × 0.5 × 0.5 = 0.2 instead of 0.4.
    EXPECT_FLOAT_EQ(in(mid, fresh).opacity, 0.5f);
    EXPECT_FLOAT_EQ(in(mid, inner).opacity, 0.8f);  // only the topmost new layer fades
    const auto gone = find(mid, shared_dst, "Gone");
    // Stops the test here on failure, because the lines below dereference the result.
    ASSERT_TRUE(gone);
    EXPECT_EQ(*doc_node(mid, *gone)->parent, shared_dst);
    EXPECT_EQ(in(mid, shared_dst).children.at(1), *gone);  // its index in the source group
    EXPECT_FLOAT_EQ(in(mid, *gone).opacity, 0.5f);
    EXPECT_EQ(find(doc, two, "Gone"), std::nullopt);  // the destination document is untouched
}

}  // namespace
}  // namespace zelto::shell
