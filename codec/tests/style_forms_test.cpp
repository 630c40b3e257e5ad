// Styles and style references: written text, and what the readers of each source accept and refuse.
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
    const OutcomeCase cases[] = {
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

}  // namespace
}  // namespace zelto
