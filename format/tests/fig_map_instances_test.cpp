/*
 * Maps small documents of components and instances and checks which layers an instance ends up
 * showing. The helpers build the symbol data and override records, and the tests run the whole
 * mapping and look layers up by name in the first page. Between them they cover the precedence of
 * overrides, ids of copied layers, missing and cyclic main components, component properties and
 * the output budget.
 */
#include <gtest/gtest.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Symbol data that points an instance at component 1:main. The overrides belong to that instance,
// and their paths start inside the component.
KiwiValue symbol(std::uint64_t main, std::vector<KiwiValue> overrides = {}) {
    return obj({{"symbolID", guid(1, main)}, {"symbolOverrides", arr(std::move(overrides))}});
}

// An override record for the layer reached through the given path. Each number becomes a guid in
// session 1, outermost first: {31, 11} means layer 1:11 inside the nested instance 1:31. The
// fields to change sit beside guidPath in the same object.
KiwiValue override_of(std::vector<std::uint64_t> path, std::vector<KiwiEntry> fields) {
    std::vector<KiwiValue> guids;
    for (auto p : path) guids.push_back(guid(1, p));
    std::vector<KiwiEntry> e{{"guidPath", obj({{"guids", arr(std::move(guids))}})}};
    for (auto& f : fields) e.push_back(std::move(f));
    return KiwiValue::object(std::move(e));
}

// Returns a reference into r, so the result must stay alive while the layers are read.
const Json& page_layers(const FigMappedJson& r) { return r.file["document"]["children"][0]["children"]; }

// Finds the first direct child with this name and doesn't look deeper. Null means there is none;
// the tests dereference the result at once, so the name they ask for must exist. The pointer is
// into the list.
const Json* layer_named(const Json& list, std::string_view name) {
    for (const Json& l : list) {
        if (l.value("name", std::string()) == name) return &l;
    }
    return nullptr;
}

TEST(FigMapInstances, AnInstanceShowsItsMainComponentsLayersWithOverrides) {
    // Component 1:10 holds 1:11; instance 1:20 renames it; a nested instance 1:31 inside component 1:30
    // shows 1:10 again, its own rename below the enclosing instance's.
    const auto m = one_page({node(10, "SYMBOL", 1, "a", {{"name", s("Button")}, {"symbolDescription", s("Press it")}}),
                             node(11, "RECTANGLE", 10, "a", {{"name", s("bg")}, {"opacity", f(1)}}),
                             node(20, "INSTANCE", 1, "b",
                                  {{"name", s("Copy")}, {"symbolData", symbol(10, {override_of({11}, {{"name", s("renamed")}}),
                                                                                    override_of({10}, {{"name", s("ignored")}})})},
                                   {"derivedSymbolData", arr({override_of({11}, {{"opacity", f(0.5f)}})})}}),
                             node(30, "SYMBOL", 1, "c", {{"name", s("Card")}}),
                             node(31, "INSTANCE", 30, "a", {{"name", s("Inner")}, {"symbolData", symbol(10, {override_of({11}, {{"name", s("inner name")}})})}}),
                             node(40, "INSTANCE", 1, "d",
                                  {{"name", s("Outer")}, {"symbolData", symbol(30, {override_of({31, 11}, {{"name", s("outer name")}})})}})});
    const auto r = map_fig_json(m, "D");
    const Json& layers = page_layers(r);
    // Finding the layer as "Copy" is a check in itself: the override whose path is the component's
    // own guid, 1:10, must not rename the instance.
    const Json& copy = *layer_named(layers, "Copy");
    EXPECT_EQ(copy["type"], "INSTANCE");
    EXPECT_EQ(copy["componentId"], "1:10");
    ASSERT_EQ(copy["children"].size(), 1u);
    // A copied layer's id is "I", the instance's guid, then the guids on the way down, joined by
    // semicolons. This keeps copies of 1:11 distinct in different instances; the nested case below
    // adds 1:31 in the middle.
    EXPECT_EQ(copy["children"][0]["id"], "I1:20;1:11");
    EXPECT_EQ(copy["children"][0]["name"], "renamed");
    // The component has opacity 1; the 0.5 comes from derivedSymbolData, which is applied along
    // with the symbolOverrides that rename the same layer.
    EXPECT_EQ(copy["children"][0]["opacity"], 0.5);

    const Json& outer = *layer_named(layers, "Outer");
    const Json& inner = outer["children"][0];
    EXPECT_EQ(inner["id"], "I1:40;1:31");
    EXPECT_EQ(inner["componentId"], "1:10");
    EXPECT_EQ(inner["children"][0]["id"], "I1:40;1:31;1:11");
    EXPECT_EQ(inner["children"][0]["name"], "outer name") << "the enclosing instance's record outranks the nested one's own";
    EXPECT_EQ(r.file["components"]["1:10"], Json::parse(R"({"description": "Press it"})"));
}

