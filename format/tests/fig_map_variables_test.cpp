/*
 * Maps messages made of variable collections and variables and checks the `meta` part of the
 * resulting file JSON. Collections supply the modes, and variables name their collection by id and
 * hold one value per mode, so the tests put both into one message unless the missing link is the
 * point. The builders fix the ids: nodes are in session 1, modes in session 2, and variables
 * belong to collection 1:50. Order is checked apart from content, through `collectionOrder` and
 * `variableOrder`.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map.hpp"

namespace zelto {
namespace {

using namespace figtest;

// The id goes in front of the given fields, because the first field of a name decides.
KiwiValue mode(std::uint64_t local, std::vector<KiwiEntry> more) {
    more.insert(more.begin(), {"id", guid(2, local)});
    return KiwiValue::object(std::move(more));
}

// A collection hangs under the document node 0:0 and takes its place from the position in
// `parentIndex`, not from a `sortPosition` as a variable does.
KiwiValue collection(std::uint64_t local, std::string position, std::vector<KiwiEntry> more) {
    return node(local, "VARIABLE_SET", kNoParent, "", [&] {
        more.push_back({"parentIndex", parent(0, 0, std::move(position))});
        return std::move(more);
    }());
}

// One value of a variable, for the mode 2:`mode_local`.
KiwiValue entry(std::uint64_t mode_local, KiwiValue data) {
    return obj({{"modeID", guid(2, mode_local)}, {"variableData", std::move(data)}});
}

// The standard fields are added behind `more`. A test that needs a different collection has to
// change the finished node, as the last test does.
KiwiValue variable(std::uint64_t local, std::string position, std::string_view type, std::vector<KiwiValue> entries,
                   std::vector<KiwiEntry> more = {}) {
    more.push_back({"sortPosition", s(std::move(position))});
    more.push_back({"variableSetID", obj({{"guid", guid(1, 50)}})});
    more.push_back({"variableResolvedType", en(type)});
    more.push_back({"variableDataValues", obj({{"entries", arr(std::move(entries))}})});
    return node(local, "VARIABLE", kNoParent, "", std::move(more));
}

TEST(FigMapVariables, CollectionsWithTheirModesInOrder) {
    // The messages list things out of order on purpose. Mode 2:3 has no position and sorts before
    // "a" and "b", which also makes it the default mode. The mode without an id is dropped, and
    // the deleted collection 48 appears in neither the map nor the order.
    const auto r = map_fig_json(
        message({collection(50, "b", {{"name", s("Theme")},
                                      {"variableSetModes", arr({mode(1, {{"name", s("Dark")}, {"sortPosition", s("b")}}),
                                                                mode(2, {{"sortPosition", s("a")}}),
                                                                mode(3, {{"name", s("")}}), obj({{"name", s("no id")}})})}}),
                 collection(49, "a", {}),
                 collection(48, "c", {{"isSoftDeleted", b(true)}})}),
        "D");
    // A missing name is replaced by "Collection" or "Mode", but an empty name that is present
    // stays empty. Without modes the default is null.
    EXPECT_EQ(r.file["meta"]["variableCollections"],
              Json::parse(R"({"1:49": {"id": "1:49", "name": "Collection", "modes": [], "defaultModeId": null},
                              "1:50": {"id": "1:50", "name": "Theme", "defaultModeId": "2:3",
                                       "modes": [{"modeId": "2:3", "name": ""}, {"modeId": "2:2", "name": "Mode"},
                                                 {"modeId": "2:1", "name": "Dark"}]}})"));
    EXPECT_EQ(r.file["meta"]["collectionOrder"], Json::parse(R"(["1:49", "1:50"])"));
    EXPECT_EQ(r.file["meta"]["variables"], Json::object());
    EXPECT_EQ(r.file["meta"]["variableOrder"], Json::array());
}

TEST(FigMapVariables, VariablesWithValuesByModeAliasesAndScopes) {
    // The data type defaults to FLOAT even where the fields hold something else, since the rows
    // below check that the fields themselves decide.
    auto value = [](std::vector<KiwiEntry> v, std::string_view type = "FLOAT") {
        return obj({{"dataType", en(type)}, {"value", KiwiValue::object(std::move(v))}});
    };
    // Fields of the wrong kind are passed over: in mode 2 the flag is a number, so the float 3 is
    // taken, and in mode 3 the NaN gives way to the text. A real flag comes before the float in
    // mode 4. The null alias of mode 6 falls back to 7. Mode 8 has nothing and gets no key, and
    // the second value for mode 1 replaces the first.
    const auto r = map_fig_json(
        message({collection(50, "a", {{"variableSetModes", arr({mode(1, {})})}}),
                 variable(60, "b", "FLOAT",
                          {entry(1, value({{"floatValue", f(2)}})), entry(2, value({{"boolValue", u(1)}, {"floatValue", f(3)}})),
                           entry(3, value({{"floatValue", f(NAN)}, {"textValue", s("t")}})),
                           entry(4, value({{"boolValue", b(true)}, {"floatValue", f(2)}})),
                           entry(5, value({{"alias", obj({{"guid", guid(9, 9)}})}}, "ALIAS")),
                           entry(6, value({{"alias", obj({{"guid", guid(4294967295u, 4294967295u)}})}, {"floatValue", f(7)}}, "ALIAS")),
                           entry(7, value({{"colorValue", s("x")}})), entry(8, obj({})),
                           entry(1, value({{"floatValue", f(4)}}))},
                          {{"name", s("Gap")}, {"variableScopes", arr({en("ALL_FILLS"), en("STROKE"), u(1)})}}),
                 variable(61, "a", "STRING", {}, {{"description", s("d")}, {"variableScopes", u(1)}}),
                 variable(62, "c", "MAP", {}), variable(63, "d", "FLOAT", {}, {})}),
        "D");
    const Json& vars = r.file["meta"]["variables"];
    // STROKE is renamed to STROKE_COLOR, and the scope that isn't a name is dropped. A colour of
    // the wrong kind, in mode 7, reads as opaque black.
    EXPECT_EQ(vars["1:60"], Json::parse(R"({"id": "1:60", "name": "Gap", "variableCollectionId": "1:50",
        "resolvedType": "FLOAT", "description": "", "scopes": ["ALL_FILLS", "STROKE_COLOR"],
        "valuesByMode": {"2:1": 4.0, "2:2": 3.0, "2:3": "t", "2:4": true,
                         "2:5": {"type": "VARIABLE_ALIAS", "id": "9:9"}, "2:6": 7.0,
                         "2:7": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 1.0}}})"));
    // `scopes` tells two cases apart: a field that isn't a list gives an empty list, while 1:63,
    // which has no such field, gets no key.
    EXPECT_EQ(vars["1:61"], Json::parse(R"({"id": "1:61", "name": "Variable", "variableCollectionId": "1:50",
        "resolvedType": "STRING", "description": "d", "scopes": [], "valuesByMode": {}})"));
    // A variable whose resolved type is MAP is left out as a whole, from the order as well.
    EXPECT_FALSE(vars.contains("1:62"));
    EXPECT_EQ(r.file["meta"]["variableOrder"], Json::parse(R"(["1:61", "1:60", "1:63"])"));
    EXPECT_FALSE(vars["1:63"].contains("scopes"));
}

TEST(FigMapVariables, VariablesOfMissingOrNullCollectionsAreLeftOut) {
    auto orphan = variable(60, "a", "FLOAT", {});
    // The index depends on the order in which the builders add fields. This stops the test if that
    // order changes, before the wrong field is overwritten.
    ASSERT_EQ(orphan.entries()[3].name, "variableSetID");
    orphan.entries()[3].value = obj({{"guid", guid(4294967295u, 4294967295u)}});
    const auto none = map_fig_json(message({variable(61, "a", "FLOAT", {})}), "D");
    EXPECT_FALSE(none.file.contains("meta")) << "variables without a collection give no meta";
    // Here a collection exists, so `meta` is written, but the variable with the null reference
    // isn't in it.
    const auto r = map_fig_json(message({collection(50, "a", {}), orphan}), "D");
    EXPECT_EQ(r.file["meta"]["variables"], Json::object());
}

}  // namespace
}  // namespace zelto
