// Instances resolved once the tree stands: main components, nesting, values, overrides, names.
#include <gtest/gtest.h>

#include <random>

#include "rest_support.hpp"
#include "rest/rest_components.hpp"

namespace zelto {
namespace {

using namespace rest_test;

// These tests import small JSON pages and check how instances, component properties, overrides and
// shared styles come out. Each case builds a page, passes it through import_ok, looks layers up by
// name and compares the warnings as a full ordered list, so an added, missing or reordered message
// fails. The nesting check is also tested apart from the importer: random component graphs go to
// rest_nesting_fails, and a plain search gives the expected answers. The pointers returned by the
// lookups refer to nodes of the imported result, which has to stay alive while they are used.
const Node* find_named(const RestImported& r, std::string_view name) {
    for (const auto& [id, ref] : r.document.nodes)
        if (ref->name == name) return ref.get();
    return nullptr;
}

// Only an instance whose componentId names a COMPONENT is linked. One naming the set 1:9 and one
// naming the absent 9:9 both become frames, and they share a single warning counted as two.
TEST(RestComponents, InstancesLinkToComponentsInTheFile) {
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"COMPONENT","id":"1:1","name":"Button","relativeTransform":[[1,0,0],[0,1,0]]},
        {"type":"COMPONENT_SET","id":"1:9","name":"Set","relativeTransform":[[1,0,0],[0,1,0]]},
        {"type":"INSTANCE","componentId":"1:1","name":"ok","relativeTransform":[[1,0,0],[0,1,0]],
         "componentProperties":{"Size":{"type":"VARIANT","value":"L"},"Label#1:0":{"type":"TEXT","value":"Buy"},
            "Show#2:0":{"type":"BOOLEAN","value":"false"},"Swap#3:0":{"type":"INSTANCE_SWAP","value":"1:9"}}},
        {"type":"INSTANCE","componentId":"1:9","name":"set","relativeTransform":[[1,0,0],[0,1,0]]},
        {"type":"INSTANCE","componentId":"9:9","name":"gone","relativeTransform":[[1,0,0],[0,1,0]]}])")));
    const auto* inst = find_named(r, "ok")->as<InstanceKind>();
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->component, find_named(r, "Button")->id);
    // Four properties go in and two come out. The VARIANT value and the swap, whose value names a
    // component set, leave no entry. The kept keys lose their "#1:0" and "#2:0" suffixes.
    ASSERT_EQ(inst->props.size(), 2u);
    EXPECT_EQ(inst->props.at("Label"), DocValue(Json("Buy")));
    // The boolean arrives as the string "false" and has to be stored as a real false.
    EXPECT_EQ(inst->props.at("Show"), DocValue(Json(false)));
    EXPECT_TRUE(find_named(r, "set")->is<FrameKind>());
    EXPECT_TRUE(find_named(r, "gone")->is<FrameKind>());
    EXPECT_EQ(r.warnings,
              std::vector<std::string>{"instances of components that aren't in the file were imported as frames (\u00d72)"});
}

// A holds an instance of B and B holds one of A, so keeping both would make a cycle, and both turn
// into frames. C holds B, but B never leads back to C, so that link survives even though B is
// itself on a cycle.
TEST(RestComponents, InstancesThatWouldNestTheirComponentStayFrames) {
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"COMPONENT","id":"A","name":"A","relativeTransform":[[1,0,0],[0,1,0]],"children":[
            {"type":"INSTANCE","componentId":"B","name":"b in a","relativeTransform":[[1,0,0],[0,1,0]]},
            {"type":"FRAME","relativeTransform":[[1,0,0],[0,1,0]],"children":[
                {"type":"INSTANCE","componentId":"A","name":"a in a","relativeTransform":[[1,0,0],[0,1,0]]}]}]},
        {"type":"COMPONENT","id":"B","name":"B","relativeTransform":[[1,0,0],[0,1,0]],"children":[
            {"type":"INSTANCE","componentId":"A","name":"a in b","relativeTransform":[[1,0,0],[0,1,0]]}]},
        {"type":"COMPONENT","id":"C","name":"C","relativeTransform":[[1,0,0],[0,1,0]],"children":[
            {"type":"INSTANCE","componentId":"B","name":"b in c","relativeTransform":[[1,0,0],[0,1,0]]}]}])")));
    // This instance sits in a plain frame inside A, so the check has to use the enclosing
    // component and not just the direct parent. Direct self-nesting has its own warning, apart
    // from the one for longer cycles.
    EXPECT_TRUE(find_named(r, "a in a")->is<FrameKind>());
    EXPECT_TRUE(find_named(r, "b in a")->is<FrameKind>());
    EXPECT_TRUE(find_named(r, "a in b")->is<FrameKind>());
    EXPECT_TRUE(find_named(r, "b in c")->is<InstanceKind>());
    EXPECT_EQ(r.warnings, (std::vector<std::string>{
                              "instances inside their own main component were imported as frames",
                              "instances that would nest a component inside itself were imported as frames (\u00d72)"}));
}

