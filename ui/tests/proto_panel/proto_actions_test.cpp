// Action paths and the commands addressed by them, conditions the builder edits, picked variables,
// the literal editor's typed values and the editor's number clamps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/shell_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/proto_panel/actions.hpp"
#include "zelto/ui/proto_panel/clauses.hpp"
#include "zelto/ui/proto_panel/picks.hpp"
#include "zelto/ui/proto_panel/values.hpp"

namespace zelto::shell::test {
namespace {

// Covers the logic under the interaction editor without drawing it. The plain tests call pure
// functions on paths, literals and number fields. The ProtoActionCommands tests put actions on
// layers, change them through the same functions the editor uses and read the document again
// afterwards. A ProtoActionRef ties these together: it names a path, a layer and the index of an
// interaction, and an address that leads nowhere has to leave the document as it was.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity is refused like NaN and not clamped, whereas finite numbers beyond a limit are brought
// back to it.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ProtoActionPaths, AMoveRenumbersOnlyTheOpenPathsElementAtThatLevel) {
    const struct {
        // Paths alternate between an action index and a block index: {1, 0, 3} is action 3 in
        // block 0 of action 1. The prefix names the list in which the move happens, empty for the
        // outer one.
        ProtoActionPath open, prefix;
        // The target is the index where the action ends up, not a gap between rows. With 3 open,
        // moving 0 to 4 takes one action away from above it, so it becomes 2.
        std::uint64_t from, to;
        ProtoActionPath want;
    } cases[] = {
        {{1}, {}, 0, 2, {0}},              // action 1 open, 0 dragged below 2
        {{1}, {}, 1, 2, {2}},              // the open action itself to the end
        {{2}, {}, 0, 1, {2}},              // before and after the open one: unchanged
        {{0}, {}, 2, 0, {1}},              // dragged above the open one
        {{1, 0, 3}, {1, 0}, 3, 0, {1, 0, 0}},
        {{1, 0, 3}, {1, 0}, 0, 4, {1, 0, 2}},
        {{1, 0, 3}, {1, 1}, 0, 4, {1, 0, 3}},  // another block: untouched
        {{1, 0, 3}, {}, 0, 2, {0, 0, 3}},   // the outer list renumbers the conditional only
        {{1}, {1, 0}, 0, 2, {1}},           // shorter than the list's level: untouched
    };
    for (const auto& c : cases)
        EXPECT_EQ(proto_open_path_after_move(c.open, c.prefix, c.from, c.to), c.want)
            << c.from << " -> " << c.to << " at level " << c.prefix.size();
}

// A row is open when its path equals the open path or is the beginning of it. This does not work
// the other way round: with {1} open, the action {1, 0, 0} inside it stays closed.
TEST(ProtoActionPaths, AConditionalStaysOpenWhileOneOfItsActionsIs) {
    const ProtoActionPath open{1, 0, 2};
    EXPECT_TRUE(proto_action_row_open(open, ProtoActionPath{1}));
    EXPECT_TRUE(proto_action_row_open(open, ProtoActionPath{1, 0, 2}));
    EXPECT_FALSE(proto_action_row_open(open, ProtoActionPath{0}));
    EXPECT_FALSE(proto_action_row_open(open, ProtoActionPath{1, 1, 2}));
    EXPECT_FALSE(proto_action_row_open(ProtoActionPath{1}, ProtoActionPath{1, 0, 0}));
}

TEST(ProtoActionPaths, OnlyOddPathsThroughConditionalsAddressAnAction) {
    ActionConditional cond;
    cond.blocks.push_back({Expr{ExprValue{true}}, {Action{ActionBack{}}, Action{ActionCloseOverlay{}}}});
    cond.blocks.push_back({std::nullopt, {}});
    const std::vector<Action> actions{Action{ActionBack{}}, Action{cond}};
    // The result points into the list that was passed in, so it is good only while that list is
    // unchanged.
    EXPECT_EQ(proto_action_at(actions, ProtoActionPath{0}), &actions[0]);
    EXPECT_EQ(proto_action_at(actions, ProtoActionPath{1, 0, 1}),
              &std::get<ActionConditional>(actions[1].v).blocks[0].actions[1]);
    // An even length stops at a list or a block and not at an action. The others fail on the way:
    // {2} and {1, 2, 0} are past the end, {1, 1, 0} enters an empty block, and {0, 0, 0} tries to
    // go through a Back action, which has no blocks.
    for (const ProtoActionPath& p : std::vector<ProtoActionPath>{{}, {1, 0}, {2}, {1, 2, 0}, {1, 1, 0}, {0, 0, 0}})
        EXPECT_EQ(proto_action_at(actions, p), nullptr) << p.size();
}

TEST(ProtoActionPaths, TheTypeMenuHasItsKindsInOrderAndEachUnavailableKindItsReason) {
    std::vector<std::string_view> kinds;
    // Empty labels name no kind, so they are left out before the order is compared.
    for (std::string_view l : proto_action_type_labels())
        if (!l.empty()) kinds.push_back(l);
    EXPECT_EQ(kinds, (std::vector<std::string_view>{"Navigate to", "Change to", "Back", "Scroll to", "Open link",
                                                     "Open overlay", "Swap overlay", "Close overlay", "Set variable",
                                                     "Set variable mode", "Conditional"}));
    EXPECT_EQ(proto_action_unavailable_reason("Set variable mode"), "Create a variable collection first");
    EXPECT_EQ(proto_action_unavailable_reason("Set variable"), "Create a variable first");
    EXPECT_EQ(proto_action_unavailable_reason("Change to"), "Change to needs a layer inside a variant");
    EXPECT_EQ(proto_action_unavailable_reason("Navigate to"), "There's no destination for that action");
}

// Two rectangles in one frame, a second frame to navigate to, and four variables whose ids are
// kept in the strings. There are two number variables so that one can replace the other without a
// change of type.
struct ProtoActionCommands : ShellFixture {
    NodeId frame = 0, other = 0, a = 0, b = 0;
    std::string count, label, done, best;
    bool collection_made = false;
    Document& d() { return doc_mut(tab()); }
    const Document& doc() { return *tab().document; }
    // A parent of 0 puts the node on the page itself.
    NodeId make(NodeKind k, double x, NodeId parent) {
        return *doc_create_node(d(), parent ? parent : page, std::move(k), "L", x, 0, 100, 100);
    }
    // A failing command is reported with its error text, and the test goes on with a null value.
    Json run(std::string_view id, Json args) {
        auto r = ui.engine.execute(id, std::move(args));
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? std::string() : cmd_error_fmt(r.error()));
        return r ? *r : Json();
    }
    // The collection is created on the first call only. It has the single mode M, so the value
    // given here is also the variable's current value.
    std::string variable(const char* name, const char* type, Json value) {
        if (!collection_made)
            collection_made = run("variable.createCollection", Json{{"name", "C"}, {"modes", Json::array({"M"})}}).is_object();
        return run("variable.create",
                   Json{{"collection", "C"}, {"name", name}, {"type", type}, {"values", Json{{"M", std::move(value)}}}})["id"];
    }
    void SetUp() override {
        ShellFixture::SetUp();
        frame = make(FrameKind{}, 0, 0);
        other = make(FrameKind{}, 400, 0);
        a = make(RectangleKind{}, 0, frame);
        b = make(RectangleKind{}, 10, frame);
        count = variable("count", "number", 3);
        best = variable("best", "number", 10);
        label = variable("label", "string", "hi");
        done = variable("done", "boolean", false);
    }
    // Writes straight to the document and leaves the layer with exactly one interaction, whatever
    // it had before.
    void give(NodeId id, std::vector<Action> actions) {
        Interaction i;
        i.actions = std::move(actions);
        (*doc_node_mut(d(), id))->set_interactions({i});
    }
    // The reference belongs to the current document, so call this again after an edit and copy the
    // list if it has to be compared later.
    const std::vector<Action>& actions_of(NodeId id) { return doc_node(doc(), id)->interactions()[0].actions; }
    Expr parse(std::string_view text) { return *expr_parse(text, *doc().variables); }
};

