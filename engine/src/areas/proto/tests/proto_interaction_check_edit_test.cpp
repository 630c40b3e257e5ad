// Interaction commands that refuse their arguments, checked destinations, replace-then-patch edits,
// removal and the indexes they take.
#include <gtest/gtest.h>

#include "areas/proto/proto.hpp"
#include "proto_interaction_fixture.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::ProtoInteraction;

TEST_F(ProtoInteraction, ArgumentRefusals) {
    const std::string inv = "invalid parameters for `proto.interaction.add`: ";
    // An empty array wrapped 64 times makes 65 arrays inside one another, more than the command
    // reads.
    Json deep = Json::array();
    for (int i = 0; i < 64; ++i) deep = Json::array({deep});
    struct Case {
        Json args;
        std::string want;
    };
    // Each row goes through `refused`, which also checks that the document is unchanged. An empty
    // `want` marks the row where only the start of the message is compared.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"id", a}, {"actions", Json::array()}}), inv + "`action` required"},
             {args_of({{"id", a}, {"action", {{"type", "setVariable"}, {"variable", "nope"}, {"expression", "1"}}}}),
              inv + "setVariable: no such `variable`"},
             {args_of({{"id", a}, {"action", {{"type", "setVariable"}, {"variable", "open"}, {"expression", "label"}}}}),
              inv + "This gives text, but the variable holds true or false"},
             {args_of({{"id", a},
                       {"action", json_parse(R"({"type": "conditional",
                                                  "blocks": [{"expression": "count + 1", "actions": []}]})")}}),
              inv + "A condition must be true or false, not a number"},
             {args_of({{"id", a}, {"action", {{"type", "navigate"}, {"dest", 4242}}}}), inv + "destination 4242 doesn't exist"},
             {args_of({{"id", a}, {"dest", b}, {"actions", deep}}), inv + "actions are nested too deeply"},
             {args_of({{"id", a}, {"dest", b}, {"trigger", {{"type", "wave"}}}}), ""},
             {args_of({{"dest", b}}), "command `proto.interaction.add` is not available right now: nothing is selected (pass `ids`)"},
         })) {
        // The last row gives no layer and nothing is selected, so the command is reported as not
        // available instead of having invalid parameters.
        const std::string got = refused("proto.interaction.add", args);
        if (want.empty()) EXPECT_TRUE(got.starts_with(inv + "`trigger`: ")) << got;
        else EXPECT_EQ(got, want) << args.dump().substr(0, 200);
    }
    // One level less deep is read, and then refused for what it holds.
    Json ok = Json::array();
    // With 62 wraps there are 63 arrays. The nesting is accepted, so the message now names
    // `actions` as the parameter that can't be read.
    for (int i = 0; i < 62; ++i) ok = Json::array({ok});
    const std::string shallower = refused("proto.interaction.add", args_of({{"id", a}, {"actions", ok}}));
    EXPECT_TRUE(shallower.starts_with(inv + "`actions`: ")) << shallower;
    // After all the refusals the same layer still accepts a plain interaction.
    run("proto.interaction.add", args_of({{"id", a}, {"dest", b}}));
}

TEST_F(ProtoInteraction, DestinationsDeeperThanSixteenLevelsAreNotChecked) {
    // Arguments can't nest conditionals that deep (64 levels of JSON), so the walk is tested on its own.
    // Built by moves: assigning a braced list would copy every level and compile each action's copy.
    const auto nested = [](int levels) {
        std::vector<Action> list;
        list.emplace_back(ActionNavigate{999, false});
        for (int i = 0; i < levels; ++i) {
            ActionConditional wrap;
            wrap.blocks.push_back(ConditionalBlock{std::nullopt, std::move(list)});
            // The list was moved into the block, so it is cleared to a known state before it
            // receives the conditional around it.
            list.clear();
            list.emplace_back(std::move(wrap));
        }
        return list;
    };
    // Sixteen conditionals are still walked through, so the missing destination at the bottom is
    // found.
    const CmdStatus sixteen = proto_check_destinations("x", doc(), nested(16));
    ASSERT_FALSE(sixteen);
    EXPECT_EQ(cmd_error_fmt(sixteen.error()), "invalid parameters for `x`: destination 999 doesn't exist");
    // One conditional more and the navigation is out of the walk's reach: the check succeeds
    // although node 999 doesn't exist.
    EXPECT_TRUE(proto_check_destinations("x", doc(), nested(17)));
    EXPECT_EQ(refused("proto.interaction.add", args_of({{"id", a}, {"action", {{"type", "navigate"}, {"dest", 999}}}})),
              "invalid parameters for `proto.interaction.add`: destination 999 doesn't exist");
}

