// Variables JSON read into an import: collections, modes, values, aliases, order, and a second
// source on the same import.
#include <gtest/gtest.h>

#include "rest_support.hpp"
#include "rest/rest_variable_values.hpp"
#include "rest/rest_modes.hpp"
#include "zelto/format/rest/rest_variables.hpp"

namespace zelto {
namespace {

using namespace rest_test;


// Drives variables JSON through its readers and checks the collections, modes, values and warnings
// that result. The standalone read returns a store and its warnings, or nothing when the JSON has
// no collections. The import read adds to a RestImport instead, so a second source meets the ids
// of the first and must leave them alone. Warnings gather by kind with a count, which is why many
// tests compare the complete list: it also proves that nothing else was reported. The last test
// runs a full import with variables from both the file and the caller.
TEST(RestVariables, LimitsWarningsAndOrder) {
    Json cols = Json::object();
    // The blank name falls back to "Collection". The second "x" mode is dropped, and the default
    // "y" moves to the front, because the first mode of a stored collection is its default.
    cols["b"] = Json::parse(R"({"name":"  ","modes":[{"modeId":"x"},{"modeId":"y","name":"Y"},{"modeId":"x"}],"defaultModeId":"y"})");
    cols["a"] = Json::parse(R"({"name":"A","modes":[]})");
    // The "id" inside the entry counts and not its key "c", so this is a second "b" and is dropped
    // without a warning.
    cols["c"] = Json::parse(R"({"id":"b","name":"dup","modes":[{"modeId":"z"}]})");
    Json vars = Json::object();
    // Red 2 is held to 1 and the missing alpha reads as 1. The value for "y" has a string as red
    // and is refused, so "y" later takes the value of "x".
    vars["v1"] = Json::parse(R"({"resolvedType":"COLOR","variableCollectionId":"b","valuesByMode":{"x":{"r":2,"g":0.5,"b":0},"y":{"r":"1"}},"scopes":["FRAME_FILL","ALL_FILLS","GAP","FRAME_FILL"]})");
    vars["v2"] = Json::parse(R"({"resolvedType":"color","variableCollectionId":"b"})");
    vars["v3"] = Json::parse(R"({"resolvedType":"FLOAT","variableCollectionId":"q","valuesByMode":{"x":1}})");
    vars["v4"] = Json::parse(R"({"resolvedType":"FLOAT","variableCollectionId":"b","valuesByMode":{"x":1e300}})");
    // The alias is well formed but points from a number to a colour, so it is dropped with the
    // alias warning and not the type warning.
    vars["v5"] = Json::parse(R"({"resolvedType":"FLOAT","variableCollectionId":"b","valuesByMode":{"x":{"type":"VARIABLE_ALIAS","id":"v1"}}})");
    vars["v6"] = Json::parse(R"({"resolvedType":"FLOAT","variableCollectionId":"q"})");
    vars["v7"] = Json::parse(R"({"resolvedType":"BOOLEAN","variableCollectionId":"b","valuesByMode":{"x":1,"nomode":true}})");
    // The number 1 is no boolean and "nomode" isn't a mode of the collection, so the variable ends
    // with no value and is dropped too.
    Json root = Json::object();
    root["variableCollections"] = cols;
    root["variables"] = vars;
    // The order list may hold entries that aren't strings; the 3 is passed over and v4 still comes
    // before v1.
    root["variableOrder"] = Json::parse(R"(["v4", 3, "v1"])");
    auto read = rest_variables_json_read(root);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->store.collections.size(), 1u);
    const Collection& c = read->store.collections[0];
    EXPECT_EQ(c.name, "Collection");
    EXPECT_EQ(c.modes, (std::vector<Mode>{{"y", "Y"}, {"x", "Mode 1"}}));
    ASSERT_EQ(read->store.variables.size(), 2u);
    EXPECT_EQ(read->store.variables[0].id, "v4");
    // 1e300 is held to 1e9. It was given for "x" only, and the default mode "y" is filled from it.
    EXPECT_EQ(std::get<double>(read->store.variables[0].values.at("y")), 1e9);
    const Variable& v1 = read->store.variables[1];
    EXPECT_EQ(std::get<Color>(v1.values.at("x")), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(v1.values.at("y"), v1.values.at("x"));
    // GAP doesn't apply to a colour, and the repeated FRAME_FILL is kept once.
    EXPECT_EQ(v1.scopes, (std::vector<std::string>{"FRAME_FILL", "ALL_FILLS"}));
    // The two refused values are v1 under "y" and v7 under "x"; the two unknown collections come
    // from v3 and v6. v7 is counted twice, once for its value and once for being left without any.
    EXPECT_EQ(read->warnings, (std::vector<std::string>{
                                  "variable collections without modes were skipped",
                                  "variable values that don't match their type (or composed colours) were skipped (\u00d72)",
                                  "variables of unknown types were skipped",
                                  "variables whose collection isn't in the variables JSON were skipped (\u00d72)",
                                  "variables without readable values were skipped",
                                  "variable aliases to variables that aren't in the variables JSON (or of another type) were skipped",
                              }));
    // A missing variableCollections key means this isn't variables JSON, while an empty object is
    // a valid source with nothing in it. The key is also found below "meta".
    EXPECT_FALSE(rest_variables_json_read(Json::parse(R"({"variables":{}})")));
    EXPECT_TRUE(rest_variables_json_read(Json::parse(R"({"meta":{"variableCollections":{}}})")));
}

// No list and an empty list differ: no list means the variable isn't limited, an empty one that
// none of the named scopes fit its type. ALL_SCOPES gives no list, and so do the three string
// scopes named together, whereas GAP on a boolean leaves an empty list.
TEST(RestVariables, Scopes) {
    EXPECT_FALSE(rest_read_scopes(VariableType::boolean, flat(Json::parse(R"(["ALL_SCOPES"])"))));
    EXPECT_EQ(rest_read_scopes(VariableType::boolean, flat(Json::parse(R"(["GAP", 1])"))), std::vector<std::string>{});
    EXPECT_FALSE(rest_read_scopes(VariableType::string, flat(Json::parse(R"(["FONT_STYLE","TEXT_CONTENT","FONT_FAMILY"])"))));
}

// Unnamed modes are numbered after repeats are dropped, so a, a, b become "Mode 1" and "Mode 2". A
// defaultModeId that names no mode leaves the order as it was.
TEST(RestVariables, ModesNamesAndDefaults) {
    auto read = rest_variables_json_read(Json::parse(R"({"variableCollections":{
        "k":{"modes":[{"modeId":"m1"},{"modeId":"m2","name":" "}]},
        "t":{"modes":[{"modeId":"a"},{"modeId":"a"},{"modeId":"b"}],"defaultModeId":"nothing"},
        "u":{"modes":[{"modeId":"p"},{"modeId":"q"},{"modeId":"r"}],"defaultModeId":"r"}},
      "variables":{"v":{"resolvedType":"FLOAT","variableCollectionId":"u","valuesByMode":{"q":2,"p":1,"zz":9}},
                   "w":{"resolvedType":"FLOAT","variableCollectionId":"u","valuesByMode":{"q":5,"p":4}}}})"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->store.collections.size(), 3u);
    EXPECT_EQ(read->store.collections[0].id, "k");
    EXPECT_EQ(read->store.collections[0].name, "Collection");
    EXPECT_EQ(read->store.collections[0].modes, (std::vector<Mode>{{"m1", "Mode 1"}, {"m2", "Mode 2"}}));
    EXPECT_EQ(read->store.collections[1].modes, (std::vector<Mode>{{"a", "Mode 1"}, {"b", "Mode 2"}}));
    EXPECT_EQ(read->store.collections[2].modes.front().id, "r");
    // The default mode r has no value: it takes the one under the smallest mode id.
    EXPECT_EQ(read->store.variables[0].values.at("r"), VariableValue(1.0));
    // The three values are for p, q and r. The one under "zz", which is no mode of the collection,
    // is left out without a warning.
    EXPECT_EQ(read->store.variables[0].values.size(), 3u);
    EXPECT_TRUE(read->warnings.empty());
}

// The gap at "b" is filled from the default mode "z" and not from "a", although "a" comes first in
// the source.
TEST(RestVariables, AMissingModeTakesTheDefaultModesValue) {
    auto read = rest_variables_json_read(Json::parse(R"({"variableCollections":{
        "c":{"modes":[{"modeId":"a"},{"modeId":"b"},{"modeId":"z"}],"defaultModeId":"z"}},
      "variables":{"v":{"resolvedType":"STRING","variableCollectionId":"c","valuesByMode":{"a":"first","z":"default"}}}})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->store.variables[0].values.at("b"), VariableValue(std::string("default")));
}