TEST_F(ProtoActionCommands, AnActionEditReachesEveryLayerWithTheSameInteractionsOnly) {
    give(a, {Action{ActionBack{}}, Action{ActionCloseOverlay{}}});
    give(b, {Action{ActionBack{}}, Action{ActionCloseOverlay{}}});
    // With both layers selected and their interactions equal, an edit addressed to a alone must
    // change b as well.
    tab().selection = {a, b};
    proto_set_action(ui, ProtoActionRef{{1}, a, 0}, Action{ActionNavigate{other, false}});
    EXPECT_EQ(actions_of(a)[1], (Action{ActionNavigate{other, false}}));
    EXPECT_EQ(actions_of(b)[1], (Action{ActionNavigate{other, false}}));
    // Once they differ, the edit stays on its own layer.
    tab().selection = {b};
    // Only b is selected here, so a keeps its Back action and the two lists stop matching.
    proto_set_action(ui, ProtoActionRef{{0}, b, 0}, Action{ActionCloseOverlay{}});
    tab().selection = {a, b};
    // Both are selected again, but their first actions differ, so only the addressed layer
    // changes.
    proto_set_action(ui, ProtoActionRef{{0}, a, 0}, Action{ActionNavigate{frame, false}});
    EXPECT_EQ(actions_of(a)[0], (Action{ActionNavigate{frame, false}}));
    EXPECT_EQ(actions_of(b)[0], (Action{ActionCloseOverlay{}}));
}

