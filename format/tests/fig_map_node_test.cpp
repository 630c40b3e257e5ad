/*
 * Checks how whole layers are mapped: their types, the limits on depth, layers and visits, and the
 * values that instances bring along. Most tests put records under one page, run map_fig_json and
 * look at the page's children. The last two call map_fig_node_json directly with a hand-made
 * FigInstanceScope, because there the result depends on the overrides and assignments found
 * through the scope. Index and scopes hold pointers to the test's records, which have to stay
 * alive until the mapping is done.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Returns a reference into the result, so the result must be kept in a variable while the layers
// are used.
const Json& layers_of(const FigMappedJson& r) { return r.file["document"]["children"][0]["children"]; }

TEST(FigMapNode, KiwiTypesBecomeRestTypesWithTheirNotes) {
    struct Case {
        std::string_view kiwi;
        std::vector<KiwiEntry> fields;
        std::string rest;
    };
    std::vector<Case> cases;
    cases.push_back({"SYMBOL", {}, "COMPONENT"});
    // A true isStateGroup wins over resizeToFit. A false one leaves the decision to resizeToFit,
    // and a number instead of a bool counts as not set.
    cases.push_back({"FRAME", {{"isStateGroup", b(true)}, {"resizeToFit", b(true)}}, "COMPONENT_SET"});
    cases.push_back({"FRAME", {{"isStateGroup", b(false)}, {"resizeToFit", b(true)}}, "GROUP"});
    cases.push_back({"FRAME", {{"isStateGroup", u(1)}}, "FRAME"});
    cases.push_back({"ROUNDED_RECTANGLE", {}, "RECTANGLE"});
    // Listed twice so that the repeated note is folded into one warning with a count of 2.
    cases.push_back({"STICKY", {}, "FRAME"});
    cases.push_back({"STICKY", {}, "FRAME"});
    cases.push_back({"TABLE", {}, "FRAME"});
    cases.push_back({"SHAPE_WITH_TEXT", {}, "FRAME"});
    cases.push_back({"CONNECTOR", {}, "VECTOR"});
    cases.push_back({"TEXT_PATH", {}, "TEXT"});
    cases.push_back({"SLICE", {}, "SLICE"});
    cases.push_back({"", {}, ""});
    std::vector<KiwiValue> nodes;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The zero-padded position keeps the children in the order of the cases, because positions
        // are compared as text and a plain 10 would sort before 2.
        nodes.push_back(node(10 + i, cases[i].kiwi, 1, fmt::format("{:03}", i), cases[i].fields));
    }
    // A layer without any type field at all.
    nodes.push_back(obj({{"guid", guid(1, 99)}, {"parentIndex", parent(1, 1, "z")}}));
    // A variable record is no layer and has to disappear, so the page ends up with just one layer
    // more than there are cases. The record without a type has position z and therefore comes
    // last.
    nodes.push_back(node(98, "VARIABLE", 1, "y"));
    const auto r = map_fig_json(one_page(std::move(nodes)), "D");
    const Json& layers = layers_of(r);
    ASSERT_EQ(layers.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(layers[i]["type"], cases[i].rest) << cases[i].kiwi;
    EXPECT_EQ(bare(layers.back()), Json::parse(R"({"id": "1:99", "type": ""})"));
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"sticky layers import as frames with their text (\u00d72)",
                                                    "table layers import as frames with their text",
                                                    "shape with text layers import as frames with their text",
                                                    "connector layers import as vectors",
                                                    "connectors whose ends can't be placed are empty",
                                                    "text path layers import as text off its path"}));
}

TEST(FigMapNode, EllipseArcsAndBooleanOperations) {
    // An unreadable angle is dropped alone and the readable one stays. Arc data that is no object
    // still gives an empty object, while a missing field gives none.
    const auto r = map_fig_json(
        one_page({node(10, "ELLIPSE", 1, "a", {{"arcData", obj({{"startingAngle", f(0)}, {"endingAngle", s("x")}})}}),
                  node(11, "ELLIPSE", 1, "b", {{"arcData", s("x")}}), node(12, "ELLIPSE", 1, "c"),
                  node(13, "BOOLEAN_OPERATION", 1, "d", {{"booleanOperation", en("XOR")}}),
                  node(14, "BOOLEAN_OPERATION", 1, "e", {{"booleanOperation", en("UNION")}}),
                  node(15, "BOOLEAN_OPERATION", 1, "f", {{"booleanOperation", u(1)}})}),
        "D");
    const Json& l = layers_of(r);
    EXPECT_EQ(l[0]["arcData"], Json::parse(R"({"startingAngle": 0.0})"));
    EXPECT_EQ(l[1]["arcData"], Json::object());
    EXPECT_FALSE(l[2].contains("arcData"));
    // XOR is called EXCLUDE in REST; an operation that is no enum is left out.
    EXPECT_EQ(l[3]["booleanOperation"], "EXCLUDE");
    EXPECT_EQ(l[4]["booleanOperation"], "UNION");
    EXPECT_FALSE(l[5].contains("booleanOperation"));
}

TEST(FigMapNode, DepthAndLayerLimitsWarnOnce) {
    std::vector<KiwiValue> chain;
    // Every frame is the child of the one before it: the first, 1:10, hangs on the page, 1:11 on
    // 1:10, and so on for 300 levels.
    for (std::uint64_t i = 0; i < 300; ++i) chain.push_back(node(10 + i, "FRAME", i == 0 ? 1 : 9 + i, "a"));
    const auto deep = map_fig_json(one_page(std::move(chain)), "D");
    std::size_t levels = 0;
    // Follows the only child downwards. The frame at the depth limit has no children member, which
    // ends the walk.
    for (const Json* n = &layers_of(deep)[0];; n = &(*n)["children"][0]) {
        ++levels;
        if (!n->contains("children")) break;
    }
    EXPECT_EQ(levels, 257u) << "depths 0 to 256";
    EXPECT_EQ(deep.warnings, std::vector<std::string>{"layers nested deeper than 256 levels were skipped"});

    std::vector<KiwiValue> wide;
    for (std::uint64_t i = 0; i < 30; ++i) wide.push_back(node(10 + i, "RECTANGLE", 1, fmt::format("{:02}", i)));
    FigLimits limits;
    // The message quotes the configured limit, so it says 20 here.
    limits.layers = 20;
    const auto r = map_fig_json_limited(one_page(std::move(wide)), "D", limits);
    EXPECT_EQ(layers_of(r).size(), 20u);
    EXPECT_EQ(r.warnings, std::vector<std::string>{"the file has more than 20 layers; the rest were skipped"});
}

TEST(FigMapNode, EveryCallCountsAgainstTheVisitBudget) {
    // Duplicated listings produce nothing but still cost a visit each.
    std::vector<KiwiValue> nodes{node(10, "FRAME", 1, "a")};
    for (std::uint64_t i = 0; i < 50; ++i) nodes.push_back(node(20 + i, "FRAME", 1, fmt::format("b{:02}", i)));
    // One rectangle, 1:11, is listed under each of the fifty frames. It can be imported just once,
    // yet looking at each listing costs a visit.
    for (std::uint64_t i = 0; i < 50; ++i) nodes.push_back(node(11, "RECTANGLE", 20 + i, "a"));
    FigLimits limits;
    limits.visits = 40;
    const auto r = map_fig_json_limited(one_page(std::move(nodes)), "D", limits);
    // The frame 1:10, then two visits for each frame after it: the frame and its child.
    EXPECT_EQ(layers_of(r).size(), 21u);
    // The 40 visits are 1 for 1:10, 38 for nineteen frames with their child, and 1 for the
    // twentieth frame, whose child is no longer reached. That gives 21 frames. Of the nineteen
    // child visits the first imports the rectangle and 18 are repeats. The closing message names
    // the layer limit although the visits ran out.
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"layers listed under more than one parent were imported once (\u00d718)",
                                                    "the file has more than 200000 layers; the rest were skipped"}));
}

TEST(FigMapNode, VariableRecordsAreNeverListedAsChildren) {
    std::vector<KiwiValue> nodes{node(10, "FRAME", 1, "a")};
    nodes.reserve(200'002);
    // All the records hang on the frame 1:10, and one in a thousand is a VARIABLE_SET so that both
    // types are covered.
    for (std::uint64_t i = 0; i < 200'000; ++i) nodes.push_back(node(100 + i, i % 1000 ? "VARIABLE" : "VARIABLE_SET", 10, "a"));
    FigLimits limits;
    // Ten visits would be used up at once if the variables were tried as children. No warning
    // means that they were sorted out before the walk and cost nothing.
    limits.visits = 10;
    const auto r = map_fig_json_limited(one_page(std::move(nodes)), "D", limits);
    EXPECT_EQ(bare(layers_of(r)), Json::parse(R"([{"id": "1:10", "type": "FRAME"}])"));
    EXPECT_TRUE(r.warnings.empty());
}

TEST(FigMapNode, InstanceIdsAndLayerStacksComeFromTheScope) {
    const KiwiValue record = node(9, "RECTANGLE", kNoParent, "", {{"name", s("own")}, {"visible", b(true)}});
    const KiwiValue outer_override = obj({{"name", s("outer")}});
    const KiwiValue inner_override = obj({{"name", s("inner")}});
    const KiwiValue assigned = obj({{"boolValue", b(false)}});
    FigMapContext ctx;
    ctx.records_index.nodes["3:9"] = &record;
    auto outer = std::make_shared<FigInstanceScope>();
    outer->outer_id = "1:5";
    // Both scopes override the same layer under the same path, so the test can tell which of them
    // is applied last.
    outer->overrides[{"2:7", "3:9"}] = {&outer_override};
    outer->assignments["3:1"] = &assigned;
    FigInstanceScope inner;
    inner.outer_id = "1:5";
    inner.guid_path = {"2:7"};
    inner.parent = outer;
    inner.overrides[{"2:7", "3:9"}] = {&inner_override};
    // Overrides are collected from the outermost scope inwards. An assignment missing in the inner
    // scope is looked up in its parent, and one found nowhere gives null.
    EXPECT_EQ(fig_scope_overrides(inner, {"2:7", "3:9"}), (std::vector<const KiwiValue*>{&outer_override, &inner_override}));
    EXPECT_EQ(fig_scope_assignment(inner, "3:1"), &assigned);
    EXPECT_EQ(fig_scope_assignment(inner, "3:2"), nullptr);
    const auto n = map_fig_node_json(ctx, "3:9", &inner, FigAffine{}, {}, 0);
    ASSERT_TRUE(n);
    // The id is an I, the outer instance's id, the guid path and the layer's own id, joined by
    // semicolons. The plain record id would repeat for each instance of the component.
    EXPECT_EQ((*n)["id"], "I1:5;2:7;3:9");
    EXPECT_EQ((*n)["name"], "inner") << "the last override decides";
}

TEST(FigMapNode, AssignedPropertiesReplaceTheLayersOwn) {
    // Builds one entry that ties a layer field to the property definition 3:def, as the record of
    // a component's layer stores it.
    auto consumes = [](std::string_view field, std::uint64_t def) {
        return obj({{"variableField", en(field)},
                    {"variableData", obj({{"value", obj({{"propRefValue", obj({{"defId", guid(3, def)}})}})}})}});
    };
    const KiwiValue record = node(9, "TEXT", kNoParent, "",
                                  {{"parameterConsumptionMap", obj({{"entries", arr({consumes("VISIBLE", 1), consumes("TEXT_DATA", 2)})}})}});
    const KiwiValue hidden = obj({{"boolValue", b(false)}});
    const KiwiValue text = obj({{"textValue", obj({{"characters", s("Hello")}})}});
    FigMapContext ctx;
    ctx.records_index.nodes["1:9"] = &record;
    // Only property 3:1 has a definition with a name; 3:2 is left without one on purpose.
    ctx.records_index.prop_defs["3:1"] = {"Shown#3:1", "BOOLEAN"};
    FigInstanceScope scope;
    scope.outer_id = "1:5";
    scope.assignments["3:1"] = &hidden;
    scope.assignments["3:2"] = &text;
    const auto n = map_fig_node_json(ctx, "1:9", &scope, FigAffine{}, {}, 0);
    ASSERT_TRUE(n);
    // Both assigned values reach the layer, the text included, so a value needs no definition to
    // be applied. The reference does need its name, which is why only visible is listed there.
    EXPECT_EQ((*n)["visible"], false);
    EXPECT_EQ((*n)["characters"], "Hello");
    EXPECT_EQ((*n)["componentPropertyReferences"], Json::parse(R"({"visible": "Shown#3:1"})"));
}

}  // namespace
}  // namespace zelto