// The per-instance search the one pass replaces: from main, can the enclosing component be reached?
bool reaches(const RestComponentGraph& g, NodeId from, NodeId to) {
    std::vector<NodeId> stack{from};
    std::set<NodeId> seen;
    while (!stack.empty()) {
        NodeId v = stack.back();
        stack.pop_back();
        if (v == to) return true;
        if (!seen.insert(v).second) continue;
        if (auto it = g.find(v); it != g.end())
            for (NodeId w : it->second) stack.push_back(w);
    }
    return false;
}

// The fixed seed makes all 300 rounds repeatable, so a failure message naming a round and a pair
// can be reproduced.
TEST(RestComponents, TheOnePassAgreesWithTheSearchPerInstance) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        // Gives 2 to 10 components with ids 1 to n. With up to 19 edges on so few nodes, cycles,
        // shared paths and repeated edges turn up often.
        const NodeId n = 2 + rng() % 9;
        RestComponentGraph g;
        std::vector<std::pair<NodeId, NodeId>> pairs;
        const int edges = static_cast<int>(rng() % 20);
        for (int e = 0; e < edges; ++e) {
            const NodeId encl = 1 + rng() % n, main = 1 + rng() % n;
            // An edge from a component to itself is left out: the search would call it reachable
            // straight away, and the importer reports that case separately.
            if (encl == main) continue;
            // The edge runs from the enclosing component to the main one, while the pair is stored
            // the other way round, as the start and goal of the search. Swapping either would ask
            // the wrong question. A repeated edge collapses in the graph but stays in pairs, so
            // each copy needs its own answer.
            g[encl].insert(main);
            pairs.emplace_back(main, encl);
        }
        // Called only once the graph is complete, because a later edge can close a cycle through
        // an earlier pair. Result i belongs to pairs[i].
        const auto fast = rest_nesting_fails(g, pairs);
        for (std::size_t i = 0; i < pairs.size(); ++i)
            EXPECT_EQ(fast[i], reaches(g, pairs[i].first, pairs[i].second)) << "round " << round << " pair " << i;
    }
}

// An override entry is matched by id against the instance itself and the layers below it. Entry
// 2:1 lands on the instance and 2:2 on its text child, while 5:5 names a rectangle elsewhere on
// the page and must leave it untouched.
TEST(RestComponents, OverridesLandOnLayersInsideTheInstance) {
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"COMPONENT","id":"1:1","name":"C","relativeTransform":[[1,0,0],[0,1,0]]},
        {"type":"RECTANGLE","id":"5:5","name":"outside","relativeTransform":[[1,0,0],[0,1,0]]},
        {"type":"INSTANCE","id":"2:1","componentId":"1:1","name":"I","relativeTransform":[[1,0,0],[0,1,0]],
         "overrides":[{"id":"2:1","overriddenFields":["fills","opacity","bogus"]},{"id":"2:2","overriddenFields":["characters"]},
                      {"id":"5:5","overriddenFields":["fills"]}],
         "children":[{"type":"TEXT","id":"2:2","name":"T","characters":"x","relativeTransform":[[1,0,0],[0,1,0]]}]}])")));
    // The unknown field name "bogus" is dropped without losing the valid fields listed beside it.
    EXPECT_EQ(find_named(r, "I")->overrides(), (std::set<std::string>{"fills", "opacity"}));
    EXPECT_EQ(find_named(r, "T")->overrides(), (std::set<std::string>{"characters"}));
    EXPECT_TRUE(find_named(r, "outside")->overrides().empty());
}