TEST_F(ProtoActionCommands, ExtraKeysJoinTheAddressAndAFailedCommandGivesNothing) {
    give(a, {Action{ActionBack{}}, Action{ActionCloseOverlay{}}, Action{ActionNavigate{other, false}}});
    tab().selection = {a};
    // Moving 0 to 2 turns Back, Close overlay, Navigate into Close overlay, Navigate, Back.
    EXPECT_TRUE(proto_run_action_command(ui, ProtoActionRef{{0}, a, 0}, "proto.action.move", Json{{"to", 2}}));
    EXPECT_EQ(actions_of(a),
              (std::vector<Action>{Action{ActionCloseOverlay{}}, Action{ActionNavigate{other, false}}, Action{ActionBack{}}}));
    // Extra keys replace the address's own; a non-object adds nothing.
    EXPECT_TRUE(proto_run_action_command(ui, ProtoActionRef{{2}, a, 0}, "proto.action.move",
                                         Json{{"to", 0}, {"path", Json::array({1})}}));
    EXPECT_EQ(actions_of(a)[0], (Action{ActionNavigate{other, false}}));
    // An array adds no keys, which leaves the move without its "to", so the command fails.
    EXPECT_FALSE(proto_run_action_command(ui, ProtoActionRef{{0}, a, 0}, "proto.action.move", Json::array({1})));
    EXPECT_FALSE(proto_run_action_command(ui, ProtoActionRef{{7}, a, 0}, "proto.action.remove", Json::object()));
    EXPECT_EQ(actions_of(a).size(), 3u);
}