TEST_F(ProtoInteraction, SetReplacesThenPatches) {
    // A gets three equal interactions, at indexes 0 to 2, and B gets one below, so index 2 exists
    // on A alone.
    for (NodeId id : {a, a, a}) run("proto.interaction.add", args_of({{"id", id}, {"dest", b}}));
    run("proto.interaction.add", args_of({{"id", b}, {"dest", a}}));
    // Only the layer with an entry at the index is edited.
    run("proto.interaction.set", args_of({{"ids", ids({b, a})}, {"index", 2}, {"durationMs", 50}}));
    EXPECT_EQ(list(a).at(2).duration_ms, 50u);
    EXPECT_EQ(list(b).at(0).duration_ms, 300u);
    // `action` replaces the first action only; `interaction` then patches.
    run("proto.interaction.set",
        args_of({{"id", a}, {"index", 1}, {"actions", Json::array({{{"type", "back"}}, {{"type", "closeOverlay"}}})}}));
    // The list was back, closeOverlay. Replacing its first entry gives navigate, closeOverlay, so
    // the second action must survive.
    run("proto.interaction.set", args_of({{"id", a}, {"index", 1}, {"action", {{"type", "navigate"}, {"dest", b}}}}));
    ASSERT_EQ(list(a).at(1).actions.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ActionNavigate>(list(a).at(1).actions[0].v));
    EXPECT_TRUE(std::holds_alternative<ActionCloseOverlay>(list(a).at(1).actions[1].v));
    const Json whole = {{"trigger", {{"type", "onDrag"}}},
                        {"actions", Json::array({{{"type", "back"}}})},
                        {"transition", {{"type", "dissolve"}}},
                        {"duration_ms", 10},
                        {"easing", "linear"},
                        {"delay_ms", 0}};
    // The index 1.7 is cut to 1. `interaction` brings a duration of 10, and `durationMs` is
    // applied after it, so 77 is what remains.
    run("proto.interaction.set", args_of({{"id", a}, {"index", 1.7}, {"interaction", whole}, {"durationMs", 77}}));
    EXPECT_TRUE(std::holds_alternative<TriggerOnDrag>(list(a).at(1).trigger));
    EXPECT_EQ(list(a).at(1).duration_ms, 77u);
    // With `actions` [] and an `action` the list becomes that action.
    run("proto.interaction.set",
        args_of({{"id", a}, {"index", 0}, {"actions", Json::array()}, {"action", {{"type", "back"}}}}));
    EXPECT_EQ(list(a).at(0).actions.size(), 1u);
    const std::string inv = "invalid parameters for `proto.interaction.set`: ";
    struct Case {
        Json args;
        std::string want;
    };
    // A has three interactions, so index 3 is one past the end. A negative index is refused
    // outright, while 1e300 is cut to the largest unsigned 64-bit number and then not found.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"id", a}, {"index", 0}, {"actions", Json::array()}}), inv + "an interaction needs an action"},
             {args_of({{"id", a}, {"index", 3}}), inv + "no interaction 3"},
             {args_of({{"id", a}, {"index", -1}}), inv + "`index` must be ≥ 0"},
             {args_of({{"id", a}, {"index", 1e300}}), inv + "no interaction 18446744073709551615"},
             {args_of({{"id", a}}), inv + "`index` must be a number"},
         }))
        EXPECT_EQ(refused("proto.interaction.set", args), want) << args.dump();
}

TEST_F(ProtoInteraction, RemoveAndClear) {
    // Each interaction has a different destination, so the test can tell which one was removed.
    for (NodeId dest : {a, b, c}) run("proto.interaction.add", args_of({{"id", a}, {"dest", dest}}));
    // The index 0.5 is cut to 0. The entry leading to A goes, and the one leading to B moves to
    // the front.
    run("proto.interaction.remove", args_of({{"id", a}, {"index", 0.5}}));
    ASSERT_EQ(list(a).size(), 2u);
    EXPECT_EQ(std::get<ActionNavigate>(list(a).at(0).actions[0].v).dest, b);
    EXPECT_EQ(refused("proto.interaction.remove", args_of({{"id", b}, {"index", 0}})),
              "invalid parameters for `proto.interaction.remove`: no interaction 0");
    // Clearing accepts B although it has no interactions, unlike removing by index just above.
    EXPECT_EQ(run("proto.interaction.clear", args_of({{"ids", ids({a, b})}})), Json({{"ok", true}}));
    EXPECT_TRUE(list(a).empty());
    // An unknown layer is reported without the prefix about invalid parameters.
    EXPECT_EQ(refused("proto.interaction.clear", args_of({{"ids", ids({4242})}})), "no such node 4242");
}

}  // namespace
}  // namespace zelto