TEST(RestComponents, SuffixesGoOnlyWhereTheBaseIsUnique) {
    // A suffix counts only as "#", digits, ":" and digits at the end, with some name left in front
    // of it.
    EXPECT_EQ(rest_prop_base_name("Icon#3:7"), "Icon");
    // "Price#EUR" and "Price#" don't have that shape, and stripping "#1:2" would leave no name at
    // all, so these come back unchanged.
    for (const char* kept : {"Price#EUR", "Price#", "#1:2", "Plain"}) EXPECT_EQ(rest_prop_base_name(kept), kept);
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"COMPONENT","id":"1:1","name":"C","relativeTransform":[[1,0,0],[0,1,0]],
         "componentPropertyReferences":{"characters":"Label#1:2","visible":"Other#4:0"}},
        {"type":"COMPONENT","id":"1:2","name":"D","relativeTransform":[[1,0,0],[0,1,0]],
         "componentPropertyReferences":{"characters":"Label#9:9"}}])")));
    // Label#1:2 on C and Label#9:9 on D share the base "Label", so both keep their suffix;
    // stripping them would merge two different properties. "Other" occurs once and can be
    // shortened. The clash is found across components, not within one.
    EXPECT_EQ(find_named(r, "C")->prop_refs(), (TextMap{{"characters", "Label#1:2"}, {"visible", "Other"}}));
    EXPECT_EQ(find_named(r, "D")->prop_refs(), (TextMap{{"characters", "Label#9:9"}}));
}

// Images are counted by distinct imageRef, not by paint: the refs a, b, a give 2. The style S:1 is
// defined but referenced by no layer, so it is reported as unused.
TEST(RestComponents, SummaryWarningsCountImagesAndUnusedStyles) {
    Json root = one_page(Json::parse(R"([{"type":"RECTANGLE","relativeTransform":[[1,0,0],[0,1,0]],
        "fills":[{"type":"IMAGE","imageRef":"a"},{"type":"IMAGE","imageRef":"b"},{"type":"IMAGE","imageRef":"a"}]}])"));
    root["styles"] = Json::parse(R"({"S:1":{"name":"x"}})");
    auto r = import_ok(root);
    EXPECT_EQ(r.warnings,
              (std::vector<std::string>{"2 images without image data show a grey placeholder named by its imageRef (put the "
                                        "downloaded images, named by imageRef, in an `images` folder next to the JSON)",
                                        "1 style that no layer uses was skipped (the file JSON carries style values only "
                                        "on layers)"}));
}

// One takes the singular, more the plural; with every style used there is no style warning.
TEST(RestComponents, SummaryWarningsTakeTheSingularForOne) {
    // The singular wording differs in its verbs as well as its noun, so the whole sentence is
    // spelled out here and only the count is put in front below.
    const std::string image = "image without image data shows a grey placeholder named by its imageRef (put the downloaded "
                              "images, named by imageRef, in an `images` folder next to the JSON)";
    Json styles = Json::parse(R"({"S:1":{"name":"a","styleType":"FILL"},"S:2":{"name":"b","styleType":"FILL"},
        "S:3":{"name":"c","styleType":"FILL"},"S:4":{"name":"d","styleType":"FILL"}})");
    // Builds a rectangle whose only style reference is its fill, so the set of used styles is
    // exactly the ids passed in.
    auto layer = [](const char* style) {
        Json l = Json::parse(R"({"type":"RECTANGLE","relativeTransform":[[1,0,0],[0,1,0]]})");
        l["styles"] = {{"fill", style}};
        return l;
    };
    // S:1 and S:3 are used out of four defined styles, which leaves S:2 and S:4 for the plural "2
    // styles".
    Json root = one_page(Json::array({layer("S:1"), layer("S:3")}));
    root["styles"] = styles;
    // The path goes through the first page to its first layer. One image paint there gives the
    // singular image warning.
    root["document"]["children"][0]["children"][0]["fills"] = Json::parse(R"([{"type":"IMAGE","imageRef":"only"}])");
    EXPECT_EQ(import_ok(root).warnings,
              (std::vector<std::string>{"1 " + image,
                                        "2 styles that no layer uses were skipped (the file JSON carries style values only "
                                        "on layers)"}));
    // Two styles defined and both used, with no image paint, so the warning list has to be empty
    // rather than hold a message with a zero count.
    Json all_used = one_page(Json::array({layer("S:1"), layer("S:2")}));
    all_used["styles"] = Json::parse(R"({"S:1":{"name":"a","styleType":"FILL"},"S:2":{"name":"b","styleType":"FILL"}})");
    EXPECT_EQ(import_ok(all_used).warnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

using namespace rest_test;

// Yields the first match in the order of the node map, so a test must give a unique name to each
// layer it looks up. Null means that no node has the name.
const Node* named(const RestImported& r, std::string_view name) {
    for (const auto& [id, ref] : r.document.nodes)
        if (ref->name == name) return ref.get();
    return nullptr;
}

// Variant A has no definitions and takes over those of its set. B defines Label itself, and its
// "Own" wins over the set's "Go".
TEST(RestComponentProps, DefinitionsSwapDefaultsAndSetsToVariants) {
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"COMPONENT","id":"9:1","name":"Icon","relativeTransform":[[1,0,0],[0,1,0]]},
        {"type":"COMPONENT_SET","id":"1:0","name":"Set","relativeTransform":[[1,0,0],[0,1,0]],
         "componentPropertyDefinitions":{"Label#1:0":{"type":"TEXT","defaultValue":"Go"},
            "Swap#2:0":{"type":"INSTANCE_SWAP","defaultValue":"9:1"},"Size":{"type":"VARIANT"},
            "Odd":{"type":"SLOT"},"Bad":3},
         "children":[
            {"type":"COMPONENT","name":"A","relativeTransform":[[1,0,0],[0,1,0]]},
            {"type":"COMPONENT","name":"B","relativeTransform":[[1,0,0],[0,1,0]],
             "componentPropertyDefinitions":{"Label#1:0":{"type":"TEXT","defaultValue":"Own"},
                "On":{"type":"BOOLEAN","defaultValue":"false"},"Gone":{"type":"INSTANCE_SWAP","defaultValue":"7:7"}}}]}])")));
    const auto& a = named(r, "A")->as<ComponentKind>()->props;
    const auto& b = named(r, "B")->as<ComponentKind>()->props;
    EXPECT_EQ(std::get<PropText>(a.at("Label")).default_value, "Go");
    // The default of a swap is written as a file id, 9:1, and has to end up as the id of the
    // imported Icon node.
    EXPECT_EQ(std::get<PropInstanceSwap>(a.at("Swap")).default_value, named(r, "Icon")->id);
    EXPECT_EQ(std::get<PropText>(b.at("Label")).default_value, "Own");
    EXPECT_FALSE(std::get<PropBoolean>(b.at("On")).default_value);
    // Of the set's five definitions only Label and Swap reach A. The VARIANT one is dropped
    // silently, while the SLOT type and the non-object "Bad" are the two counted in the warning.
    // They count once for the set, not once for each variant.
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(r.warnings, (std::vector<std::string>{
                              "unknown component property types were skipped (\u00d72)",
                              "instance swap properties whose default component isn't in the file were skipped"}));
}

