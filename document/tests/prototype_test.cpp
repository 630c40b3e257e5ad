/*
 * Checks the prototype data model: easing curves and springs, device presets and rotation,
 * traversal of nested actions, variable references and record equality. Easings are evaluated over
 * a progress from 0 to 1; for springs that progress is stretched over the settle time, so the
 * curve tests and the settle-time tests depend on the same numbers. Many cases pin what replaces
 * an invalid or extreme input, such as NaN, a zero mass or an oversized custom device.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/spring_time.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto {
namespace {

// Builds one default-constructed value for each alternative of the variant, in index order, by
// expanding an index sequence. A new alternative is therefore covered by the end-point checks
// without a change here, but it must be default constructible.
std::vector<Easing> all_easings() {
    std::vector<Easing> out;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (out.push_back(Easing(std::in_place_index<I>)), ...);
    }(std::make_index_sequence<std::variant_size_v<Easing>>{});
    return out;
}

TEST(Easing, EndsAndClamping) {
    for (const Easing& e : all_easings()) {
        auto name = doc_variant_name(e);
        EXPECT_NEAR(doc_easing_eval(e, 0), 0, 1e-9) << name;
        EXPECT_NEAR(doc_easing_eval(e, 1), 1, 1e-9) << name;
        // Out-of-range progress is clamped before evaluation, so these results match the end
        // points exactly. NaN counts as 1, the finished state.
        EXPECT_EQ(doc_easing_eval(e, -0.5), doc_easing_eval(e, 0)) << name;
        EXPECT_EQ(doc_easing_eval(e, 2), doc_easing_eval(e, 1)) << name;
        EXPECT_EQ(doc_easing_eval(e, NAN), doc_easing_eval(e, 1)) << name;
    }
    // These easings must land on exactly 1.0, where the loop above allows a difference of 1e-9.
    for (const Easing& e : {Easing{EasingGentle{}}, Easing{EasingQuick{}}, Easing{EasingBouncy{}}, Easing{EasingSlow{}},
                            Easing{EasingLinear{}}, Easing{EasingEaseIn{}}, Easing{EasingEaseOut{}}})
        EXPECT_EQ(doc_easing_eval(e, 1), 1.0) << doc_variant_name(e);
}

TEST(Easing, CurveValues) {
    EXPECT_DOUBLE_EQ(doc_easing_eval(EasingEaseInOut{}, 0.5), 0.5);
    EXPECT_NEAR(doc_easing_eval(EasingEaseInBack{}, 0.5), -0.0876975, 1e-7);
    // The two back curves mirror each other: 1 - (-0.0876975) = 1.0876975. Ease-out at the
    // midpoint is 1 - 0.5^3 = 0.875.
    EXPECT_NEAR(doc_easing_eval(EasingEaseOutBack{}, 0.5), 1.0876975, 1e-7);
    EXPECT_NEAR(doc_easing_eval(EasingEaseOut{}, 0.5), 0.875, 1e-12);
    EasingCustomBezier def;
    EasingCustomBezier nan_x{NAN, 0, NAN, 1};
    EXPECT_EQ(doc_easing_eval(def, 0.3), doc_easing_eval(nan_x, 0.3));
    // Values of 50 and 10 give the same curve, so the vertical coordinates are limited at 10 or
    // below. The horizontal ones stay at 0.5 in both.
    EXPECT_EQ(doc_easing_eval(EasingCustomBezier{0.5, 50, 0.5, 50}, 0.4),
              doc_easing_eval(EasingCustomBezier{0.5, 10, 0.5, 10}, 0.4));
    // Control points on the diagonal turn the curve into a straight line, so the progress comes
    // back unchanged.
    EXPECT_NEAR(doc_easing_eval(EasingCustomBezier{0, 0, 1, 1}, 0.37), 0.37, 1e-9);
}

TEST(Easing, Springs) {
    // The fields are mass, stiffness and damping. A negative damping is replaced by 15 and a zero
    // mass by 1, which yields the gentle spring (1, 100, 15).
    EXPECT_EQ(doc_easing_eval(EasingCustomSpring{1, 100, -3}, 0.3), doc_easing_eval(EasingCustomSpring{1, 100, 15}, 0.3));
    EXPECT_EQ(doc_easing_eval(EasingCustomSpring{0, 100, 15}, 0.3), doc_easing_eval(EasingCustomSpring{1, 100, 15}, 0.3));
    EXPECT_EQ(doc_easing_eval(EasingCustomSpring{1, 100, 15}, 0.3), doc_easing_eval(EasingGentle{}, 0.3));
    // Undamped: oscillates over the whole 10 s and snaps to 1 at the end.
    double undamped_peak = 0;
    // Stops at 0.999 because progress 1 returns the snapped end value. Without damping the motion
    // swings between 0 and 2, so a peak above 1.9 shows that no amplitude is lost.
    for (int i = 0; i < 1000; ++i)
        undamped_peak = std::max(undamped_peak, doc_easing_eval(EasingCustomSpring{1, 100, 0}, i / 1000.0));
    EXPECT_GT(undamped_peak, 1.9);
    EXPECT_EQ(doc_easing_eval(EasingCustomSpring{1, 100, 0}, 1), 1.0);
    EXPECT_NEAR(doc_easing_eval(EasingBouncy{}, 0.15), 1.363, 2e-3);
    double peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, doc_easing_eval(EasingSlow{}, i / 1000.0));
    // The slow spring is overdamped, so it approaches 1 from below and must not overshoot.
    EXPECT_LE(peak, 1.0);
    // gentle settles in 0.92 s: at t = 0.5 the curve is at 0.46 s of its motion.
    double zeta = 0.75, omega = 10, tau = 0.46, wd = omega * std::sqrt(1 - zeta * zeta);
    // Closed form of an underdamped spring released at rest from 0 towards 1. For mass 1,
    // stiffness 100 and damping 15, omega = sqrt(100) = 10 and zeta = 15 / (2 * 10) = 0.75. At tau
    // = 0 the formula gives 1 - 1 * (1 + 0) = 0.
    double want = 1 - std::exp(-omega * zeta * tau) * (std::cos(wd * tau) + zeta * omega / wd * std::sin(wd * tau));
    EXPECT_NEAR(doc_easing_eval(EasingGentle{}, 0.5), want, 1e-12);
}

TEST(Easing, SpringSettleTimes) {
    // Gentle decays at zeta * omega = 7.5 per second, and 6.9 / 7.5 = 0.92 s. Dereferencing is
    // fine for springs, while easings that are not springs return nullopt, as checked at the end.
    EXPECT_NEAR(*spring_settle_time(EasingGentle{}), 0.92, 1e-12);
    EXPECT_NEAR(*spring_settle_time(EasingQuick{}), 0.69, 1e-12);
    EXPECT_NEAR(*spring_settle_time(EasingBouncy{}), 0.92, 1e-12);
    // Overdamped: 9.2 over the slower decay rate.
    const double zeta = 20 / (2 * std::sqrt(80.0)), omega = std::sqrt(80.0);
    // Here omega is about 8.944 and zeta about 1.118, so the slower rate is 8.944 / (1.118 + 0.5)
    // = 5.528, and 9.2 / 5.528 = 1.664 s.
    EXPECT_NEAR(*spring_settle_time(EasingSlow{}), 9.2 / (omega / (zeta + std::sqrt(zeta * zeta - 1))), 1e-12);
    EXPECT_NEAR(*spring_settle_time(EasingSlow{}), 1.664, 1e-3);
    EXPECT_EQ(spring_settle_time(EasingCustomSpring{0, 100, 15}), spring_settle_time(EasingGentle{}));  // mass 0 as 1
    EXPECT_EQ(spring_settle_time(EasingCustomSpring{1, NAN, 15}), spring_settle_time(EasingGentle{}));
    EXPECT_EQ(spring_settle_time(EasingCustomSpring{1, 100, -1}), spring_settle_time(EasingGentle{}));
    EXPECT_EQ(spring_settle_time(EasingCustomSpring{1, 100, 0}), 10.0);   // never settles
    EXPECT_EQ(spring_settle_time(EasingCustomSpring{10000, 1, 15}), 10.0);  // capped at 10 s
    EXPECT_EQ(spring_settle_time(EasingCustomSpring{1e-3, 1e6, 1}), spring_settle_time(1, 1e6, 1));
    EXPECT_EQ(spring_settle_time(EasingEaseOut{}), std::nullopt);
    EXPECT_EQ(spring_settle_time(EasingCustomBezier{}), std::nullopt);
}

TEST(Prototype, DevicesAndRotation) {
    PrototypeSettings s;
    EXPECT_FALSE(doc_device_preset(s));
    s.device = "iPhone 16";
    auto p = doc_device_preset(s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 393);
    EXPECT_EQ(p->height, 852);
    EXPECT_TRUE(p->rotates);
    EXPECT_EQ(p->colors.size(), 5u);
    // Preset names are matched with case, so this spelling finds nothing.
    s.device = "iphone 16";
    EXPECT_FALSE(doc_device_preset(s));
    s.device = "Custom size";
    // Each axis is handled on its own: a width below 1 falls back to 1280, while a height above
    // the limit is cut to 10000. Values in range are rounded to the nearest whole number, as 375.5
    // and 812.4 show below.
    s.custom_size = {0.5, 20000.7};
    p = doc_device_preset(s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 1280);
    EXPECT_EQ(p->height, 10000);
    EXPECT_TRUE(p->colors.empty());
    s.custom_size = {375.5, 812.4};
    EXPECT_EQ(doc_device_preset(s)->width, 376);
    EXPECT_EQ(doc_device_preset(s)->height, 812);

    // Surrounding spaces and letter case are ignored, and alternative spellings map to the same
    // rotation. Unknown or empty text gives no value rather than a default.
    EXPECT_EQ(doc_parse_rotation(" Landscape "), DeviceRotation::landscape);
    EXPECT_EQ(doc_parse_rotation("CCW_90"), DeviceRotation::landscape);
    EXPECT_EQ(doc_parse_rotation("none"), DeviceRotation::portrait);
    EXPECT_FALSE(doc_parse_rotation("180"));
    EXPECT_FALSE(doc_parse_rotation(""));

    PrototypeSettings a, b;
    EXPECT_TRUE(doc_prototype_settings_eq(a, b));
    b.color = "Black";
    EXPECT_FALSE(doc_prototype_settings_eq(a, b));
    a.custom_size.x = NAN;
    PrototypeSettings c = a;
    // Comparison follows floating-point rules, so settings holding a NaN differ even from their
    // own copy.
    EXPECT_FALSE(doc_prototype_settings_eq(a, c));
}

// A conditional nested `levels` deep; each level holds one navigate to its depth and the next conditional.
Action nested(int levels, int depth = 0) {
    ConditionalBlock block;
    block.actions.push_back(ActionNavigate{static_cast<NodeId>(depth + 1), false});
    // The navigate precedes the inner conditional in each list, so nested(20) holds destinations 1
    // to 20 from the outside in.
    if (levels > 1) block.actions.push_back(nested(levels - 1, depth + 1));
    return ActionConditional{{block}};
}

TEST(Prototype, VisitActionsDepthRule) {
    std::vector<Action> list{nested(20)};
    std::vector<NodeId> seen;
    // The visitor gets each action by reference, so its edits land in the list itself. The final 0
    // is the depth of the top list; the destination is recorded before it is changed.
    doc_actions_visit(list, [&](Action& a) {
        if (auto* n = std::get_if<ActionNavigate>(&a.v)) {
            seen.push_back(n->dest);
            n->dest += 100;  // the visitor may rewrite actions
        }
    }, 0);
    // Lists at depths 1..16 are inside conditionals; the top list holds only the conditional.
    ASSERT_EQ(seen.size(), 16u);
    // Destination 17 sits in a list at depth 17 and is not visited, so the last one seen is 16.
    EXPECT_EQ(seen.back(), 16u);
    auto& first = std::get<ActionConditional>(list[0].v).blocks[0].actions[0];
    EXPECT_EQ(std::get<ActionNavigate>(first.v).dest, 101u);
}

TEST(Prototype, VariableRefs) {
    ActionSetVariable set;
    set.variable = "VariableID:1";
    set.expr = Expr{ExprOpNode{ExprOp::add, {ExprValue{VariableAlias{"VariableID:1"}}, ExprValue{1.0}}}};
    Action set_action = set;  // the references borrow from the action
    auto refs = doc_action_variable_refs(set_action);
    // The assigned variable comes first, then those read by the expression. Repeats are kept, and
    // the literal 1.0 adds nothing.
    EXPECT_EQ(refs, (std::vector<std::string_view>{"VariableID:1", "VariableID:1"}));

    ConditionalBlock b1{Expr{ExprInMode{"VariableID:2", "m"}}, {ActionSetVariable{"VariableID:3", Json(1), {}}}};
    ConditionalBlock b2{Expr{ExprValue{VariableAlias{"VariableID:4"}}}, {}};
    Action cond = ActionConditional{{b1, b2}};
    refs = doc_action_variable_refs(cond);
    // The conditions of all blocks are listed before any block's actions, so 4 from the second
    // block precedes 3 from the first.
    EXPECT_EQ(refs, (std::vector<std::string_view>{"VariableID:2", "VariableID:4", "VariableID:3"}));
    EXPECT_TRUE(doc_action_variable_refs(ActionBack{}).empty());
}

TEST(Prototype, RecordEquality) {
    ActionSetVariable a{"v", Json(1), {}};
    ActionSetVariable b{"v", Json(1.0), {}};
    // An integer 1 and a floating-point 1.0 are different JSON values here, so the actions holding
    // them are unequal.
    EXPECT_NE(Action{a}, Action{b});
    Interaction i;
    EXPECT_EQ(i.duration_ms, 300u);
    EXPECT_TRUE(std::holds_alternative<EasingEaseOut>(i.easing));
    EXPECT_TRUE(std::holds_alternative<TransitionInstant>(i.transition));
    PrototypeSettings s;
    EXPECT_EQ(s.background, (Color{30 / 255.f, 30 / 255.f, 30 / 255.f, 1}));
}

}  // namespace
}  // namespace zelto