TEST_F(ProtoActionCommands, TheBuilderTakesOnlyComparisonsAndNotOfAVariable) {
    // "done" alone is a complete condition but has no operator to show, so it is no clause, while
    // "not done" is one. A sum on the left or two comparisons joined by "and" do not fit either.
    const struct {
        std::string_view text;
        bool clause;
    } cases[] = {{"count >= 3", true},        {"not done", true},         {"score_missing > 1", false},
                 {"count >= 3 and done", false}, {"count + 1 > 2", false}, {"count > best", true},
                 {"label == \"x\"", true},     {"done", false}};
    for (const auto& c : cases) {
        auto e = expr_parse(c.text, *doc().variables);
        // Text that does not parse, such as a comparison with an unknown variable, may only be one
        // listed as no clause.
        if (!e) {
            EXPECT_FALSE(c.clause) << c.text;
            continue;
        }
        const auto clause = proto_clause_from_expr(*e);
        EXPECT_EQ(clause.has_value(), c.clause) << c.text;
        // A clause goes back to the very same expression.
        if (clause) {
            EXPECT_EQ(proto_clause_to_expr(*clause), *e) << c.text;
        }
    }
    // The right side takes three forms: a literal value, another variable held by its id, or none
    // at all for a not. Names in the text have become ids by the time a clause is read.
    const auto ge = proto_clause_from_expr(parse("count >= 3"));
    ASSERT_TRUE(ge);
    EXPECT_EQ(ge->variable, count);
    EXPECT_EQ(ge->op, ExprOp::greaterOrEqual);
    EXPECT_EQ(ge->right, ProtoClauseRight{VariableValue{3.0}});
    const auto vs = proto_clause_from_expr(parse("count > best"));
    ASSERT_TRUE(vs);
    EXPECT_EQ(vs->right, ProtoClauseRight{ProtoClauseVariable{best}});
    const auto no = proto_clause_from_expr(parse("not done"));
    ASSERT_TRUE(no);
    EXPECT_EQ(no->op, ExprOp::not_);
    EXPECT_EQ(no->right, ProtoClauseRight{ProtoClauseNone{}});
}

TEST_F(ProtoActionCommands, ANewOperatorKeepsOrFindsTheRightSide) {
    const Variables& vars = *doc().variables;
    const ProtoClause not_done{done, ExprOp::not_, ProtoClauseNone{}};
    // From not to equals: the variable's current value; true once the variable is gone.
    EXPECT_EQ(proto_clause_with_operator(not_done, ExprOp::equals, vars).right, ProtoClauseRight{VariableValue{false}});
    // No variable "gone" exists to supply a current value or a type, so the right side falls back
    // to true.
    EXPECT_EQ(proto_clause_with_operator(ProtoClause{"gone", ExprOp::not_, ProtoClauseNone{}}, ExprOp::equals, vars).right,
              ProtoClauseRight{VariableValue{true}});
    // Between comparisons the 3 on the right is kept; going to a not drops it, since a not has no
    // right side.
    const ProtoClause ge{count, ExprOp::greaterOrEqual, VariableValue{3.0}};
    EXPECT_EQ(proto_clause_with_operator(ge, ExprOp::less, vars), (ProtoClause{count, ExprOp::less, VariableValue{3.0}}));
    EXPECT_EQ(proto_clause_with_operator(ge, ExprOp::not_, vars), (ProtoClause{count, ExprOp::not_, ProtoClauseNone{}}));
    // Without a right side the stored operator does not matter: it is a not.
    EXPECT_EQ(proto_clause_to_expr(ProtoClause{done, ExprOp::equals, ProtoClauseNone{}}), parse("not done"));
}

TEST_F(ProtoActionCommands, APickedVariableKeepsTheValueOnlyForTheSameType) {
    // Puts a fresh set-variable action on the layer, so nothing remains of an earlier pick.
    const auto set_action = [&](std::string variable, Json value, std::optional<Expr> expr) {
        give(a, {Action{ActionSetVariable{std::move(variable), std::move(value), std::move(expr)}}});
    };
    // The number in the middle is the block index, which the condition picks further down use to
    // choose a block.
    const ProtoVariablePick pick{ProtoPickKind::set_variable, 0, ProtoActionRef{{0}, a, 0}};
    set_action(count, Json(5), parse("count + 1"));
    // Both variables are numbers, so only the variable changes: the value 5 and the expression
    // count + 1 stay.
    proto_apply_picked_variable(ui, pick, "best");
    auto sv = std::get<ActionSetVariable>(actions_of(a)[0].v);
    EXPECT_EQ(sv.variable, best);
    EXPECT_EQ(sv.value.json(), Json(5));
    EXPECT_TRUE(sv.expr.has_value());
    // Another type: the chosen one's value, and no expression.
    proto_apply_picked_variable(ui, pick, label);
    sv = std::get<ActionSetVariable>(actions_of(a)[0].v);
    EXPECT_EQ(sv.variable, label);
    EXPECT_EQ(sv.value.json(), Json("hi"));
    EXPECT_FALSE(sv.expr.has_value());
    // Picks that address nothing change nothing.
    const std::vector<Action> before = actions_of(a);
    // A path that ends at a block, one past the end and an empty one: none of them reaches an
    // action.
    for (const ProtoActionPath& p : std::vector<ProtoActionPath>{{1, 0}, {3}, {}}) {
        proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::set_variable, 0, ProtoActionRef{p, a, 0}}, count);
        EXPECT_EQ(actions_of(a), before);
    }
    // The other ways to miss: an unknown variable, an interaction index the layer does not have,
    // and a condition pick aimed at an action that has no conditions.
    proto_apply_picked_variable(ui, pick, "nothing");
    proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::set_variable, 0, ProtoActionRef{{0}, a, 4}}, count);
    proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::condition_variable, 0, ProtoActionRef{{0}, a, 0}}, count);
    EXPECT_EQ(actions_of(a), before);
}

