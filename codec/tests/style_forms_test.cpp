// Styles, style references, the variable store, component properties, boolean operations and the
// developer records: written text, and what the readers of each source accept and refuse.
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
using test::Case;
using test::from_tree;
using test::outcome;
using test::text_of;
using test::without_place;

// The text reader places the message; the buffered and tree readers give it bare. A tree keeps
// the later of two equal keys, so it cannot see a duplicate.
template <class T>
void expect_all_sources(const Case& c) {
    SCOPED_TRACE(c.text);
    auto text = from_text<T>(c.text);
    auto content = from_content<T>(c.text);
    EXPECT_EQ(text ? "ok" : without_place(text.error()), c.want);
    EXPECT_EQ(outcome(content), c.want);
    if (!std::string_view(c.want).starts_with("duplicate")) {
        auto tree = from_tree<T>(c.text);
        EXPECT_EQ(outcome(tree), c.want);
        if (tree && text) {
            EXPECT_TRUE(*tree == *text);
        }
    }
    if (text && content) {
        EXPECT_TRUE(*text == *content);
    }
}

// ---- styles

TEST(StyleForms, WrittenFlatWithTheKindAfterTheOwnMembers) {
    Style paint{"S:1", "Brand/Blue", "", StylePaint{}, {}};
    EXPECT_EQ(text_of(paint), R"({"id":"S:1","name":"Brand/Blue","description":"","type":"paint","paints":[]})");
    paint.bound = {{"fills/0/color", "VariableID:1"}, {"fill", "VariableID:2"}};
    const std::string bound = text_of(paint);
    EXPECT_TRUE(bound.ends_with(R"("paints":[],"bound":{"fill":"VariableID:2","fills/0/color":"VariableID:1"}})")) << bound;
    EXPECT_EQ(*from_text<Style>(bound), paint);
    EXPECT_EQ(*from_content<Style>(bound), paint);
    EXPECT_EQ(*from_tree<Style>(bound), paint);
    EXPECT_EQ(*json_de_style_text(bound), paint);
    Style grid{"S:2", "Grid", "d", StyleGrid{}, {}};
    EXPECT_EQ(text_of(grid), R"({"id":"S:2","name":"Grid","description":"d","type":"grid","grids":[]})");
}

TEST(StyleForms, ReadersOfEverySource) {
    const Case cases[] = {
        {R"({"bound":{},"grids":[],"type":"grid","name":"n","id":"S:1"})", "ok"},
        {R"({"id":"S:1","name":"n","type":"grid","grids":[],"paints":[{"bad":1}],"x":[[]]})", "ok"},
        {R"({"id":"S:1","name":"n","type":2,"effects":[]})", "ok"},
        {R"({"id":"S:1","name":"n","type":4,"effects":[]})", "invalid value: integer `4`, expected variant index 0 <= i < 4"},
        {R"({"id":"S:1","name":"n","type":"Paint","paints":[]})",
         "unknown variant `Paint`, expected one of `paint`, `text`, `effect`, `grid`"},
        {R"({"name":"n"})", "missing field `id`"},
        {R"({"id":"S:1","name":"n","paints":[]})", "missing field `type`"},
        {R"({"id":"S:1","name":"n","type":"text"})", "missing field `style`"},
        {R"({"id":"S:1","id":"S:2","name":"n","type":"paint","paints":[]})", "duplicate field `id`"},
        {R"({"id":"S:1","name":"n","type":"paint","type":"grid","paints":[]})", "duplicate field `type`"},
        {R"({"id":"S:1","name":"n","type":"grid","grids":[],"grids":[]})", "duplicate field `grids`"},
        {R"({"id":"S:1","name":"n","bound":[],"type":"grid","grids":[]})", "invalid type: sequence, expected a map"},
        {R"({"id":"S:1","name":"n","bound":{"a":1},"type":"grid","grids":[]})",
         "invalid type: integer `1`, expected a string"},
        {R"(["S:1","n"])", "invalid type: sequence, expected struct Style"},
    };
    for (const auto& c : cases) expect_all_sources<Style>(c);
    auto grid = from_text<Style>(R"({"id":"S:1","name":"n","type":"grid","grids":[],"paints":[1]})");
    EXPECT_TRUE(std::holds_alternative<StyleGrid>(grid->kind));
    EXPECT_TRUE(std::holds_alternative<StyleEffect>(from_text<Style>(R"({"id":"S:1","name":"n","type":2,"effects":[]})")->kind));
}