// Dropping one alias can break another, so aliases are checked until nothing changes. "col" goes
// first because "n" is a number and not a colour; then "col2" points at a variable that is gone
// and goes as well. Both losses give a single warning without a count.
TEST(RestVariables, AliasPassesEndWithOneWarning) {
    auto read = rest_variables_json_read(Json::parse(R"({"variableCollections":{"c":{"modes":[{"modeId":"m"}]}},
      "variables":{"n":{"resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m":1}},
                   "col":{"resolvedType":"COLOR","variableCollectionId":"c","valuesByMode":{"m":{"type":"VARIABLE_ALIAS","id":"n"}}},
                   "col2":{"resolvedType":"COLOR","variableCollectionId":"c","valuesByMode":{"m":{"type":"VARIABLE_ALIAS","id":"col"}}}}})"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->store.variables.size(), 1u);
    EXPECT_EQ(read->store.variables[0].id, "n");
    EXPECT_EQ(read->warnings, std::vector<std::string>{"variable aliases to variables that aren't in the variables JSON (or of another type) were skipped"});
}

// The second source repeats "a" and "v" with other contents, and both are ignored silently. Its
// new variable "w" is a boolean alias to "v", which is valid only because "v" still has the
// boolean type from the first source.
TEST(RestVariables, ASecondSourceKeepsTheFirstsIdsAndCanReorder) {
    const Json first = Json::parse(R"({"variableCollections":{"a":{"modes":[{"modeId":"m"}]},"b":{"modes":[{"modeId":"n"}]}},
      "variables":{"v":{"resolvedType":"BOOLEAN","variableCollectionId":"a","valuesByMode":{"m":true}}}})");
    const Json second = Json::parse(R"({"variableCollections":{"a":{"name":"Other","modes":[{"modeId":"q"}]}},
      "variables":{"v":{"resolvedType":"FLOAT","variableCollectionId":"a","valuesByMode":{"m":3}},
                   "w":{"resolvedType":"BOOLEAN","variableCollectionId":"b","valuesByMode":{"n":{"type":"VARIABLE_ALIAS","id":"v"}}}},
      "collectionOrder":["b", 7, "a", "b"]})");
    RestImport im = fresh_import();
    rest_import_variables(im, flat(first));
    // Both sources must go into the same import state, in this order, since the first one to use
    // an id keeps it.
    rest_import_variables(im, flat(second));
    const Variables& vars = *im.document.variables;
    ASSERT_EQ(vars.collections.size(), 2u);
    // "a" is number 1 and "b" (listed twice) takes its last number 2.
    EXPECT_EQ(vars.collections[0].id, "a");
    EXPECT_EQ(vars.collections[0].modes.front().id, "m");
    ASSERT_EQ(vars.variables.size(), 2u);
    EXPECT_EQ(vars.variables[0].resolvedType, VariableType::boolean);
    EXPECT_EQ(vars.variables[1].values.at("n"), VariableValue(VariableAlias{"v"}));
    EXPECT_EQ(im.variable_types.at("w"), VariableType::boolean);
    EXPECT_EQ(std::move(im.warnings).into_messages(), std::vector<std::string>{});
}

