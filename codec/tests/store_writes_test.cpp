// What the store writes and how it compares: number kinds and widened 32-bit floats, key and set
// orders, null for absent optional members, and the list equalities its diff relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/plain_forms.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/text_codec.hpp"

namespace zelto {
namespace {

Json codec_json(std::string_view text) { return *codec_parse_json(text); }

TEST(StoreWrites, NumbersKeysAndAbsentMembers) {
    // An unsigned count is an integer, a width a float: the two never compare equal.
    const Json polygon = ValueCodec<NodeKind>::write(NodeKind(PolygonKind{3}));
    EXPECT_TRUE(polygon["count"].is_number_unsigned());
    EXPECT_FALSE(json_strict_eq(polygon["count"], Json(3.0)));
    EXPECT_EQ(ValueCodec<float>::write(0.1f).dump(), "0.10000000149011612");
    EXPECT_EQ(ValueCodec<float>::write(0.5f).dump(), "0.5");
    EXPECT_EQ(ValueCodec<double>::write(std::nan("")), Json(nullptr));
    EXPECT_EQ(ValueCodec<double>::write(-INFINITY), Json(nullptr));
    DropShadow shadow;
    shadow.radius = INFINITY;
    EXPECT_EQ(ValueCodec<Effect>::write(Effect{shadow, true})["radius"], Json(nullptr));

    EXPECT_TRUE(json_strict_eq(TextSetCodec::write({"b", "a", "B"}), codec_json(R"(["B", "a", "b"])")));
    ImportedComponent ic;
    ic.ids = {{9, 30}, {10, 20}};
    const Json ids = ValueCodec<ImportedComponent>::write(ic)["ids"];
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.begin().key(), "10");
    EXPECT_TRUE(ids["9"].is_number_unsigned());

    EXPECT_TRUE(json_strict_eq(ValueCodec<LineHeight>::write(LineHeight{}), codec_json(R"({"unit": "auto"})")));
    EXPECT_TRUE(json_strict_eq(ValueCodec<LineHeight>::write(LineHeight(LineHeightPixels{12})),
                               codec_json(R"({"unit": "pixels", "value": 12.0})")));
    // An absent optional member is null where its record always writes it, left out where it skips it.
    const Json child = ValueCodec<ChildLayout>::write(ChildLayout{});
    ASSERT_TRUE(child.contains("min_w"));
    EXPECT_TRUE(child["min_w"].is_null());
    const Json style = ValueCodec<TextStyle>::write(TextStyle{});
    ASSERT_TRUE(style.contains("link"));
    EXPECT_TRUE(style["link"].is_null());
    EXPECT_FALSE(style.contains("style_id"));
    EXPECT_TRUE(json_strict_eq(ValueCodec<Expr>::write(Expr(ExprMode{"C:1"})), codec_json(R"({"mode": {"collection": "C:1"}})")));
    EXPECT_TRUE(json_strict_eq(ValueCodec<VariableValue>::write(VariableValue(VariableAlias{"V:2"})),
                               codec_json(R"({"type": "alias", "value": "V:2"})")));
    // A JSON value in an action keeps its members and their number kinds.
    const Json value = codec_json(R"({"i": 1, "f": 1.5, "n": -2})");
    const Json set = ValueCodec<Action>::write(Action(ActionSetVariable{"V:1", DocValue(value), std::nullopt}));
    EXPECT_TRUE(json_strict_eq(set["value"], value));
    EXPECT_TRUE(set["value"]["i"].is_number_unsigned());
    EXPECT_TRUE(set["value"]["n"].is_number_integer());
}

TEST(StoreWrites, ListEqualities) {
    EXPECT_EQ(std::vector<LayoutGrid>{}, std::vector<LayoutGrid>{});
    EXPECT_NE(std::vector<LayoutGrid>{}, std::vector<LayoutGrid>{LayoutGrid{}});
    LayoutGrid zero, minus;
    minus.offset = -0.0;
    EXPECT_EQ(std::vector<LayoutGrid>{zero}, std::vector<LayoutGrid>{minus});
    LayoutGrid nan;
    nan.size = std::nan("");
    const std::vector<LayoutGrid> with_nan{nan};
    EXPECT_NE(with_nan, with_nan);

    DropShadow shadow;
    const std::vector<Effect> a{Effect{shadow, true}, Effect{LayerBlur{}, true}};
    const std::vector<Effect> b{Effect{LayerBlur{}, true}, Effect{shadow, true}};
    EXPECT_NE(a, b);

    EXPECT_NE((Annotation{"a", {}, std::nullopt}), (Annotation{"a", {}, std::string()}));

    const auto set_to = [](Json v) { return Action(ActionSetVariable{"V:1", DocValue(json_normalize(std::move(v))), std::nullopt}); };
    EXPECT_NE(set_to(Json(1)), set_to(Json(1.0)));
    EXPECT_EQ(set_to(Json(1)), set_to(Json(std::uint64_t{1})));

    const auto nest = [](int levels, NodeId dest) {
        Action act(ActionNavigate{dest, false});
        for (int i = 0; i < levels; ++i) act = Action(ActionConditional{{ConditionalBlock{std::nullopt, {act}}}});
        return std::vector<Action>{act};
    };
    EXPECT_EQ(nest(3, 5), nest(3, 5));
    EXPECT_NE(nest(3, 5), nest(3, 6));
    EXPECT_NE(nest(3, 5), nest(2, 5));
}

}  // namespace
}  // namespace zelto
