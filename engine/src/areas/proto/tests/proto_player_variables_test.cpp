// The prototype player's variables: setting one from expressions and literals, a JSON value as a
// variable value, setting a mode and picking a conditional block.
#include <gtest/gtest.h>

#include "routine_layers.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/engine/proto/player.hpp"

namespace zelto {
namespace {

using test::make;

// Builds the small document that the tests in this file share and checks the prototype player's
// functions directly against it, with no player running. The tests look variables up by their
// position in the list as well as by id or name, so the order count, label, flag matters. Calls
// that edit are checked by their result and by reading the document afterwards. Conversion and
// block picking are checked by what they return.
Document with_variables() {
    Document doc = doc_new_document("D");
    Variables vars;
    vars.collections.push_back(Collection{"c1", "Theme", {{"m1", "Light"}, {"m2", "Dark"}}, std::nullopt});
    // A collection with no modes, so that a mode id valid in Theme can be refused here.
    vars.collections.push_back(Collection{"c2", "Empty", {}, std::nullopt});
    Variable count;
    count.id = "v1";
    count.name = "count";
    count.collection = "c1";
    count.resolvedType = VariableType::number;
    count.values = {{"m1", 2.0}, {"m2", 2.0}};
    // Copying count carries over the collection, so the id, name, type and values are what need
    // replacing.
    Variable label = count;
    label.id = "v2";
    label.name = "label";
    label.resolvedType = VariableType::string;
    label.values = {{"m1", std::string("a")}, {"m2", std::string("b")}};
    Variable flag = count;
    flag.id = "v3";
    flag.name = "flag";
    flag.resolvedType = VariableType::boolean;
    flag.values = {{"m1", false}, {"m2", false}};
    vars.variables = {count, label, flag};
    doc.variables = std::move(vars);
    return doc;
}

TEST(ProtoPlayer, SetVariableFromExpressionsAndLiterals) {
    Document doc = with_variables();
    const NodeId page = doc.pages.front();
    // A text that fails to parse is reported and replaced by an empty expression, so the test goes
    // on instead of reading an empty result.
    auto expr = [&](const char* text) {
        auto e = expr_parse(text, *doc.variables);
        EXPECT_TRUE(e.has_value()) << text;
        return std::optional<Expr>(e.value_or(Expr{}));
    };
    // A number result on a string variable is stored as its display text, in every mode.
    ASSERT_TRUE(doc_present_set_variable(doc, page, "label", Json(nullptr), expr("count + 1"), engine_build_services()));
    // count is 2 in both modes, so count + 1 gives 3, stored as "3" with no decimals.
    for (const auto& [mode, v] : doc.variables->variables[1].values) EXPECT_EQ(v, VariableValue{std::string("3")});

    // A text result on a number variable changes nothing.
    const Variables before = *doc.variables;
    // The variable is named by id here and by name above; both ways are accepted.
    EXPECT_FALSE(doc_present_set_variable(doc, page, "v1", Json(nullptr), expr("'x'"), engine_build_services()));
    EXPECT_EQ(*doc.variables, before);
    EXPECT_FALSE(doc_present_set_variable(doc, page, "nothing", Json(1), std::nullopt, engine_build_services()));

    // An empty want means the value must be refused; otherwise it is the boolean expected in both
    // modes.
    struct Case {
        Json value;
        std::optional<bool> want;
    };
    for (const auto& [value, want] : std::to_array<Case>(
             {{Json("true"), true}, {Json("yes"), false}, {Json(0), false}, {Json(2.5), true}, {Json(nullptr), {}}})) {
        Document d = with_variables();
        // The fixture holds false, so starting from true proves that "yes" and 0 really write
        // false. A text other than "true" is thus accepted as false, not refused.
        d.variables.mut().variables.mut(2).values = {{"m1", true}, {"m2", true}};
        const bool set = doc_present_set_variable(d, page, "flag", value, std::nullopt, engine_build_services());
        EXPECT_EQ(set, want.has_value()) << value.dump();
        if (want) {
            for (const auto& [mode, v] : d.variables->variables[2].values) EXPECT_EQ(v, VariableValue{*want});
        }
    }
}

TEST(ProtoPlayer, JsonToVariableValue) {
    EXPECT_EQ(doc_present_value_from_json(VariableType::number, Json("12")), VariableValue{12.0});
    // The whole text must be a number: "12px" is not read as 12.
    EXPECT_EQ(doc_present_value_from_json(VariableType::number, Json("12px")), std::nullopt);
    EXPECT_EQ(doc_present_value_from_json(VariableType::number, Json(true)), VariableValue{1.0});
    EXPECT_EQ(doc_present_value_from_json(VariableType::number, Json("abc")), std::nullopt);
    EXPECT_EQ(doc_present_value_from_json(VariableType::string, Json(false)), VariableValue{std::string("false")});
    EXPECT_EQ(doc_present_value_from_json(VariableType::string, Json(3)), VariableValue{std::string("3")});
    EXPECT_EQ(doc_present_value_from_json(VariableType::string, Json::array()), std::nullopt);
    // Six digits give full alpha, and ff becomes 1. The expected value stands in parentheses
    // because the macro would otherwise split it at the commas inside the braces.
    EXPECT_EQ(doc_present_value_from_json(VariableType::color, Json("#ff0000")),
              (VariableValue{Color{1, 0, 0, 1}}));
    EXPECT_EQ(doc_present_value_from_json(VariableType::color, Json::object()), std::nullopt);
    EXPECT_EQ(doc_present_value_from_json(VariableType::boolean, Json::object()), std::nullopt);
}

TEST(ProtoPlayer, SetModeOnThePageAndChoosingChildren) {
    Document doc = with_variables();
    // A mode whose name is another mode's id: the id wins.
    doc.variables.mut().collections[0].modes = {{"m1", "Light"}, {"m2", "m1"}};
    const NodeId page = doc.pages.front();
    const NodeId chooser = make(doc, page, FrameKind{}, 0, 0, 100, 100);
    const NodeId plain = make(doc, page, FrameKind{}, 200, 0, 100, 100);
    const NodeId deep = make(doc, chooser, FrameKind{}, 0, 0, 10, 10);
    doc.nodes.find(chooser);
    // Both layers on the way down to deep choose m2 themselves, while plain chooses nothing.
    doc_node_mut_opt(doc, chooser)->var_modes_mut()["c1"] = "m2";
    doc_node_mut_opt(doc, deep)->var_modes_mut()["c1"] = "m2";
    // Emptied so that the check for the page below sees what setting the mode marks, not what
    // building the layers marked.
    doc.changed.clear();

    // Called from the deepest layer, yet the mode lands on its page. Matching by name first would
    // have given m2.
    ASSERT_TRUE(doc_present_set_mode(doc, deep, "Theme", "m1", engine_build_services()));
    EXPECT_EQ(doc_node(doc, page)->var_modes().at("c1"), "m1");
    EXPECT_EQ(doc_node(doc, chooser)->var_modes().at("c1"), "m1");
    EXPECT_EQ(doc_node(doc, deep)->var_modes().at("c1"), "m2");  // deeper layers keep their choice
    // A layer without a choice of its own gets no entry, so it can go on following the page.
    EXPECT_FALSE(doc_node(doc, plain)->var_modes().contains("c1"));
    EXPECT_TRUE(doc.changed.contains(page));

    EXPECT_FALSE(doc_present_set_mode(doc, deep, "Theme", "Nope", engine_build_services()));
    // m1 exists, but in Theme: a mode is looked for within the named collection.
    EXPECT_FALSE(doc_present_set_mode(doc, deep, "Empty", "m1", engine_build_services()));
    EXPECT_FALSE(doc_present_set_mode(doc, deep, "Missing", "m1", engine_build_services()));
    EXPECT_FALSE(doc_present_set_mode(doc, 4242, "Theme", "m1", engine_build_services()));
}

TEST(ProtoPlayer, PickBlockTakesTheFirstTrueOrElseBlock) {
    Document doc = with_variables();
    const NodeId page = doc.pages.front();
    auto cond = [&](const char* text) { return std::optional<Expr>(expr_parse(text, *doc.variables).value()); };
    // Evaluates to 3, a number. A nonzero number does not count as true here, so this block is
    // passed over.
    ConditionalBlock numeric{cond("count + 1"), {ActionBack{}}};
    ConditionalBlock otherwise{std::nullopt, {ActionNavigate{7, false}}};
    ConditionalBlock truthy{cond("count == 2"), {ActionCloseOverlay{}}};
    EXPECT_EQ(doc_present_pick_block(doc, page, {numeric, otherwise}), otherwise.actions);
    EXPECT_EQ(doc_present_pick_block(doc, page, {numeric, truthy, otherwise}), truthy.actions);
    // With no true condition and no else block the result is an empty list.
    EXPECT_TRUE(doc_present_pick_block(doc, page, {numeric}).empty());
}

}  // namespace
}  // namespace zelto