TEST(FigMapInstances, MissingMainComponentsAndCycles) {
    // "none" has no symbol data at all, and "gone" names 1:99, which isn't in the message; only
    // the second keeps a componentId. Component 1:30 contains an instance of itself, so expanding
    // "user" would never end unless the repeat were noticed.
    const auto m = one_page({node(20, "INSTANCE", 1, "a", {{"name", s("none")}}),
                             node(21, "INSTANCE", 1, "b", {{"name", s("gone")}, {"symbolData", symbol(99)}}),
                             node(30, "SYMBOL", 1, "c", {{"name", s("Loop")}}),
                             node(31, "INSTANCE", 30, "a", {{"name", s("self")}, {"symbolData", symbol(30)}}),
                             node(40, "INSTANCE", 1, "d", {{"name", s("user")}, {"symbolData", symbol(30)}})});
    const auto r = map_fig_json(m, "D");
    const Json& layers = page_layers(r);
    EXPECT_FALSE(layer_named(layers, "none")->contains("componentId"));
    EXPECT_EQ((*layer_named(layers, "gone"))["componentId"], "1:99");
    const Json& user = *layer_named(layers, "user");
    ASSERT_EQ(user["children"].size(), 1u);
    EXPECT_FALSE(user["children"][0].contains("children")) << "an instance inside its own main component is not expanded again";
    // The exact list also shows that stopping at a cycle gives no warning.
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"instances without a main component were imported as empty frames",
                                                    "instances of components that aren't in the file show no layers"}));
}

