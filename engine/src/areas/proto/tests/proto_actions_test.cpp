// Actions inside an interaction by path, and the blocks of conditional actions: reading paths,
// inserting, replacing, removing and reordering actions, adding, editing and removing blocks, on
// every target that has the interaction and never half done.
#include <gtest/gtest.h>

#include "proto_fixture.hpp"
#include "zelto/document/expr_parse.hpp"

namespace zelto {
namespace {

using test::args_of;

// Each test starts from this three-action interaction, so the literal paths below refer to it: [2,
// 0, 0] is the first action of the if block and [2, 1, 0] the first of the else block.
struct ProtoActions : test::ProtoFixture {
    // Interaction 0 of A: [back, openUrl x, conditional [if open: [back], else: [closeOverlay]]].
    void SetUp() override {
        // The base set-up must come first, since the command below runs on node `a` of the
        // document it prepares.
        ProtoFixture::SetUp();
        const Json blocks = Json::array({{{"expression", "open"}, {"actions", Json::array({{{"type", "back"}}})}},
                                         {{"actions", Json::array({{{"type", "closeOverlay"}}})}}});
        run("proto.interaction.add",
            args_of({{"id", a},
                     {"actions", Json::array({{{"type", "back"}},
                                              {{"type", "openUrl"}, {"url", "x"}},
                                              {{"type", "conditional"}, {"blocks", blocks}}})}}));
    }
    // Looks the list up anew on each call, so an expectation reads the state left by the last
    // command. Id 0 stands for `a`.
    const std::vector<Action>& top(NodeId id = 0) { return node(id ? id : a).interactions().at(0).actions; }
    // Holds only while the conditional sits at index 2; `std::get` throws otherwise. Tests that
    // shift the list use `top()` with the new index instead.
    const ActionConditional& cond() { return std::get<ActionConditional>(top().at(2).v); }
    // Fills in only keys that are absent. A given null `index` is kept, which lets a test send one
    // on purpose, and `ids` keeps `id` from being added.
    Json with(Json args) {
        if (!args.contains("id") && !args.contains("ids")) args["id"] = a;
        if (!args.contains("index")) args["index"] = 0;
        return args;
    }
    // Hides the base version, so refusals get the default node and index by themselves, while
    // calls to `run` have to wrap their arguments in `with`.
    std::string refused(std::string_view cmd, const Json& args) { return ProtoFixture::refused(cmd, with(args)); }
};

TEST_F(ProtoActions, PathsAreReadBeforeTheyAreWalked) {
    const std::string inv = "invalid parameters for `proto.action.remove`: ";
    // 35 entries is an odd count, which is the right shape, so the length is what gets refused.
    // Action 0 is no conditional either, yet the message is about shape: that check comes before
    // the walk.
    Json long_path = Json::array();
    for (int i = 0; i < 35; ++i) long_path.push_back(0);
    struct Case {
        Json path;
        std::string want;
    };
    // The first cases fail on form, the later ones on the walk. 1000000 is refused as a number,
    // while 999999 is read and then finds no action. [0, 0, 0] enters a `back` action, which has
    // no blocks, and [2, 3, 0] asks for block 3 where only 0 and 1 exist.
    for (const auto& [path, want] : std::to_array<Case>({
             {Json("0"), inv + "`path` must be a list of indexes"},
             {Json::array(), inv + "`path` must be [action] or [action, block, action, …]"},
             {Json::array({0, 1}), inv + "`path` must be [action] or [action, block, action, …]"},
             {long_path, inv + "`path` must be [action] or [action, block, action, …]"},
             {Json::array({1.5}), inv + "`path` holds whole numbers ≥ 0"},
             {Json::array({-1}), inv + "`path` holds whole numbers ≥ 0"},
             {Json::array({1000000}), inv + "`path` holds whole numbers ≥ 0"},
             {Json::array({"x"}), inv + "`path` holds whole numbers ≥ 0"},
             {Json::array({0, 0, 0}), inv + "no action there: `path` must lead through conditional actions and their blocks"},
             {Json::array({2, 3, 0}), inv + "no action there: `path` must lead through conditional actions and their blocks"},
             {Json::array({999999}), inv + "no action there: `path` must lead through conditional actions and their blocks"},
             {nullptr, inv + "`path` required"},
         }))
        EXPECT_EQ(refused("proto.action.remove", args_of({{"path", path}})), want) << path.dump();
    // Texts and booleans read as numbers: [true] is [1].
    run("proto.action.remove", with(args_of({{"path", Json::array({true})}})));
    // Removing index 1, the openUrl, moved the conditional from 2 to 1.
    EXPECT_TRUE(std::holds_alternative<ActionConditional>(top().at(1).v));
    run("proto.action.remove", with(args_of({{"path", Json::array({"0"})}})));
    // The text "0" removed the leading `back`, leaving just the conditional.
    EXPECT_EQ(top().size(), 1u);
}

TEST_F(ProtoActions, AddInsertsWhereThePathSays) {
    const Json back = {{"type", "back"}};
    // Without a path the action is appended: the list held three, so it lands at index 3.
    EXPECT_EQ(run("proto.action.add", with(args_of({{"action", back}}))), Json({{"path", Json::array({3})}}));
    // Inserting at 0 shifts the rest up by one, which puts the conditional at 3 for the nested
    // path below.
    EXPECT_EQ(run("proto.action.add", with(args_of({{"action", {{"type", "closeOverlay"}}}, {"path", Json::array({0})}}))),
              Json({{"path", Json::array({0})}}));
    EXPECT_TRUE(std::holds_alternative<ActionCloseOverlay>(top().at(0).v));
    // Inside the else block of the conditional, now at 3.
    run("proto.action.add", with(args_of({{"action", back}, {"path", Json::array({3, 1, 0})}})));
    // The else block began with closeOverlay alone and now holds two actions.
    EXPECT_EQ(std::get<ActionConditional>(top().at(3).v).blocks[1].actions.size(), 2u);
    // The count is still 5, because the nested insert went into the block's list and not the top
    // one: three at the start, one appended, one put in front.
    EXPECT_EQ(refused("proto.action.add", args_of({{"action", back}, {"path", Json::array({6})}})),
              "invalid parameters for `proto.action.add`: index 6 is past the end (5 actions)");
    EXPECT_EQ(refused("proto.action.add", args_of({{"path", Json::array({0})}})),
              "invalid parameters for `proto.action.add`: `action` required");
}

TEST_F(ProtoActions, AListHoldsAtMostTwoHundredActions) {
    Json many = Json::array();
    for (int i = 0; i < 199; ++i) many.push_back({{"type", "back"}});
    // Replaces the interaction's actions, so the three from the set-up don't count: 199 plus one
    // reaches exactly 200, and the next is refused even with a valid position.
    run("proto.interaction.set", with(args_of({{"actions", many}})));
    run("proto.action.add", with(args_of({{"action", {{"type", "back"}}}})));
    EXPECT_EQ(top().size(), 200u);
    EXPECT_EQ(refused("proto.action.add", args_of({{"action", {{"type", "back"}}}, {"path", Json::array({0})}})),
              "invalid parameters for `proto.action.add`: at most 200 actions in a list");
}

TEST_F(ProtoActions, SetRemoveMove) {
    run("proto.action.set", with(args_of({{"path", Json::array({2, 0, 0})}, {"action", {{"type", "navigate"}, {"dest", b}}}})));
    EXPECT_TRUE(std::holds_alternative<ActionNavigate>(cond().blocks[0].actions[0].v));
    // The only action of a block may go; the block stays, empty.
    run("proto.action.remove", with(args_of({{"path", Json::array({2, 0, 0})}})));
    EXPECT_TRUE(cond().blocks[0].actions.empty());
    // `to` is the position in the finished list: [back, openUrl, conditional] becomes [openUrl,
    // conditional, back], with `back` at 2.
    EXPECT_EQ(run("proto.action.move", with(args_of({{"path", Json::array({0})}, {"to", 2}}))),
              Json({{"path", Json::array({2})}}));
    EXPECT_TRUE(std::holds_alternative<ActionOpenUrl>(top().at(0).v));
    EXPECT_TRUE(std::holds_alternative<ActionBack>(top().at(2).v));
    // Moving an action onto its own place is accepted and reports the same path.
    EXPECT_EQ(run("proto.action.move", with(args_of({{"path", Json::array({1})}, {"to", 1}}))),
              Json({{"path", Json::array({1})}}));
    const std::string inv = "invalid parameters for `proto.action.";
    // With three actions the last valid target is 2. Moving doesn't lengthen the list, so 3 is
    // refused here although `add` can put a new action there.
    EXPECT_EQ(refused("proto.action.move", args_of({{"path", Json::array({0})}, {"to", 3}})), inv + "move`: the list has 3 actions");
    EXPECT_EQ(refused("proto.action.move", args_of({{"path", Json::array({0})}})), inv + "move`: `to` must be a number");
    EXPECT_EQ(refused("proto.action.set", args_of({{"path", Json::array({3})}, {"action", {{"type", "back"}}}})),
              inv + "set`: no action there: `path` must lead through conditional actions and their blocks");
    // The interaction keeps a top-level action.
    run("proto.interaction.set", with(args_of({{"actions", Json::array({{{"type", "back"}}})}})));
    // Unlike a block's list, which may become empty, the interaction's own list must keep one
    // action.
    EXPECT_EQ(refused("proto.action.remove", args_of({{"path", Json::array({0})}})),
              inv + "remove`: an interaction needs an action: remove the interaction instead");
}

TEST_F(ProtoActions, ActionsAreCheckedAsTheyAreRead) {
    const std::string inv = "invalid parameters for `proto.action.add`: ";
    Json fifty_one = Json::array();
    // One block over the limit, with nothing else in them, so the message can only come from the
    // count.
    for (int i = 0; i < 51; ++i) fifty_one.push_back({{"actions", Json::array()}});
    struct Case {
        Json action;
        std::string want;
    };
    // Faults inside the given action are reported under the command's own name: an unknown
    // variable, too many blocks and a destination id that isn't in the document.
    for (const auto& [action, want] : std::to_array<Case>({
             {{{"type", "setVariable"}, {"variable", "nope"}, {"value", 1}}, inv + "no variable `nope`"},
             {{{"type", "conditional"}, {"blocks", fifty_one}}, inv + "at most 50 blocks"},
             {{{"type", "navigate"}, {"dest", 4242}}, inv + "destination 4242 doesn't exist"},
         }))
        EXPECT_EQ(refused("proto.action.add", args_of({{"action", action}})), want) << action.dump();
}

TEST_F(ProtoActions, EveryTargetOrNone) {
    // Gives `b` a single `back`, so the path [2, 0, 0] exists on `a` but not on `b`. One failing
    // target refuses the whole command, even with `a` listed first.
    run("proto.interaction.add", args_of({{"id", b}, {"actions", Json::array({{{"type", "back"}}})}}));
    // c has no interaction: skipped; b has one but the path fails there.
    EXPECT_EQ(refused("proto.action.remove", args_of({{"ids", ids({a, c, b})}, {"path", Json::array({2, 0, 0})}})),
              "invalid parameters for `proto.action.remove`: no action there: `path` must lead through conditional actions and their blocks");
    // Skipping nodes without the interaction works only while some target has it; with `c` alone
    // there is nothing to change, and that is an error.
    EXPECT_EQ(refused("proto.action.add", args_of({{"ids", ids({c})}, {"action", {{"type", "back"}}}})),
              "invalid parameters for `proto.action.add`: no interaction 0");
    // A fraction is a number but no valid position, so its message differs from the one for null
    // below.
    EXPECT_EQ(refused("proto.action.add", args_of({{"action", {{"type", "back"}}}, {"index", 1.5}})),
              "invalid parameters for `proto.action.add`: `index` out of range");
    EXPECT_EQ(refused("proto.action.add", args_of({{"action", {{"type", "back"}}}, {"index", nullptr}})),
              "invalid parameters for `proto.action.add`: `index` must be a number");
    // `c` is skipped and `b` already had one action, so the reported index 1 is the place in the
    // list of `b`.
    EXPECT_EQ(run("proto.action.add", with(args_of({{"ids", ids({c, b})}, {"action", {{"type", "back"}}}}))),
              Json({{"path", Json::array({1})}}));
}

TEST_F(ProtoActions, AddingBlocks) {
    const Json at = Json::array({2});
    // The conditional has an else at block 1. The new block goes in front of it and takes index 1,
    // because an else has to stay last.
    EXPECT_EQ(run("proto.conditional.addBlock", with(args_of({{"path", at}}))), Json({{"block", 1}}));
    // Stops the test here if the count is wrong, since the lines below index up to block 2.
    ASSERT_EQ(cond().blocks.size(), 3u);
    EXPECT_FALSE(cond().blocks[2].condition);
    // The default condition: the first boolean variable equal to its value.
    EXPECT_EQ(*cond().blocks[1].condition, *expr_parse("open == false", *doc().variables));
    const std::string inv = "invalid parameters for `proto.conditional.addBlock`: ";
    struct Case {
        Json args;
        std::string want;
    };
    // The conditional has an else while these run. The case with "yes" and an expression therefore
    // breaks two rules, and the message about the condition is the one given. Path [1] reaches the
    // openUrl action, and [3] is past the last of three.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"path", at}, {"else", true}}), inv + "it already has an else"},
             {args_of({{"path", at}, {"else", "maybe"}}), inv + "`else` must be true or false"},
             {args_of({{"path", at}, {"else", "yes"}, {"expression", "open"}}), inv + "an else block has no condition"},
             {args_of({{"path", at}, {"expression", "count + 1"}}), inv + "A condition must be true or false, not a number"},
             {args_of({{"path", Json::array({1})}}), inv + "that action isn't a conditional"},
             {args_of({{"path", Json::array({3})}}), inv + "no action there: `path` must lead through conditional actions and their blocks"},
             {args_of({{"expression", "open"}}), inv + "`path` required"},
         }))
        EXPECT_EQ(refused("proto.conditional.addBlock", args), want) << args.dump();
    // An else goes at the end of a conditional without one; `else` null counts as false.
    run("proto.conditional.removeBlock", with(args_of({{"path", at}, {"block", 2}})));
    // With the else removed, two conditional blocks remain, so the new else gets index 2. The next
    // block is again inserted at 2 and pushes that else to 3.
    EXPECT_EQ(run("proto.conditional.addBlock", with(args_of({{"path", at}, {"else", "yes"}}))), Json({{"block", 2}}));
    EXPECT_EQ(run("proto.conditional.addBlock", with(args_of({{"path", at}, {"else", nullptr}, {"expression", "count > 1"}}))),
              Json({{"block", 2}}));
    EXPECT_EQ(*cond().blocks[2].condition, *expr_parse("count > 1", *doc().variables));
}

