// Adding interactions and the reading of their parts from arguments: the click-navigate shortcut,
// defaults, durations and delays, normalising, overlay offsets, compiled expressions and names
// resolved to ids.
#include <gtest/gtest.h>

#include "proto_interaction_fixture.hpp"
#include "zelto/document/expr_parse.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::ProtoInteraction;

TEST_F(ProtoInteraction, AClickThatNavigatesInOneCall) {
    // A destination alone is enough: the trigger becomes a click and the action a navigation to
    // it.
    EXPECT_EQ(run("proto.interaction.add", args_of({{"id", a}, {"dest", b}})), Json({{"index", 0}}));
    // This refers into the layer's list, so everything is read from it before the next command
    // adds to that list.
    const Interaction& in = first(a);
    EXPECT_TRUE(std::holds_alternative<TriggerOnClick>(in.trigger));
    ASSERT_EQ(in.actions.size(), 1u);
    EXPECT_EQ(std::get<ActionNavigate>(in.actions[0].v).dest, b);
    EXPECT_TRUE(std::holds_alternative<TransitionInstant>(in.transition));
    EXPECT_EQ(in.duration_ms, 300u);
    EXPECT_TRUE(std::holds_alternative<EasingEaseOut>(in.easing));
    EXPECT_EQ(in.delay_ms, 0u);
    // Three targets: each gets a copy, the index is the last one's.
    select({a, b, c});
    // A's new interaction is at index 1, but the last target had none before, so the result is 0.
    EXPECT_EQ(run("proto.interaction.add", args_of({{"dest", b}})), Json({{"index", 0}}));
    EXPECT_EQ(list(a).size(), 2u);
    EXPECT_EQ(list(c).size(), 1u);
}

TEST_F(ProtoInteraction, DurationsAndDelays) {
    struct Case {
        Json args;
        std::uint32_t duration, delay;
    };
    // A trigger that keeps its delay, used by the rows that check how a delay is read.
    const Json enter = {{"type", "mouseEnter"}};
    // Durations are cut to whole milliseconds, so 12.9 gives 12, and held between 0 and 60000.
    // Delays are rounded, so 250.5 gives 251, and stop at 600000. A null `delayMs` gives way to
    // `delay_ms`, and `onHover` drops its delay.
    for (const auto& [extra, duration, delay] : std::to_array<Case>({
             {args_of({{"duration_ms", 200}}), 200, 0},
             {args_of({{"durationMs", 99999}}), 60000, 0},
             {args_of({{"durationMs", 12.9}}), 12, 0},
             {args_of({{"durationMs", -5}}), 0, 0},
             {args_of({{"delayMs", nullptr}, {"delay_ms", 250.5}, {"trigger", enter}}), 300, 251},
             {args_of({{"delayMs", 700000}, {"trigger", enter}}), 300, 600000},
             {args_of({{"delayMs", 400}, {"trigger", {{"type", "onHover"}}}}), 300, 0},
             {args_of({{"delayMs", 500}, {"trigger", {{"type", "mouseLeave"}}}}), 300, 500},
         })) {
        // The row is copied because the layer and destination are added to it, while `extra` stays
        // as it was for the messages.
        Json args = extra;
        args["id"] = b;
        args["dest"] = a;
        run("proto.interaction.add", args);
        EXPECT_EQ(list(b).back().duration_ms, duration) << extra.dump();
        EXPECT_EQ(list(b).back().delay_ms, delay) << extra.dump();
    }
    // The camelCase spelling is read first, so its bad value fails the command even though the
    // other spelling holds a good one.
    EXPECT_EQ(refused("proto.interaction.add", args_of({{"id", b}, {"dest", a}, {"durationMs", "soon"}, {"duration_ms", 200}})),
              "invalid parameters for `proto.interaction.add`: `durationMs` must be a number");
    // A negative delay is refused, unlike a negative duration, which became 0 above.
    EXPECT_EQ(refused("proto.interaction.add", args_of({{"id", b}, {"dest", a}, {"delayMs", -1}, {"delay_ms", 5}})),
              "invalid parameters for `proto.interaction.add`: delayMs: milliseconds, 0 or more");
}