TEST_F(ProtoActionCommands, APickedConditionVariableOrRightSideRewritesTheClause) {
    ActionConditional c;
    c.blocks.push_back({parse("count >= 3"), {Action{ActionBack{}}}});
    c.blocks.push_back({std::nullopt, {Action{ActionBack{}}}});
    give(a, {Action{c}});
    const auto condition = [&](std::size_t block) { return std::get<ActionConditional>(actions_of(a)[0].v).blocks[block].condition; };
    const ProtoActionRef ref{{0}, a, 0};
    proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::condition_variable, 0, ref}, "best");
    EXPECT_EQ(condition(0), parse("best >= 3"));  // same type: operator and right side stay
    // From number to boolean neither the operator nor the 3 is kept. The clause starts again as an
    // equality with done's current value, false.
    proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::condition_variable, 0, ref}, "done");
    EXPECT_EQ(condition(0), parse("done == false"));
    // Only the right side is replaced, so the literal false turns into a reference to the
    // variable.
    proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::condition_right, 0, ref}, "done");
    EXPECT_EQ(condition(0), parse("done == done"));
    // The else block has no condition to rewrite.
    proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::condition_right, 1, ref}, "done");
    proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::condition_variable, 1, ref}, "done");
    EXPECT_FALSE(condition(1).has_value());
    // A sum on the left is a valid condition but not a clause, so a pick has no side to replace
    // and must leave the whole expression alone.
    proto_set_condition(ui, ref, 0, parse("count + 1 > 2"));
    proto_apply_picked_variable(ui, ProtoVariablePick{ProtoPickKind::condition_right, 0, ref}, "best");
    EXPECT_EQ(condition(0), parse("count + 1 > 2"));
}

TEST_F(ProtoActionCommands, AnExpressionBecomesItsLiteralTheStoredValueOrTheCurrentOne) {
    const Variables& vars = *doc().variables;
    const Variable& var = *doc_variable_find(vars, count);
    // An expression with a variable in it is not worked out: the stored 5 is used, not 4.
    EXPECT_EQ(proto_fixed_value_of(ActionSetVariable{count, Json(5), parse("count + 1")}, var, vars), Json(5));
    // With a null stored, the variable's current value 3 is the last resort.
    EXPECT_EQ(proto_fixed_value_of(ActionSetVariable{count, Json(nullptr), parse("count + 1")}, var, vars), Json(3.0));
    // An expression that is only a literal comes before the stored value, so 7 wins over 5.
    EXPECT_EQ(proto_fixed_value_of(ActionSetVariable{count, Json(5), parse("7")}, var, vars), Json(7.0));
    // A literal of another type is not the variable's value.
    EXPECT_EQ(proto_fixed_value_of(ActionSetVariable{count, Json(5), parse("\"x\"")}, var, vars), Json(5));
}