TEST(StyleForms, StyleRefs) {
    StyleRefs refs;
    refs.fill = "S:1";
    EXPECT_EQ(text_of(refs), R"({"fill":"S:1","stroke":null,"effect":null,"grid":null,"text":null})");
    EXPECT_EQ(*from_text<StyleRefs>(R"({"fill":"S:1"})"), refs);
    StyleRefs two;
    two.fill = "a";
    two.effect = "b";
    EXPECT_EQ(*from_text<StyleRefs>(R"(["a",null,"b"])"), two);
    EXPECT_EQ(*from_text<StyleRefs>("[]"), StyleRefs{});
    expect_all_sources<StyleRefs>({R"({"fill":null,"fill":"S:1"})", "duplicate field `fill`"});
    expect_all_sources<StyleRefs>({R"({"text":3})", "invalid type: integer `3`, expected a string"});
    EXPECT_EQ(outcome(from_text<StyleRefs>(R"(["a","b","c","d","e","f"])")), "trailing characters at line 1 column 22");
}

// ---- the variable store

TEST(VariableForms, WrittenMembersAndOrder) {
    EXPECT_EQ(text_of(Variables{}), R"({"collections":[],"variables":[]})");
    EXPECT_EQ(*from_text<Variables>("{}"), Variables{});
    EXPECT_EQ(*from_text<Variables>("[]"), Variables{});
    EXPECT_EQ(*json_de_variables_text(R"({"variables":[]})"), Variables{});

    Variable v;
    v.id = "VariableID:1";
    v.name = "x";
    v.collection = "VariableCollectionId:1";
    v.resolvedType = VariableType::number;
    EXPECT_EQ(text_of(v),
              R"({"id":"VariableID:1","name":"x","collection":"VariableCollectionId:1","resolvedType":"number","values":{},"description":""})");
    v.values = {{"m:2", VariableValue(2.0)}, {"m:10", VariableValue(VariableAlias{"VariableID:9"})}};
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
    EXPECT_EQ(*from_text<Collection>(R"({"id":"VariableCollectionId:1","name":"Colours","modes":[["VariableCollectionId:1/mode1","Light"]],"extends":null})"),
              c);
}