// Text is cut to 10,000 characters without a warning. The number under "o" is refused with one,
// and "o" then takes the cut text of the default mode "m".
TEST(RestVariables, ValuesCutAndCodeSyntax) {
    const std::string long_text(10'001, 'x');
    Json root = Json::parse(R"({"variableCollections":{"c":{"modes":[{"modeId":"m"},{"modeId":"o"}]}},
      "variables":{"s":{"resolvedType":"STRING","variableCollectionId":"c","hiddenFromPublishing":1,
                        "codeSyntax":{"WEB":"--s","ANDROID":"  ","iOS":7,"OTHER":"x"}}}})");
    root["variables"]["s"]["valuesByMode"] = Json{{"m", long_text}, {"o", 12}};
    auto read = rest_variables_json_read(root);
    ASSERT_TRUE(read);
    const Variable& s = read->store.variables[0];
    EXPECT_EQ(std::get<std::string>(s.values.at("m")).size(), 10'000u);
    EXPECT_EQ(s.values.at("o"), s.values.at("m"));
    // Only a real boolean sets the flag, so 1 leaves it false.
    EXPECT_FALSE(s.hiddenFromPublishing);
    // A blank text, a value that isn't text and an unknown platform name are each left out.
    EXPECT_EQ(s.codeSyntax, (std::map<std::string, std::string>{{"WEB", "--s"}}));
    EXPECT_EQ(read->warnings,
              std::vector<std::string>{"variable values that don't match their type (or composed colours) were skipped"});
}

// An alias is accepted for a boolean as for a colour, because this reader sees one value and can't
// look up its target; the target's type is checked when the whole set is read. An alias with a
// missing or empty id gives no value. Numbers and strings aren't converted into each other.
TEST(RestVariableValues, ByType) {
    struct Case {
        VariableType type;
        const char* json;
        std::optional<VariableValue> want;
    } cases[] = {
        {VariableType::boolean, R"({"type":"VARIABLE_ALIAS","id":"v"})", VariableAlias{"v"}},
        {VariableType::color, R"({"type":"VARIABLE_ALIAS","id":"v"})", VariableAlias{"v"}},
        {VariableType::color, R"({"type":"VARIABLE_ALIAS"})", std::nullopt},
        {VariableType::color, R"({"type":"VARIABLE_ALIAS","id":""})", std::nullopt},
        {VariableType::number, "5e12", 1e9},
        {VariableType::number, R"("12")", std::nullopt},
        {VariableType::string, "12", std::nullopt},
        {VariableType::color, R"({"r":1,"g":0,"b":0.5})", Color{1, 0, 0.5f, 1}},
        {VariableType::boolean, "false", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rest_read_variable_value(c.type, flat(Json::parse(c.json))), c.want) << c.json;
    // Field names match by exact case, and only some text fields can be bound: fontSize can,
    // textCase can't.
    EXPECT_EQ(rest_text_binding_field("fontSize"), "fontSize");
    EXPECT_FALSE(rest_text_binding_field("FontSize"));
    EXPECT_FALSE(rest_text_binding_field("textCase"));
}

// The result has one entry per requested name, in the order asked, with an empty entry where
// nothing is bound. When a field is bound twice the first binding wins, so topLeftRadius gives v1
// and not v3.
TEST(RestVariableValues, BoundIdsByName) {
    const RestBindingList list = {{"topLeftRadius", "v1"}, {"topRightRadius", "v2"}, {"topLeftRadius", "v3"}};
    EXPECT_TRUE(rest_bound_variable_ids({}, list).empty());
    const std::string_view names[] = {"topLeftRadius", "bottomLeftRadius"};
    EXPECT_EQ(rest_bound_variable_ids(names, list), (std::vector<std::optional<std::string>>{"v1", std::nullopt}));
    EXPECT_EQ(rest_bound_variable_ids(names, {}), (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
}

// A mode choice is kept only if both its collection and its mode are known to the import, so the
// same node reads differently before and after the variables are added.
TEST(RestVariables, ExplicitModesAreChecked) {
    RestImport im = fresh_import();
    const Json node = Json::parse(R"({"explicitVariableModes":{"c":"m","d":"x"}})");
    EXPECT_TRUE(rest_read_explicit_modes(im, flat(node)).empty());
    rest_import_variables(im, flat(Json::parse(R"({"variableCollections":{"c":{"modes":[{"modeId":"m"}]}}})")));
    EXPECT_EQ(rest_read_explicit_modes(im, flat(node)), (TextMap{{"c", "m"}}));
    EXPECT_TRUE(rest_read_explicit_modes(im, flat(Json::parse(R"({"explicitVariableModes":{"c":3}})"))).empty());
    // The count adds up over three reads: "c" and "d" before any collection exists, "d" alone once
    // "c" is known, and "c" again when its mode is a number.
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              std::vector<std::string>{"variable modes of collections that aren't in the variables JSON were skipped (\u00d74)"});
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

using namespace rest_test;

// The file's own variables are read before the caller's, so "a" and "v" keep the file's contents.
// That decides the alias too: "w" is a number and fits the file's "v", but wouldn't fit the string
// "v" of the given JSON.
TEST(RestVariables, TheFilesOwnThenTheGivenJson) {
    Json root = one_page(Json::array());
    root["meta"] = Json::parse(R"({"variableCollections":{"a":{"modes":[{"modeId":"m"}]}},
      "variables":{"v":{"resolvedType":"FLOAT","variableCollectionId":"a","valuesByMode":{"m":1}}}})");
    const Json given = Json::parse(R"({"meta":{"variableCollections":{"a":{"modes":[{"modeId":"x"}]},"b":{"modes":[{"modeId":"n"}]}},
      "variables":{"v":{"resolvedType":"STRING","variableCollectionId":"b","valuesByMode":{"n":"s"}},
                   "w":{"resolvedType":"FLOAT","variableCollectionId":"b","valuesByMode":{"n":{"type":"VARIABLE_ALIAS","id":"v"}}}}}})");
    // The helper throws if the import fails, so the lines after it can rely on a document.
    auto r = import_ok(root, &given);
    const Variables& vars = *r.document.variables;
    ASSERT_EQ(vars.collections.size(), 2u);
    ASSERT_EQ(vars.variables.size(), 2u);
    EXPECT_EQ(vars.variables[0].resolvedType, VariableType::number);
    EXPECT_EQ(vars.variables[1].values.at("n"), VariableValue(VariableAlias{"v"}));
    EXPECT_TRUE(r.warnings.empty());

    const Json empty = Json::parse(R"({"meta":{"variableCollections":{}}})");
    EXPECT_TRUE(import_ok(one_page(Json::array()), &empty).warnings.empty());
    // Variables JSON without collections is only a warning: the document still imports, as if no
    // variables had been given.
    const Json none = Json::parse(R"({"meta":{"variables":{}}})");
    EXPECT_EQ(import_ok(one_page(Json::array()), &none).warnings,
              std::vector<std::string>{"the variables JSON has no `variableCollections` (expected the local variables "
                                       "response) and was ignored"});
}

}  // namespace
}  // namespace zelto