TEST(ProtoLiterals, TypedColoursAndNumbersGiveAValueOnlyWhenTheyChangeIt) {
    const Color black{0, 0, 0, 1};
    const struct {
        std::string_view typed;
        // Empty when the typed text is to change nothing.
        std::optional<std::string> hex;
    } colours[] = {{"F00", "FF0000"}, {"#00ff00", "00FF00"}, {"00000080", std::nullopt},  // alpha alone
                   {"zz", std::nullopt}, {"", std::nullopt},    {"000", std::nullopt}};
    for (const auto& c : colours) {
        const auto got = proto_literal_colour_typed(black, c.typed);
        EXPECT_EQ(got ? std::optional(doc_color_hex6(*got)) : std::nullopt, c.hex) << c.typed;
    }
    // The current number comes first and the typed one second; typing the same number gives
    // nothing, so no edit follows from it.
    EXPECT_EQ(proto_literal_number_typed(1, 2), 2.0);
    EXPECT_FALSE(proto_literal_number_typed(1, 1));
    EXPECT_FALSE(proto_literal_number_typed(1, kNaN));
    EXPECT_FALSE(proto_literal_number_typed(1, kInf));
}

TEST(ProtoEditorValues, OffsetsLinksCurvesSizesAndBackgrounds) {
    const struct {
        double typed;
        std::optional<double> want;
    } offsets[] = {{2.5, 3}, {-2.5, -3}, {200000, 100000}, {-100000.4, -100000}, {kNaN, std::nullopt}, {-kInf, std::nullopt}};
    for (const auto& c : offsets) EXPECT_EQ(proto_scroll_offset_value(c.typed), c.want) << c.typed;
    EXPECT_EQ(proto_link_written(" \t https://a.example/x \n"), "https://a.example/x");
    // A no-break space is trimmed like the ordinary ones, so a link made only of spaces comes out
    // empty.
    EXPECT_EQ(proto_link_written("\u00A0 "), "");

    // The curve starts as 0.42, 0, 0.58, 1 and one number is replaced by its index. The first is
    // held to at most 1, so 1.5 becomes 1, while the last may go down to -5, so -9 stops there.
    // Index 4 does not exist.
    const Easing bezier = EasingCustomBezier{};
    EXPECT_EQ(proto_easing_with_param(bezier, 0, 1.5), (Easing{EasingCustomBezier{1, 0, 0.58, 1}}));
    EXPECT_EQ(proto_easing_with_param(bezier, 3, -9), (Easing{EasingCustomBezier{0.42, 0, 0.58, -5}}));
    EXPECT_FALSE(proto_easing_with_param(bezier, 4, 1));
    EXPECT_FALSE(proto_easing_with_param(bezier, 1, kNaN));
    // The spring starts as 1, 100, 15 and each number has its own limit: the first stays at 0.01
    // or more, the second stops at 10000 and the third at 0. A linear easing has no numbers, so
    // any index gives nothing.
    const Easing spring = EasingCustomSpring{};
    EXPECT_EQ(proto_easing_with_param(spring, 0, 0), (Easing{EasingCustomSpring{0.01, 100, 15}}));
    EXPECT_EQ(proto_easing_with_param(spring, 1, 20000), (Easing{EasingCustomSpring{1, 10000, 15}}));
    EXPECT_EQ(proto_easing_with_param(spring, 2, -1), (Easing{EasingCustomSpring{1, 100, 0}}));
    EXPECT_FALSE(proto_easing_with_param(spring, 3, 1));
    EXPECT_FALSE(proto_easing_with_param(Easing{EasingLinear{}}, 0, 1));

    const struct {
        double typed, shown;
        std::optional<double> want;
    } sizes[] = {{99.5, 390, 100}, {0.5, 390, std::nullopt}, {390.2, 390, std::nullopt}, {20000, 390, 10000},
                 {kNaN, 390, std::nullopt}, {1, 390, 1}};
    for (const auto& c : sizes) EXPECT_EQ(proto_custom_size_value(c.typed, c.shown), c.want) << c.typed;
    // Three digits are doubled, put in capitals and given the leading hash. Eight digits keep
    // their alpha, unlike the literal colour above, where alpha alone changes nothing.
    EXPECT_EQ(proto_background_typed("abc"), "#AABBCC");
    EXPECT_EQ(proto_background_typed("#11223380"), "#11223380");
    EXPECT_FALSE(proto_background_typed("nope"));
}

}  // namespace
}  // namespace zelto::shell::test
