// The variable store: written text, and what the readers of each source accept and refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_forms.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/component_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/text_write.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

using test::from_content;
using test::from_text;
using test::OutcomeCase;
using test::from_tree;
using test::outcome;
using test::text_of;
using test::without_place;
using test::expect_all_sources;

// Each golden string pins which members are written and in what order. The full record is then
// read back from text, from buffered content and from a parsed tree, so a member that one road
// drops breaks an equality.
TEST(VariableForms, WrittenMembersAndOrder) {
    EXPECT_EQ(text_of(Variables{}), R"({"collections":[],"variables":[]})");
    // Neither list of the store is required: an object without members and an array without
    // elements both give the empty store.
    EXPECT_EQ(*from_text<Variables>("{}"), Variables{});
    EXPECT_EQ(*from_text<Variables>("[]"), Variables{});
    EXPECT_EQ(*json_de_variables_text(R"({"variables":[]})"), Variables{});

    Variable v;
    v.id = "VariableID:1";
    v.name = "x";
    v.collection = "VariableCollectionId:1";
    v.resolvedType = VariableType::number;
    // `values` and `description` are written even when empty, while the members after them are
    // left out as long as they are unset.
    EXPECT_EQ(text_of(v),
              R"({"id":"VariableID:1","name":"x","collection":"VariableCollectionId:1","resolvedType":"number","values":{},"description":""})");
    // The keys go in as m:2, m:10 and come out as m:10, m:2. The order is that of the text, where
    // '1' sorts before '2', not that of the numbers.
    v.values = {{"m:2", VariableValue(2.0)}, {"m:10", VariableValue(VariableAlias{"VariableID:9"})}};
    // A list that is set but empty differs from an unset one: it is written as `[]`, where the
    // record above had no `scopes` at all.
    v.scopes = std::vector<std::string>{};
    v.overrides = {"m:2", "m:10"};
    v.codeSyntax = {{"WEB", "--x"}};
    v.extends = "VariableID:0";
    v.hiddenFromPublishing = true;
    const std::string full = text_of(v);
    EXPECT_EQ(full,
              R"({"id":"VariableID:1","name":"x","collection":"VariableCollectionId:1","resolvedType":"number",)"
              R"("values":{"m:10":{"type":"alias","value":"VariableID:9"},"m:2":{"type":"number","value":2.0}},"description":"",)"
              R"("scopes":[],"hiddenFromPublishing":true,"extends":"VariableID:0","overrides":["m:10","m:2"],"codeSyntax":{"WEB":"--x"}})");
    EXPECT_EQ(*from_text<Variable>(full), v);
    EXPECT_EQ(*from_content<Variable>(full), v);
    EXPECT_EQ(*json_de_variable_e(*codec_parse_json(full)), v);

    Collection c{"VariableCollectionId:1", "Colours", {Mode{"VariableCollectionId:1/mode1", "Light"}}, std::nullopt};
    EXPECT_EQ(text_of(c), R"({"id":"VariableCollectionId:1","name":"Colours","modes":[{"id":"VariableCollectionId:1/mode1","name":"Light"}]})");
    // A mode given as an array fills its members by position, and a null `extends` reads as unset,
    // so this text equals the value whose own written form uses an object and omits the member.
    EXPECT_EQ(*from_text<Collection>(R"({"id":"VariableCollectionId:1","name":"Colours","modes":[["VariableCollectionId:1/mode1","Light"]],"extends":null})"),
              c);
}

TEST(VariableForms, Readers) {
    const char* base = R"("id":"V","name":"n","collection":"C","resolvedType":"number")";
    // Inside the map a repeated key is no error and the last one wins, so "m" ends as 2.0. A
    // repeated field of the record itself is refused, as the `values` case below shows.
    const std::string later = std::string("{") + base + R"(,"values":{"m":{"type":"number","value":1},"m":{"type":"number","value":2}}})";
    EXPECT_EQ(from_text<Variable>(later)->values.at("m"), VariableValue(2.0));
    // Repeated overrides collapse: two "a" entries leave one.
    const std::string twice = std::string("{") + base + R"(,"values":{},"overrides":["a","a"]})";
    EXPECT_EQ(from_text<Variable>(twice)->overrides.size(), 1u);
    // With several members missing, the refusal names the first in declared order: `name`, though
    // `resolvedType` is absent too. Null is accepted for `scopes` and `extends` but not for
    // `description`. In array form `values` is the fifth element and required, so four elements
    // fail, while five pass and leave the other six at their defaults.
    const OutcomeCase cases[] = {
        {R"({"id":"V","collection":"C"})", "missing field `name`"},
        {R"({"id":"V","name":"n","collection":"C","resolvedType":"Number","values":{}})",
         "unknown variant `Number`, expected one of `color`, `number`, `string`, `boolean`"},
        {R"({"id":"V","name":"n","collection":"C","resolvedType":"number","values":{},"description":null})",
         "invalid type: null, expected a string"},
        {R"({"id":"V","name":"n","collection":"C","resolvedType":"number","values":{"m":4}})",
         "invalid type: integer `4`, expected adjacently tagged enum VariableValue"},
        {R"({"id":"V","name":"n","collection":"C","resolvedType":"number","values":{},"values":{}})",
         "duplicate field `values`"},
        {R"(["V","n","C","number"])", "invalid length 4, expected struct Variable with 11 elements"},
        {R"(["V","n","C","number",{}])", "ok"},
        {R"({"id":"V","name":"n","collection":"C","resolvedType":{"string":null},"values":{},"scopes":null,"extends":null})", "ok"},
    };
    for (const auto& c : cases) expect_all_sources<Variable>(c);
    expect_all_sources<Collection>({R"({"id":"C","name":"n"})", "missing field `modes`"});
    // `modes` stands third and is required, so two elements are too few; the trailing `extends`
    // could be left out.
    expect_all_sources<Collection>({R"(["C","n"])", "invalid length 2, expected struct Collection with 4 elements"});
    expect_all_sources<Mode>({R"(["m"])", "invalid length 1, expected struct Mode with 2 elements"});
    expect_all_sources<Variables>({R"({"collections":{}})", "invalid type: map, expected a sequence"});
    expect_all_sources<Variables>({"3", "invalid type: integer `3`, expected struct Variables"});
}

}  // namespace
}  // namespace zelto
