// Expressions of set-variable actions and conditions: literals, aliases, functions, mode lookups.
#include <gtest/gtest.h>

#include "rest_support.hpp"
#include "rest/rest_expressions.hpp"
#include "rest/rest_interactions.hpp"
#include "zelto/format/rest/rest_variables.hpp"

namespace zelto {
namespace {

using namespace rest_test;

// These tests turn expression JSON into Expr values and check which inputs are refused and whether
// a refusal leaves a warning. Variables have to be loaded before an expression is read, because
// aliases and mode lookups are checked against them; this helper sets up that state. The small
// wrappers below then read one expression each, and an empty optional means it was refused.
// Warnings collect in the same RestImport and are compared at the end, which also shows which
// refusals are silent. The last test runs the same reader through whole interactions.
RestImport with_variables() {
    RestImport im = fresh_import();
    rest_import_variables(im, flat(Json::parse(R"({"variableCollections":{
        "c":{"modes":[{"modeId":"m"},{"modeId":"n"}]},"d":{"modes":[{"modeId":"x"}]}},"variables":{
        "v":{"resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m":1}},
        "b":{"resolvedType":"BOOLEAN","variableCollectionId":"c","valuesByMode":{"m":true}}}})")));
    return im;
}

// Takes the import by reference because reading looks up its variables and adds to its warnings.
std::optional<Expr> expr(RestImport& im, const Json& j) { return rest_read_expression(im, flat(j)); }
std::optional<Expr> expr(RestImport& im, const char* j) { return expr(im, Json::parse(j)); }
Expr value(VariableValue v) { return Expr{ExprValue{std::move(v)}}; }

// Builds a function call with n arguments that are all the literal 1, so cases differ only in the
// function name and the argument count.
Json call(const char* fn, std::size_t n) {
    Json args = Json::array();
    for (std::size_t i = 0; i < n; ++i) args.push_back(Json{{"value", 1}});
    return Json{{"value", {{"expressionFunction", fn}, {"expressionArguments", args}}}};
}

TEST(RestExpressions, Literals) {
    RestImport im = with_variables();
    EXPECT_EQ(expr(im, R"({"type":"FLOAT","resolvedType":"FLOAT","value":3})"), value(3.0));
    // Under a declared FLOAT the string "3" is refused, not converted to a number.
    EXPECT_FALSE(expr(im, R"({"type":"FLOAT","resolvedType":"FLOAT","value":"3"})"));
    EXPECT_EQ(expr(im, R"({"value":true})"), value(true));
    // A colour without an alpha component is read as opaque.
    EXPECT_EQ(expr(im, R"({"value":{"r":0,"g":0,"b":1}})"), value(Color{0, 0, 1, 1}));
    // The lower-case "string" does not bind the value to a type, so the literal is read by its own
    // JSON type and stays a boolean.
    EXPECT_EQ(expr(im, R"({"resolvedType":"string","type":"STRING","value":true})"), value(true));
    EXPECT_FALSE(expr(im, R"({"value":{"type":"VARIABLE_ALIAS","id":""}})"));
    EXPECT_FALSE(expr(im, R"({"type":"FLOAT"})"));
    EXPECT_FALSE(expr(im, "3"));
    EXPECT_EQ(expr(im, R"({"value":{"type":"VARIABLE_ALIAS","id":"v"}})"), value(VariableAlias{"v"}));
    // "lib" is not among the loaded variables. It causes the only warning of this test; the other
    // refusals say nothing.
    EXPECT_FALSE(expr(im, R"({"value":{"type":"VARIABLE_ALIAS","id":"lib"}})"));
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              std::vector<std::string>{"prototype expressions on variables that aren't in the variables JSON were skipped"});
}

TEST(RestExpressions, FunctionsArgumentsAndDepth) {
    RestImport im = with_variables();
    auto eq = expr(im, call("EQUALS", 1));
    ASSERT_TRUE(eq);
    EXPECT_EQ(std::get<ExprOpNode>(eq->v).op, ExprOp::equals);
    // The number of arguments is not matched to the function: NOT with three passes, as EQUALS
    // with one did above.
    EXPECT_TRUE(expr(im, call("NOT", 3)));
    EXPECT_TRUE(expr(im, call("ADDITION", 64)));
    // One to 64 arguments are accepted; 65 refuses the whole expression instead of dropping the
    // extra one.
    EXPECT_FALSE(expr(im, call("ADDITION", 65)));
    EXPECT_FALSE(expr(im, call("ADDITION", 300)));
    EXPECT_FALSE(expr(im, call("ADDITION", 0)));
    // Checked before POWER is read, to show that refusals over the argument count give no warning.
    EXPECT_TRUE(std::move(im.warnings).into_messages().empty());
    EXPECT_FALSE(expr(im, call("POWER", 2)));
    // Wraps the literal in the given number of NEGATE calls, each the only argument of the next.
    const auto nested = [](int levels) {
        Json j = Json{{"value", 1}};
        for (int i = 0; i < levels; ++i) j = Json{{"value", {{"expressionFunction", "NEGATE"}, {"expressionArguments", Json::array({j})}}}};
        return j;
    };
    EXPECT_TRUE(expr(im, nested(32)));
    // 32 nested calls are read and the 33rd is refused. That refusal is silent as well, since the
    // only message below comes from POWER.
    EXPECT_FALSE(expr(im, nested(33)));
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              std::vector<std::string>{"prototype expressions with unsupported functions were skipped"});
}

