/*
 * Checks map_fig_json from a decoded message to the finished file: which records become pages,
 * layers, flows, styles and property references, in what order, and with which warnings. Records
 * arrive as a flat list and are joined by guid and parent, so many cases repeat, remove or
 * misplace records to see which one counts. The cases with thousands of records repeat some of
 * these checks where the index is built in several stretches.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Keeps the list's order, so comparing the result checks the sorting as well as the members.
std::vector<std::string> ids_of(const Json& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.contains("id") ? e["id"].get<std::string>() : e["nodeId"].get<std::string>());
    return out;
}

// Three ways to have no records: a message that is not an object, one without nodeChanges, and one
// where nodeChanges is not an array. Each still gives a complete document, with the stand-by id
// 0:0.
TEST(FigMapEntry, AMessageWithoutRecordsGivesAnEmptyDocument) {
    for (const KiwiValue& m : {u(3), obj({}), obj({{"nodeChanges", s("x")}})}) {
        const auto r = map_fig_json(m, "Doc");
        EXPECT_EQ(r.file, Json::parse(R"({"name": "Doc", "document": {"id": "0:0", "type": "DOCUMENT", "children": []}})"));
        EXPECT_EQ(r.warnings, std::vector<std::string>{"the file has no pages"});
    }
}

TEST(FigMapEntry, PagesComeFromTheDocumentOrFromEveryCanvas) {
    // Without a document record, every canvas is a page, by id text.
    const auto loose = map_fig_json(message({node(9, "CANVAS", kNoParent, ""), node(10, "CANVAS", kNoParent, "")}), "D");
    // The ids are compared as text, so "1:10" comes before "1:9".
    EXPECT_EQ(ids_of(loose.file["document"]["children"]), (std::vector<std::string>{"1:10", "1:9"}));

    const auto r = map_fig_json(
        message({node(0, "DOCUMENT", kNoParent, ""),
                 node(2, "CANVAS", 0, "b", {{"name", s("Second")}, {"backgroundColor", obj({{"r", f(1)}})}}),
                 node(3, "CANVAS", 0, "a", {{"name", f(2)}, {"prototypeBackgroundColor", u(1)}}),
                 node(4, "CANVAS", 0, "c", {{"internalOnly", b(true)}}),
                 node(5, "CANVAS", 0, "d", {{"internalOnly", u(1)}}),
                 node(6, "FRAME", 0, "e"), node(7, "FRAME", 0, "f"), node(8, "FRAME", 0, "g"),
                 node(20, "CANVAS", 0, "h", {{"phase", en("REMOVED")}}),
                 // Removed after it was kept: the first record stays.
                 node(5, "CANVAS", 0, "d", {{"phase", en("REMOVED")}})}),
        "D");
    const Json& pages = r.file["document"]["children"];
    EXPECT_EQ(r.file["document"]["id"], "1:0");
    // The order is by position: a, b, d. Canvas 1:4 is left out as internal, but 1:5 stays because
    // its internalOnly is a number and only a boolean true counts. Canvas 1:20 was removed.
    EXPECT_EQ(ids_of(pages), (std::vector<std::string>{"1:3", "1:2", "1:5"}));
    // A name that is not a string writes no key, and a color that is not an object becomes opaque
    // black. A color with only r gets 0 for g and b and 1 for alpha.
    EXPECT_FALSE(pages[0].contains("name"));
    EXPECT_EQ(pages[0]["prototypeBackgrounds"], Json::parse(R"([{"r": 0.0, "g": 0.0, "b": 0.0, "a": 1.0}])"));
    EXPECT_EQ(pages[1]["name"], "Second");
    EXPECT_EQ(pages[1]["backgroundColor"], Json::parse(R"({"r": 1.0, "g": 0.0, "b": 0.0, "a": 1.0})"));
    EXPECT_EQ(pages[1]["children"], Json::array());
    EXPECT_EQ(r.warnings, std::vector<std::string>{"document children other than pages were skipped (\u00d73)"})
        << "one entry for the three frames";
}

TEST(FigMapEntry, ChildrenAreOrderedByPositionThenIdAndListedOnce) {
    const auto r = map_fig_json(one_page({node(12, "FRAME", 1, "b"), node(11, "FRAME", 1, "b"),
                                             node(10, "FRAME", 1, "a"), node(10, "FRAME", 1, "a"),
                                             node(13, "FRAME", 1, ""), node(14, "FRAME", 99, "a")}),
                                   "D");
    // The empty position sorts first, and the tie at "b" is settled by id. Record 1:10 is sent
    // twice but listed once, and 1:14, whose parent 1:99 does not exist, is left out without a
    // warning.
    EXPECT_EQ(ids_of(r.file["document"]["children"][0]["children"]),
              (std::vector<std::string>{"1:13", "1:10", "1:11", "1:12"}));
    EXPECT_TRUE(r.warnings.empty());
}

// Records are indexed in stretches of a thousand or so: a parent's children listed in runs that cross
// them, between other parents' runs and removed records, each land once under their own parent.
TEST(FigMapEntry, ChildrenListedAcrossManyRecordsLandUnderTheirParents) {
    struct Case {
        const char* what;
        std::uint64_t run;  // records in a row under one frame before the other's turn
    };
    for (const Case& c : {Case{"turns every record", 1}, Case{"runs of seven", 7}, Case{"runs of a stretch", 1024},
                          Case{"runs longer than a stretch", 1500}, Case{"one frame's run then the other's", 2400}}) {
        std::vector<KiwiValue> layers{node(2, "FRAME", 1, "a"), node(3, "FRAME", 1, "b")};
        std::vector<std::string> want_a, want_b;
        for (std::uint64_t k = 0; k < 3000; ++k) {
            // Starts at 10 to stay clear of the ids of the document, the page and the two frames.
            const std::uint64_t local = 10 + k;
            // With runs of 7, records 0 to 6 go under the first frame, 7 to 13 under the second,
            // and so on. With 2400 the first frame takes 0 to 2399 and the second the other 600.
            const bool under_a = (k / c.run) % 2 == 0;
            // Positions fall in the reverse of the records' order, so each list is sorted after it is taken.
            std::string position = std::to_string(200000 - k);
            // Records 5, 102, 199 and so on are removed ones. They are left out of the wanted
            // lists, yet still take up a place in the runs.
            if (k % 97 == 5) {
                layers.push_back(node(local, "RECTANGLE", under_a ? 2 : 3, position, {{"phase", en("REMOVED")}}));
                continue;
            }
            layers.push_back(node(local, "RECTANGLE", under_a ? 2 : 3, position));
            (under_a ? want_a : want_b).push_back("1:" + std::to_string(local));
        }
        // Positions go from 200000 down to 197001. All have six digits, so their text order is
        // their number order and the last record comes first.
        std::reverse(want_a.begin(), want_a.end());
        std::reverse(want_b.begin(), want_b.end());
        const auto r = map_fig_json(one_page(std::move(layers)), "D");
        const Json& frames = r.file["document"]["children"][0]["children"];
        // Stops the test on a mismatch, as the lines below index both frames.
        ASSERT_EQ(ids_of(frames), (std::vector<std::string>{"1:2", "1:3"})) << c.what;
        EXPECT_EQ(ids_of(frames[0]["children"]), want_a) << c.what;
        EXPECT_EQ(ids_of(frames[1]["children"]), want_b) << c.what;
    }
}

TEST(FigMapEntry, ARecordListedUnderTwoParentsIsMappedUnderTheFirstOnly) {
    // The same guid under the page and under a frame: the frame sorts first.
    const auto r = map_fig_json(one_page({node(10, "FRAME", 1, "b"), node(11, "FRAME", 1, "a"),
                                             node(10, "RECTANGLE", 11, "a")}),
                                   "D");
    const Json& layers = r.file["document"]["children"][0]["children"];
    // Frame 1:11 and everything under it is mapped before the page gets to its own listing of
    // 1:10. By then that id is taken, so the second listing is skipped and reported.
    ASSERT_EQ(ids_of(layers), std::vector<std::string>{"1:11"});
    EXPECT_EQ(ids_of(layers[0]["children"]), std::vector<std::string>{"1:10"});
    EXPECT_EQ(layers[0]["children"][0]["type"], "RECTANGLE") << "the later record of an id is its record";
    EXPECT_EQ(r.warnings, std::vector<std::string>{"layers listed under more than one parent were imported once"});
}

TEST(FigMapEntry, FlowsFollowTheirPositionsAndDefaultTheirName) {
    auto start = [](std::string name, std::string position) {
        return std::vector<KiwiEntry>{{"prototypeStartingPoint", obj({{"name", s(std::move(name))}, {"position", s(std::move(position))}})}};
    };
    // Flows are sorted by the position inside the starting point, not by the layer's own. Layer
    // 1:14 has a starting point that is not an object: it still starts a flow, with an empty
    // position that sorts first and the default name. The two at "a" stay in layer order, and an
    // empty name also becomes "Flow".
    const auto r = map_fig_json(one_page({node(10, "FRAME", 1, "1", start("B", "b")),
                                             node(11, "FRAME", 1, "2", start("", "a")),
                                             node(12, "FRAME", 1, "3", start("A2", "a")),
                                             node(13, "VARIABLE", 1, "4", start("gone", "c")),
                                             node(14, "FRAME", 1, "5", {{"prototypeStartingPoint", u(1)}})}),
                                   "D");
    EXPECT_EQ(r.file["document"]["children"][0]["flowStartingPoints"],
              Json::parse(R"([{"nodeId": "1:14", "name": "Flow"}, {"nodeId": "1:11", "name": "Flow"},
                              {"nodeId": "1:12", "name": "A2"}, {"nodeId": "1:10", "name": "B"}])"))
        << "a variable record is never a child, so it starts no flow";
}

TEST(FigMapEntry, StyleDefinitionsBySortPositionUntilOneMapsToNothing) {
    // A style is an ordinary layer record without a parent, marked by its styleType and ordered by
    // sortPosition rather than by a place in the tree.
    auto style = [](std::uint64_t id, std::string_view type, std::string position, std::vector<KiwiEntry> more = {}) {
        more.push_back({"styleType", en(type)});
        more.push_back({"sortPosition", s(std::move(position))});
        return node(id, "RECTANGLE", kNoParent, "", std::move(more));
    };
    // The STROKE style and the soft-deleted one are left out, though "0" would have sorted first.
    // For 1:31 the styleDescription takes precedence over description even though it is not a
    // string, so the text ends up empty. Its missing name defaults to "Style" in the definition
    // only, not in the node.
    const auto r = map_fig_json(
        one_page({style(30, "FILL", "b", {{"name", s("Red")}, {"description", s("d")}}),
                  style(31, "TEXT", "a", {{"styleDescription", f(1)}, {"description", s("ignored")}}),
                  style(32, "STROKE", "0"), style(33, "GRID", "c", {{"isSoftDeletedStyle", b(true)}})}),
        "D");
    EXPECT_EQ(bare(r.file["styleDefinitions"]),
              Json::parse(R"([{"id": "1:31", "name": "Style", "description": "", "styleType": "TEXT",
                               "node": {"id": "1:31", "type": "RECTANGLE"}},
                              {"id": "1:30", "name": "Red", "description": "d", "styleType": "FILL",
                               "node": {"id": "1:30", "type": "RECTANGLE", "name": "Red"}}])"));

    // The second style is a variable record, which maps to nothing: only the first remains.
    const auto cut = map_fig_json(
        one_page({style(30, "FILL", "a"), style(31, "FILL", "b"), style(32, "FILL", "c")}), "D");
    // Three ordinary styles all come through, so the shorter list below is due to the variable
    // record alone.
    EXPECT_EQ(cut.file["styleDefinitions"].size(), 3u);
    auto variable_style = node(31, "VARIABLE", kNoParent, "", {{"styleType", en("FILL")}, {"sortPosition", s("b")}});
    const auto stopped = map_fig_json(one_page({style(30, "FILL", "a"), variable_style, style(32, "FILL", "c")}), "D");
    // The list ends at the record that maps to nothing: 1:32 is a good style, but it sorts after
    // 1:31 and is lost with it.
    EXPECT_EQ(ids_of(stopped.file["styleDefinitions"]), std::vector<std::string>{"1:30"});
}

// Style records among thousands of layers, the index walked in stretches: every live one is defined,
// in its sort order, however the stretches fall.
TEST(FigMapEntry, StyleRecordsAmongManyRecordsAreAllDefined) {
    // With 1 every record is a style, with 97 they are scattered among the layers, and with 2047
    // there are just three, at records 0, 2047 and 4094.
    for (const std::uint64_t every : {1u, 97u, 2047u}) {
        std::vector<KiwiValue> layers;
        std::vector<std::string> want;
        for (std::uint64_t k = 0; k < 6000; ++k) {
            const std::uint64_t local = 10 + k;
            if (k % every != 0) {
                layers.push_back(node(local, "RECTANGLE", 1, std::to_string(k)));
                continue;
            }
            // Deletes every third style, starting with the second: for 97 those are records 97,
            // 388, 679 and so on. The live ones carry the flag too, set to false.
            const bool deleted = k % (3 * every) == every;
            layers.push_back(node(local, "RECTANGLE", kNoParent, "",
                                  {{"styleType", en("FILL")}, {"sortPosition", s(std::to_string(200000 - k))},
                                   {"isSoftDeletedStyle", b(deleted)}}));
            if (!deleted) want.push_back("1:" + std::to_string(local));
        }
        // Sort positions fall as the records go on, again at a fixed six digits, so the wanted
        // order is the reverse of the order they were added in.
        std::reverse(want.begin(), want.end());
        const auto r = map_fig_json(one_page(std::move(layers)), "D");
        EXPECT_EQ(ids_of(r.file["styleDefinitions"]), want) << "a style every " << every << " records";
    }
}

// A reference is written as the property's name, a # and its id, here "Size#3:7". TEXT_DATA is
// dropped because the definition it points to has no type, and WIDTH is dropped although its
// definition is good, as only VISIBLE gets a reference here.
TEST(FigMapEntry, PropertyDefinitionsAreKeyedByNameAndId) {
    const KiwiValue defs = arr({obj({{"id", obj({{"sessionID", u(3)}, {"localID", u(7)}})}, {"name", s("Size")}, {"type", en("VARIANT")}}),
                                obj({{"id", guid(3, 8)}, {"name", s("No type")}})});
    auto consumes = [](std::string_view field, std::uint64_t def) {
        return obj({{"variableField", en(field)},
                    {"variableData", obj({{"value", obj({{"propRefValue", obj({{"defId", guid(3, def)}})}})}})}});
    };
    const auto r = map_fig_json(
        one_page({node(10, "SYMBOL", 1, "a",
                       {{"componentPropDefs", defs},
                        {"parameterConsumptionMap", obj({{"entries", arr({consumes("VISIBLE", 7), consumes("TEXT_DATA", 8),
                                                                         consumes("WIDTH", 7)})}})}})}),
        "D");
    EXPECT_EQ(r.file["document"]["children"][0]["children"][0]["componentPropertyReferences"],
              Json::parse(R"({"visible": "Size#3:7"})"));
}

// A property defined again by a later record, thousands of records on: the later definition names it.
TEST(FigMapEntry, APropertyDefinedTwiceFarApartTakesTheLaterName) {
    auto defs = [](const char* name) { return arr({obj({{"id", guid(3, 7)}, {"name", s(name)}, {"type", en("BOOLEAN")}})}); };
    const KiwiValue consumes = obj({{"entries", arr({obj({{"variableField", en("VISIBLE")},
                                                          {"variableData", obj({{"value", obj({{"propRefValue", obj({{"defId", guid(3, 7)}})}})}})}})})}});
    // The symbol points to property 3:7, which it defines itself as "Early".
    std::vector<KiwiValue> layers{node(10, "SYMBOL", 1, "a", {{"componentPropDefs", defs("Early")}, {"parameterConsumptionMap", consumes}})};
    // Puts 2500 records between the two definitions. A name looked up while the records are still
    // being read would be "Early", so the definitions have to be gathered from the whole message
    // before the first layer is written.
    for (std::uint64_t k = 0; k < 2500; ++k) layers.push_back(node(100 + k, "RECTANGLE", 10, std::to_string(k)));
    layers.push_back(node(11, "SYMBOL", 1, "b", {{"componentPropDefs", defs("Late")}}));
    const auto r = map_fig_json(one_page(std::move(layers)), "D");
    EXPECT_EQ(r.file["document"]["children"][0]["children"][0]["componentPropertyReferences"],
              Json::parse(R"({"visible": "Late#3:7"})"));
}

// One proper blob and one entry that is not an object. Neither upsets the import, and with no
// styles the styleDefinitions key is left out rather than written as an empty list.
TEST(FigMapEntry, AMessageWithBlobsAndNoLayersWritesNoOptionalKeys) {
    const auto r = map_fig_json(message({}, {{"blobs", arr({obj({{"bytes", KiwiValue::bytes({1, 2})}}), u(1)})}}), "Name");
    EXPECT_EQ(r.file["name"], "Name");
    EXPECT_FALSE(r.file.contains("meta"));
    EXPECT_FALSE(r.file.contains("styleDefinitions"));
}

}  // namespace
}  // namespace zelto