TEST(FigMapInstances, PropertiesDefinitionsAndSwaps) {
    // A property definition with the guid 2:local. The mapped key joins name and guid, so
    // definition 1 named "Label" becomes "Label#2:1".
    auto def = [](std::uint64_t local, std::string_view name, std::string_view type, std::vector<KiwiEntry> more = {}) {
        std::vector<KiwiEntry> e{{"id", guid(2, local)}, {"name", s(std::string(name))}, {"type", en(type)}};
        for (auto& m : more) e.push_back(std::move(m));
        return KiwiValue::object(std::move(e));
    };
    auto assign = [](std::uint64_t local, KiwiValue value) { return obj({{"defID", guid(2, local)}, {"value", std::move(value)}}); };
    // Ties a nested instance's main component to property 2:3. The reference spells its key
    // "defId", while an assignment uses "defID".
    const KiwiValue swap_ref = obj({{"variableField", en("OVERRIDDEN_SYMBOL_ID")},
                                    {"variableData", obj({{"value", obj({{"propRefValue", obj({{"defId", guid(2, 3)}})}})}})}});
    const auto m = one_page({
        node(10, "SYMBOL", 1, "a",
             {{"name", s("Icon")},
              {"componentPropDefs", arr({def(1, "Label", "TEXT", {{"initialValue", obj({{"textValue", obj({{"characters", s("Go")}})}})}}),
                                         def(2, "Shown", "BOOL"), def(3, "Icon", "INSTANCE_SWAP", {{"initialValue", obj({{"guidValue", guid(1, 12)}})}}),
                                         def(4, "Size", "NUMBER"), def(5, "Old", "BOOL", {{"isDeleted", b(true)}})})}}),
        node(11, "INSTANCE", 10, "a", {{"name", s("slot")}, {"symbolData", symbol(12)}, {"parameterConsumptionMap", obj({{"entries", arr({swap_ref})}})}}),
        node(12, "SYMBOL", 1, "b", {{"name", s("Star")}}),
        node(13, "SYMBOL", 1, "c", {{"name", s("Heart")}}),
        node(20, "INSTANCE", 1, "d",
             {{"name", s("Use")}, {"symbolData", symbol(10)},
              {"componentPropAssignments", arr({assign(1, obj({{"textValue", obj({{"characters", s("Stop")}})}})),
                                                assign(2, obj({{"boolValue", b(false)}})), assign(3, obj({{"guidValue", guid(1, 13)}})),
                                                assign(4, obj({{"floatValue", f(3)}}))})}}),
    });
    const auto r = map_fig_json(m, "D");
    const Json& layers = page_layers(r);
    // "Shown" has no initial value and defaults to true. "Old" is marked deleted and is left out
    // without a warning, while the number property is left out with one.
    EXPECT_EQ((*layer_named(layers, "Icon"))["componentPropertyDefinitions"], Json::parse(R"({
        "Label#2:1": {"type": "TEXT", "defaultValue": "Go"}, "Shown#2:2": {"type": "BOOLEAN", "defaultValue": true},
        "Icon#2:3": {"type": "INSTANCE_SWAP", "defaultValue": "1:12"}})"));
    const Json& use = *layer_named(layers, "Use");
    EXPECT_EQ(use["componentProperties"], Json::parse(R"({
        "Label#2:1": {"type": "TEXT", "value": "Stop"}, "Shown#2:2": {"type": "BOOLEAN", "value": false},
        "Icon#2:3": {"type": "INSTANCE_SWAP", "value": "1:13"}})"));
    // Layer 1:11 names 1:12 in its own symbol data, but it refers to property 2:3, to which "Use"
    // assigns 1:13.
    EXPECT_EQ(use["children"][0]["componentId"], "1:13") << "the property swaps the nested instance's main component";
    // The number property is both defined on the component and assigned on the instance, yet it is
    // reported once.
    EXPECT_EQ(r.warnings, std::vector<std::string>{"number component properties are not supported and were skipped"});
}

TEST(FigMapInstances, OverrideRecordsCountAgainstTheOutputBudget) {
    std::vector<KiwiValue> many;
    for (int i = 0; i < 50; ++i) many.push_back(override_of({11}, {{"opacity", f(0.5f)}}));
    const auto m = one_page({node(10, "SYMBOL", 1, "a"), node(11, "RECTANGLE", 10, "a"),
                             node(20, "INSTANCE", 1, "b", {{"symbolData", symbol(10, many)}}),
                             node(21, "INSTANCE", 1, "c", {{"symbolData", symbol(10, many)}})});
    FigLimits limits;
    // Each instance carries 50 override records. The first fits into 60, but the second would
    // bring the records alone to 100, so it stays in the page without children.
    limits.output = 60;
    const auto r = map_fig_json_limited(m, "D", limits);
    // Layers follow their position strings, so index 0 is the component "a", and 1 and 2 are the
    // instances "b" and "c".
    const Json& layers = page_layers(r);
    EXPECT_EQ(layers[1]["children"].size(), 1u);
    EXPECT_FALSE(layers[2].contains("children"));
    EXPECT_EQ(r.warnings, std::vector<std::string>{"the file is too large to import completely; the rest was skipped"});
}

}  // namespace
}  // namespace zelto