TEST(RestExpressions, ModeLookups) {
    RestImport im = with_variables();
    const auto lookup = [&](const char* mode) {
        return expr(im, Json{{"value", {{"expressionFunction", "VAR_MODE_LOOKUP"},
                                        {"expressionArguments", Json::array({Json{{"value", {{"type", "VARIABLE_ALIAS"}, {"id", "v"}}}},
                                                                             Json{{"value", mode}}})}}}});
    };
    // v has a value only for mode m, yet n is accepted: the mode has to belong to the variable's
    // collection, not to have a value of its own.
    EXPECT_EQ(lookup("n"), (Expr{ExprInMode{"v", "n"}}));
    // Mode x exists, but in collection d, while v lives in c.
    EXPECT_FALSE(lookup("x"));
    // Two plain numbers are not a variable and a mode, so this adds the second count to the
    // warning.
    EXPECT_FALSE(expr(im, call("VAR_MODE_LOOKUP", 2)));
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              std::vector<std::string>{"variable mode lookups in prototype expressions that aren't a variable and one of its modes were skipped (\u00d72)"});
}

TEST(RestExpressions, ActionsUseThem) {
    RestImport im = with_variables();
    im.node_ids["1:1"] = 5;
    const Json interaction = Json::parse(R"({"trigger":{"type":"ON_CLICK"},"actions":[
        {"type":"SET_VARIABLE","variableId":"v","variableValue":{"value":{"expressionFunction":"ADDITION","expressionArguments":[
            {"value":{"type":"VARIABLE_ALIAS","id":"v"}},{"resolvedType":"FLOAT","value":1}]}}},
        {"type":"SET_VARIABLE","variableId":"v","variableValue":{"value":{"expressionFunction":"POWER"}}},
        {"type":"CONDITIONAL","conditionalBlocks":[
            {"condition":{"value":{"type":"VARIABLE_ALIAS","id":"b"}},"actions":[{"type":"BACK"}]},
            {"actions":[{"type":"CLOSE"}]},
            {"condition":{"value":{"expressionFunction":"POWER"}},"actions":[{"type":"BACK"}]}]},
        {"type":"CONDITIONAL","conditionalBlocks":[
            {"condition":{"value":{"type":"VARIABLE_ALIAS","id":"b"}},"actions":[{"type":"BACK"}]},
            {"condition":{"value":{"type":"VARIABLE_ALIAS","id":"gone"}},"actions":[{"type":"BACK"}]}]}]})");
    auto it = rest_read_interaction(im, flat(interaction));
    ASSERT_TRUE(it);
    // Four actions go in and the first and third stay. The second sets a POWER value, and the
    // fourth has one block whose variable is unknown, which drops the whole action and not just
    // that block.
    ASSERT_EQ(it->actions.size(), 2u);
    const auto& set = std::get<ActionSetVariable>(it->actions[0].v);
    ASSERT_TRUE(set.expr);
    EXPECT_EQ(std::get<ExprOpNode>(set.expr->v).args.size(), 2u);
    const auto& cond = std::get<ActionConditional>(it->actions[1].v);
    // The block without a condition acts as the else branch and ends the list, so the third block
    // is not kept.
    ASSERT_EQ(cond.blocks.size(), 2u);
    EXPECT_EQ(cond.blocks[0].condition, value(VariableAlias{"b"}));
    EXPECT_FALSE(cond.blocks[1].condition);
    // The function warning carries no count, which shows that the POWER condition behind the else
    // block was never read; only the set-variable action raised it.
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              (std::vector<std::string>{"prototype expressions with unsupported functions were skipped",
                                        "set-variable actions with values that can't be evaluated were skipped",
                                        "prototype expressions on variables that aren't in the variables JSON were skipped",
                                        "conditional prototype actions with conditions that can't be evaluated were skipped"}));
}

}  // namespace
}  // namespace zelto