// The styles table carries names and descriptions but no values, so a style's content comes from
// the first layer that refers to it.
TEST(RestComponentProps, TheFirstLayerUsingAStyleMakesIt) {
    Json root = one_page(Json::parse(R"([
        {"type":"RECTANGLE","name":"one","relativeTransform":[[1,0,0],[0,1,0]],"fills":[{"type":"SOLID"}],
         "styles":{"fill":"S:1","text":"S:2","effect":"S:3"}},
        {"type":"RECTANGLE","name":"two","relativeTransform":[[1,0,0],[0,1,0]],"styles":{"fills":"S:1"}},
        {"type":"TEXT","name":"t","characters":"x","relativeTransform":[[1,0,0],[0,1,0]],"styles":{"text":"S:2"}}])"));
    root["styles"] = Json::parse(R"({"S:1":{"name":"Brand","description":"main"},"S:2":{},"S:9":{"name":"unused"}})");
    auto r = import_ok(root);
    const auto& styles = *r.document.styles;
    // The references are walked in key order: effect, fill, text.
    ASSERT_EQ(styles.size(), 3u);
    // S:3 is referenced but missing from the styles table. It is still created, with a name made
    // from its id.
    EXPECT_EQ(styles[0].id, "S:3");
    EXPECT_EQ(styles[0].name, "Style S:3");
    EXPECT_EQ(styles[1].name, "Brand");
    EXPECT_EQ(styles[1].description, "main");
    // No styleType is given, so the key of the reference decides the kind: "fill" makes a paint
    // style. Its single paint is the solid fill of layer "one".
    ASSERT_TRUE(std::holds_alternative<StylePaint>(styles[1].kind));
    EXPECT_EQ(std::get<StylePaint>(styles[1].kind).paints.size(), 1u);
    EXPECT_EQ(styles[2].id, "S:2");
    EXPECT_TRUE(std::holds_alternative<StyleText>(styles[2].kind));
    // The plural key "fills" is accepted like "fill". Layer "two" reuses the existing style
    // instead of adding a second one.
    EXPECT_EQ(named(r, "two")->styles().fill, "S:1");
    // A rectangle keeps no text reference, even though its JSON names S:2; the text layer does
    // keep its own.
    EXPECT_FALSE(named(r, "one")->styles().text);
    EXPECT_EQ(named(r, "t")->styles().text, "S:2");
    EXPECT_EQ(r.warnings, std::vector<std::string>{"1 style that no layer uses was skipped (the file JSON carries style "
                                                   "values only on layers)"});
}

}  // namespace
}  // namespace zelto