TEST_F(ProtoActions, AtMostFiftyBlocks) {
    // Starts from the two blocks of the set-up, so 47 more make 49, the next reaches 50 and the
    // one after it is refused. The else counts towards the limit.
    for (int i = 0; i < 47; ++i) run("proto.conditional.addBlock", with(args_of({{"path", Json::array({2})}})));
    EXPECT_EQ(cond().blocks.size(), 49u);
    run("proto.conditional.addBlock", with(args_of({{"path", Json::array({2})}})));
    EXPECT_EQ(refused("proto.conditional.addBlock", args_of({{"path", Json::array({2})}})),
              "invalid parameters for `proto.conditional.addBlock`: at most 50 blocks");
}

TEST_F(ProtoActions, DefaultConditionsWithoutVariablesOrBooleans) {
    Variables& v = doc_mut(tab()).variables.mut();
    // A copy taken before the list is cleared, because the text variable is needed again further
    // down.
    const Variables all = v;
    v.variables.clear();
    run("proto.conditional.addBlock", with(args_of({{"path", Json::array({2})}})));
    // With no variables to compare, the default condition is the constant true.
    EXPECT_EQ(*cond().blocks[1].condition, Expr(ExprValue{true}));
    // Only a text variable whose value is an alias: compared with the empty text.
    Variable label = all.variables.at(2);
    // The alias points at V1, which is no longer in the list once `label` is the only variable.
    label.values = {{"M1", VariableAlias{"V1"}}};
    doc_mut(tab()).variables.mut().variables = {label};
    run("proto.conditional.addBlock", with(args_of({{"path", Json::array({2})}})));
    // The left side refers to the variable itself by its id V3. It is block 2 because the earlier
    // default took block 1 and the else moved on to 3.
    ExprOpNode want{ExprOp::equals, {ExprValue{VariableAlias{"V3"}}, ExprValue{std::string()}}};
    EXPECT_EQ(*cond().blocks[2].condition, Expr(want));
}