TEST(VariableForms, Readers) {
    const char* base = R"("id":"V","name":"n","collection":"C","resolvedType":"number")";
    const std::string later = std::string("{") + base + R"(,"values":{"m":{"type":"number","value":1},"m":{"type":"number","value":2}}})";
    EXPECT_EQ(from_text<Variable>(later)->values.at("m"), VariableValue(2.0));
    const std::string twice = std::string("{") + base + R"(,"values":{},"overrides":["a","a"]})";
    EXPECT_EQ(from_text<Variable>(twice)->overrides.size(), 1u);
    const Case cases[] = {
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
    expect_all_sources<Collection>({R"(["C","n"])", "invalid length 2, expected struct Collection with 4 elements"});
    expect_all_sources<Mode>({R"(["m"])", "invalid length 1, expected struct Mode with 2 elements"});
    expect_all_sources<Variables>({R"({"collections":{}})", "invalid type: map, expected a sequence"});
    expect_all_sources<Variables>({"3", "invalid type: integer `3`, expected struct Variables"});
}

// ---- component properties and boolean operations

TEST(ComponentForms, PropertyDefinitions) {
    EXPECT_EQ(text_of(PropDef(PropBoolean{false})), R"({"type":"boolean","default":false})");
    EXPECT_EQ(text_of(PropDef(PropInstanceSwap{4, {}})), R"({"type":"instanceSwap","default":4})");
    EXPECT_EQ(text_of(PropDef(PropInstanceSwap{4, {9, 2}})), R"({"type":"instanceSwap","default":4,"preferred":[9,2]})");
    EXPECT_EQ(text_of(PropDef(PropSlot{})), R"({"type":"slot","preferred":[]})");
    EXPECT_EQ(text_of(PropDef(PropVariant{{"A", "B"}, "B"})), R"({"type":"variant","options":["A","B"],"default":"B"})");
    // The value form the `.fig` export embeds is the same as the writer the node uses today.
    for (const PropDef& p : {PropDef(PropBoolean{true}), PropDef(PropText{"t"}), PropDef(PropInstanceSwap{4, {9}}),
                             PropDef(PropVariant{{"A"}, "A"}), PropDef(PropSlot{{3}})})
        EXPECT_TRUE(json_strict_eq(ValueCodec<PropDef>::write(p), json_ser_prop_def_e(p))) << text_of(p);

    // Definitions are read from members a component sets aside.
    const Case cases[] = {
        {R"({"default":"B","options":["A","B"],"type":"variant"})", "ok"},
        {R"(["variant",["a","b"],"a"])", "ok"},
        {R"({"type":4})", "ok"},
        {R"({"type":"instanceSwap","default":4,"note":[1]})", "ok"},
        {R"({"type":"variant","default":"B"})", "missing field `options`"},
        {R"(["variant",["a"]])", "invalid length 1, expected struct variant PropDef::Variant with 2 elements"},
        {R"(["boolean"])", "invalid length 0, expected struct variant PropDef::Boolean with 1 element"},
        {R"(["text","a","b"])", "invalid length 2, expected 1 element in sequence"},
        {R"({"type":5})", "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {R"({"type":"Boolean","default":true})",
         "unknown variant `Boolean`, expected one of `boolean`, `text`, `instanceSwap`, `variant`, `slot`"},
        {R"({"default":true})", "missing field `type`"},
        {R"([])", "missing field `type`"},
        {R"({"type":"boolean","default":true,"default":false})", "duplicate field `default`"},
        {R"({"type":"instanceSwap","default":-4})", "invalid value: integer `-4`, expected u64"},
        {"true", "invalid type: boolean `true`, expected internally tagged enum PropDef"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(from_content<PropDef>(c.text)), c.want) << c.text;
    EXPECT_EQ(*from_content<PropDef>(R"({"type":4})"), PropDef(PropSlot{}));
    EXPECT_EQ(*from_content<PropDef>(R"(["variant",["a","b"],"a"])"), PropDef(PropVariant{{"a", "b"}, "a"}));
    // Standing as a value of its own, the tag is a name only.
    EXPECT_EQ(outcome(from_text<PropDef>(R"({"type":4})")), "invalid type: integer `4`, expected variant identifier at line 1 column 10");

    EXPECT_EQ(text_of(BoolOp::exclude), R"("exclude")");
    EXPECT_EQ(*from_text<BoolOp>(R"("exclude")"), BoolOp::exclude);
    EXPECT_EQ(*json_de_bool_op_e(Json("union")), BoolOp::union_);
    EXPECT_EQ(outcome(json_de_bool_op_e(Json("Exclude"))),
              "unknown variant `Exclude`, expected one of `union`, `subtract`, `intersect`, `exclude`");
}

// ---- developer records

TEST(AnnotationForms, WrittenAndRead) {
    EXPECT_EQ(text_of(Annotation{}), "{}");
    EXPECT_EQ(text_of(Annotation{"Check", {}, std::nullopt}), R"({"label":"Check"})");
    EXPECT_EQ(text_of(Annotation{"", {"width", "fill"}, "c1"}), R"({"properties":["width","fill"],"category":"c1"})");
    EXPECT_EQ(*from_text<Annotation>(R"({"category":null})"), Annotation{});
    EXPECT_EQ(*from_text<Annotation>(R"(["a",["b"],"c"])"), (Annotation{"a", {"b"}, "c"}));
    const CodeLink link{"react", "", "Button", "<Button size={size}>{label}</Button>"};
    EXPECT_EQ(text_of(link), R"({"language":"react","name":"Button","template":"<Button size={size}>{label}</Button>"})");
    EXPECT_EQ(*from_text<CodeLink>(text_of(link)), link);
    EXPECT_EQ(text_of(CodeLink{"react", "./b", "B", "t"}), R"({"language":"react","import_path":"./b","name":"B","template":"t"})");
    for (const CodeLink& c : {link, CodeLink{"react", "./b", "B", "t"}})
        EXPECT_TRUE(json_strict_eq(ValueCodec<CodeLink>::write(c), json_ser_code_link_e(c)));
    for (const Annotation& a : {Annotation{}, Annotation{"x", {"y"}, "z"}})
        EXPECT_TRUE(json_strict_eq(ValueCodec<Annotation>::write(a), json_ser_annotation_e(a)));

    const AnnotationCategory cat{"c1", "Spacing", Color{1, 0, 0, 1}};
    EXPECT_EQ(*from_text<AnnotationCategory>(R"({"id":"c1","name":"Spacing","color":"#ff0000"})"), cat);
    EXPECT_EQ(*from_text<AnnotationCategory>(text_of(cat)), cat);

    expect_all_sources<Annotation>({R"({"properties":null})", "invalid type: null, expected a sequence"});
    expect_all_sources<Annotation>({R"({"label":"a","label":"b"})", "duplicate field `label`"});
    expect_all_sources<AnnotationCategory>({R"({"id":"c","name":"n"})", "missing field `color`"});
    expect_all_sources<AnnotationCategory>({R"(["c","n"])", "invalid length 2, expected struct AnnotationCategory with 3 elements"});
    expect_all_sources<CodeLink>({R"({"language":"react","name":"B"})", "missing field `template`"});
    expect_all_sources<CodeLink>({R"(["react"])", "invalid length 2, expected struct CodeLink with 4 elements"});
    expect_all_sources<DevResource>({R"({"url":"https://x"})", "missing field `name`"});
    expect_all_sources<DevResource>({R"(["u"])", "invalid length 1, expected struct DevResource with 2 elements"});
    expect_all_sources<DevResource>({R"({"url":3,"name":"n"})", "invalid type: integer `3`, expected a string"});
    EXPECT_EQ(text_of(DevResource{"https://x", "Docs"}), R"({"url":"https://x","name":"Docs"})");
}

}  // namespace
}  // namespace zelto