TEST_F(ProtoInteraction, OverlayOffsetsOnlyWithAManualPosition) {
    struct Case {
        const char* position;
        Json offset;
        std::optional<Point> want;
    };
    // With `center` the offset is dropped. With `manual` it is kept, but each coordinate is
    // limited, so 250000 becomes 100000.
    for (const auto& [position, offset, want] : std::to_array<Case>({
             {"center", Json::array({5, 5}), std::nullopt},
             {"manual", Json::array({250000, -3}), Point{100000, -3}},
             {"manual", Json::array({12, 34}), Point{12, 34}},
         })) {
        const Json action = {{"type", "openOverlay"}, {"dest", b}, {"position", position}, {"offset", offset}};
        run("proto.interaction.add", args_of({{"id", a}, {"action", action}}));
        EXPECT_EQ(std::get<ActionOpenOverlay>(list(a).back().actions[0].v).offset, want) << position << offset.dump();
        // The action commands store what the interaction command would.
        run("proto.action.add", args_of({{"id", a}, {"index", list(a).size() - 1}, {"action", action}}));
        EXPECT_EQ(std::get<ActionOpenOverlay>(list(a).back().actions[1].v).offset, want) << position << offset.dump();
    }
}

TEST_F(ProtoInteraction, ExpressionTextsCompileAndNamesBecomeIds) {
    run("proto.interaction.add",
        args_of({{"id", a}, {"action", {{"type", "setVariable"}, {"variable", "count"}, {"expression", "count + 1"}}}}));
    const auto& set = std::get<ActionSetVariable>(first(a).actions[0].v);
    EXPECT_EQ(set.variable, "V1");
    // The expression is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(set.expr);
    // The stored expression equals what the parser gives for the same text, so the text was
    // compiled on the way in and not just kept.
    EXPECT_EQ(*set.expr, *expr_parse("count + 1", *doc().variables));
    // A mode switch by names; a collection that matches nothing stays as written.
    run("proto.interaction.add",
        args_of({{"id", a}, {"action", {{"type", "setVariableMode"}, {"collection", "Theme"}, {"mode", "Dark"}}}}));
    // The positions in A's list follow the order of the adds in this test, so this is the second
    // interaction.
    const auto& mode = std::get<ActionSetVariableMode>(list(a).at(1).actions[0].v);
    EXPECT_EQ(mode.collection, "C1");
    EXPECT_EQ(mode.mode, "M2");
    run("proto.interaction.add",
        args_of({{"id", a}, {"action", {{"type", "setVariableMode"}, {"collection", "Nope"}, {"mode", "Dark"}}}}));
    // Modes are looked up within their collection. Without a matching collection `Dark` can't
    // become `M2`, and the command still succeeds.
    EXPECT_EQ(std::get<ActionSetVariableMode>(list(a).at(2).actions[0].v).mode, "Dark");
    // A condition given by names in JSON is stored with ids.
    const Json by_name = {{"op",
                           {{"op", "equals"},
                            {"args", Json::array({Json{{"value", {{"type", "alias"}, {"value", "open"}}}},
                                                  Json{{"value", {{"type", "boolean"}, {"value", true}}}}})}}}};
    Json conditional = json_parse(R"({"type": "conditional", "blocks": [{"actions": [{"type": "back"}]}]})");
    // The condition is put in as expression JSON that uses the name `open`, so the command has to
    // resolve names inside a conditional's blocks as well.
    conditional["blocks"][0]["condition"] = by_name;
    run("proto.interaction.add", args_of({{"id", a}, {"action", conditional}}));
    const auto& cond = std::get<ActionConditional>(list(a).at(3).actions[0].v);
    // The parser resolves `open` against the same variables, so equality shows that the stored
    // condition holds the id.
    EXPECT_EQ(*cond.blocks[0].condition, *expr_parse("open == true", *doc().variables));
}

}  // namespace
}  // namespace zelto