TEST_F(ProtoActions, EditingAndRemovingBlocks) {
    const Json at = Json::array({2});
    // The else becomes an else-if.
    run("proto.conditional.setCondition", with(args_of({{"path", at}, {"block", 1}, {"expression", "count >= 3"}})));
    // Block 1 had no condition before, so the conditional is now [if, else-if] with no else, which
    // is what lets an else be added further down.
    EXPECT_TRUE(cond().blocks[1].condition);
    const std::string inv = "invalid parameters for `proto.conditional.";
    // Leaving out both forms is an error and doesn't clear the condition.
    EXPECT_EQ(refused("proto.conditional.setCondition", args_of({{"path", at}, {"block", 0}})),
              inv + "setCondition`: `expression` or `condition` required");
    // The parser names a missing variable in a text; the type check in a condition given as JSON.
    EXPECT_EQ(refused("proto.conditional.setCondition", args_of({{"path", at}, {"block", 0}, {"expression", "nothing + 1"}})),
              inv + "setCondition`: `nothing + 1`: No variable `nothing`");
    EXPECT_EQ(refused("proto.conditional.setCondition",
                      args_of({{"path", at}, {"block", 0}, {"condition", json_parse(R"({"value": {"type": "alias", "value": "nothing"}})")}})),
              inv + "setCondition`: No variable `nothing`");
    // Only blocks 0 and 1 exist at this point. Index 2, refused below, is the first one past the
    // end.
    EXPECT_EQ(refused("proto.conditional.setCondition", args_of({{"path", at}, {"block", 5}, {"expression", "open"}})),
              inv + "setCondition`: no block 5");
    EXPECT_EQ(refused("proto.conditional.removeBlock", args_of({{"path", at}, {"block", 2}})), inv + "removeBlock`: no block 2");
    // [if, else-if, else]: removing the if leaves [else-if, else].
    run("proto.conditional.addBlock", with(args_of({{"path", at}, {"else", true}})));
    // Three blocks become two, and one of them still has a condition, so the action stays and
    // `removedAction` is false.
    EXPECT_EQ(run("proto.conditional.removeBlock", with(args_of({{"path", at}, {"block", 0}}))),
              Json({{"removedAction", false}}));
    EXPECT_EQ(cond().blocks.size(), 2u);
    // [if, else]: removing the if removes the conditional.
    EXPECT_EQ(run("proto.conditional.removeBlock", with(args_of({{"path", at}, {"block", 0}}))),
              Json({{"removedAction", true}}));
    // The whole conditional went, though only one block was named: an else can't stand alone. The
    // `back` and openUrl before it remain.
    EXPECT_EQ(top().size(), 2u);
}

TEST_F(ProtoActions, RemovingTheLastBlockOfTheOnlyActionIsRefused) {
    // The only action of `b` is a conditional with a single block, so removing that block would
    // take the conditional with it and leave the interaction empty. It is refused with the same
    // reason as removing the last action directly.
    run("proto.interaction.add",
        args_of({{"id", b},
                 {"action", json_parse(R"({"type": "conditional", "blocks": [{"expression": "open", "actions": []}]})")}}));
    EXPECT_EQ(refused("proto.conditional.removeBlock", args_of({{"id", b}, {"path", Json::array({0})}, {"block", 0}})),
              "invalid parameters for `proto.conditional.removeBlock`: an interaction needs an action: remove the interaction instead");
}

}  // namespace
}  // namespace zelto
