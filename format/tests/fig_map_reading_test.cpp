#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_context.hpp"
#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {
namespace {

using namespace figtest;

TEST(FigMapReading, GuidIdsReadNumbersAndSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        KiwiValue record;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {guid(1, 23), "1:23"},
        {obj({{"sessionID", b(true)}, {"localID", KiwiValue::integer(-4)}}), "1:0"},
        {obj({{"sessionID", f(1.9f)}, {"localID", u(2)}}), "1:2"},
        {obj({{"sessionID", s("1")}, {"localID", u(2)}}), std::nullopt},
        {obj({{"sessionID", u(1)}}), std::nullopt},
        {obj({{"sessionID", u(1)}, {"localID", f(inf)}}), std::nullopt},
        {obj({{"sessionID", f(1e30f)}, {"localID", u(0)}}), "18446744073709551615:0"},
        // The first pair of a name decides, even when the second would do.
        {obj({{"sessionID", s("x")}, {"sessionID", u(3)}, {"localID", u(2)}}), std::nullopt},
        {obj({{"sessionID", u(3)}, {"sessionID", s("x")}, {"localID", u(2)}}), "3:2"},
        {u(5), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fig_guid_id(&c.record), c.id) << kiwi_value_debug(c.record);
    const KiwiValue null_ref = obj({{"guid", guid(4294967295u, 4294967295u)}});
    const KiwiValue ref = obj({{"guid", guid(0, 7)}});
    EXPECT_EQ(fig_ref_guid_id(&null_ref), std::nullopt);
    EXPECT_EQ(fig_ref_guid_id(&ref), "0:7");
}

TEST(FigMapReading, TextsNumbersAndFlagsByKind) {
    const KiwiValue nan = f(std::nanf(""));
    const KiwiValue e = en("ROUND");
    EXPECT_EQ(fig_text(&e), "ROUND");
    const KiwiValue st = s("A");
    EXPECT_EQ(fig_text(&st), "A");
    const KiwiValue one = u(1);
    EXPECT_EQ(fig_text(&one), std::nullopt);
    const KiwiValue t = b(true);
    EXPECT_EQ(fig_number(&t), 1.0);
    EXPECT_EQ(fig_number(&nan), std::nullopt);
    const KiwiValue neg = KiwiValue::integer(-3);
    EXPECT_EQ(fig_number(&neg), -3.0);
    EXPECT_EQ(fig_number(&st), std::nullopt);
    EXPECT_TRUE(fig_flag(&t));
    EXPECT_FALSE(fig_flag(&one));
}

TEST(FigMapReading, TheLayerStackIsReadFromItsLastRecordAndStopsAtAWrongKind) {
    const KiwiValue first = obj({{"visible", b(true)}, {"name", s("A")}});
    const KiwiValue last = obj({{"visible", u(1)}});
    const KiwiValue number = u(3);
    const KiwiValue empty = obj({});
    const KiwiValue* const stack[] = {&first, &empty, &last, &number};
    EXPECT_EQ(fig_layer_flag(stack, "visible"), std::nullopt) << "the last record with the field decides";
    EXPECT_EQ(fig_layer_text(stack, "name"), "A");
    EXPECT_EQ(fig_layer_flag({}, "visible"), std::nullopt);

    const KiwiValue named_float = obj({{"name", f(2)}});
    const KiwiValue* const float_last[] = {&first, &named_float};
    Json out = Json::object();
    fig_copy_text_field(out, float_last, "name", "name");
    EXPECT_FALSE(out.contains("name"));
    const KiwiValue join = obj({{"strokeJoin", en("ROUND")}});
    const KiwiValue* const join_stack[] = {&join};
    fig_copy_text_field(out, join_stack, "strokeJoin", "strokeJoin");
    EXPECT_EQ(out["strokeJoin"], "ROUND");
}

TEST(FigMapReading, CharactersOfTextDataAndTextValues) {
    const KiwiValue blank = obj({{"textData", obj({{"characters", s(" \n\u00a0")}})}});
    const KiwiValue hi = obj({{"textData", obj({{"characters", s(" Hi ")}})}});
    const KiwiValue none = obj({{"textData", u(1)}});
    const KiwiValue* const blank_stack[] = {&hi, &blank};
    const KiwiValue* const hi_stack[] = {&blank, &hi};
    const KiwiValue* const none_stack[] = {&hi, &none};
    EXPECT_EQ(fig_nearest_characters(blank_stack), std::nullopt);
    EXPECT_EQ(fig_nearest_characters(hi_stack), " Hi ");
    EXPECT_EQ(fig_nearest_characters(none_stack), std::nullopt) << "a textData of another kind decides too";

    const KiwiValue empty = obj({{"textValue", obj({{"characters", s("")}})}});
    const KiwiValue wrong = obj({{"textValue", s("x")}});
    EXPECT_EQ(fig_text_value_characters(&empty), "");
    EXPECT_EQ(fig_text_value_characters(&wrong), std::nullopt);
}

TEST(FigMapReading, WarningsAreListedOnceAndBounded) {
    FigMapContext ctx;
    fig_warn(ctx, "a");
    fig_warn(ctx, "b");
    fig_warn(ctx, "a");
    fig_warn(ctx, "a");
    EXPECT_EQ(ctx.warnings, (std::vector<std::string>{"a", "b"}));

    FigMapContext many;
    for (int i = 0; i < 1'000'000; ++i) fig_warn(many, fmt::format("name {}", i));
    ASSERT_EQ(many.warnings.size(), kFigMaxWarnings + 1);
    EXPECT_EQ(many.warnings[199], "name 199");
    EXPECT_EQ(many.warnings.back(), "\xE2\x80\xA6" "and more warnings were left out");
    fig_warn(many, "name 3");
    EXPECT_EQ(many.warnings.size(), kFigMaxWarnings + 1);

    EXPECT_EQ(fig_warn_placeholder("ta\x01" "b\nle\x7f"), "table");
}

TEST(FigMapReading, TheOutputBudgetWarnsOnceSpent) {
    FigMapContext ctx;
    ctx.limits.output = 10;
    EXPECT_TRUE(fig_spend_output(ctx, 6));
    EXPECT_TRUE(fig_spend_output(ctx, 4));
    EXPECT_FALSE(fig_spend_output(ctx, 1));
    EXPECT_FALSE(fig_spend_output(ctx, 0)) << "once spent, nothing more is written";
    EXPECT_EQ(ctx.warnings, (std::vector<std::string>{"the file is too large to import completely; the rest was skipped"}));
}

TEST(FigMapReading, ColoursVectorsAndTransforms) {
    const KiwiValue c = obj({{"r", f(0.5f)}, {"b", f(2)}});
    EXPECT_EQ(fig_map_color(&c), (Json{{"r", 0.5}, {"g", 0.0}, {"b", 2.0}, {"a", 1.0}}));
    const KiwiValue st = s("red");
    EXPECT_EQ(fig_map_color(&st), (Json{{"r", 0.0}, {"g", 0.0}, {"b", 0.0}, {"a", 1.0}}));
    const KiwiValue v = obj({{"x", f(1)}, {"y", f(2)}});
    const KiwiValue vx = obj({{"x", f(1)}});
    EXPECT_EQ(fig_map_vector(&v), (Json{{"x", 1.0}, {"y", 2.0}}));
    EXPECT_EQ(fig_map_vector(&vx), std::nullopt);
    const KiwiValue t = obj({{"m00", f(1)}, {"m01", f(0)}, {"m02", f(10)}, {"m10", f(0)}, {"m11", f(1)}, {"m12", f(20)}});
    const auto a = fig_read_transform(&t);
    ASSERT_TRUE(a);
    EXPECT_EQ(fig_transform_json(*a), Json::parse("[[1.0, 0.0, 10.0], [0.0, 1.0, 20.0]]"));
    EXPECT_EQ(fig_affine_multiply(FigAffine{2, 0, 0, 2, 1, 1}, *a), (FigAffine{2, 0, 0, 2, 21, 41}));
    const KiwiValue partial = obj({{"m00", f(1)}});
    EXPECT_EQ(fig_read_transform(&partial), std::nullopt);
    EXPECT_EQ(fig_transform_json(FigAffine{std::nan(""), 0, 0, 1, 0, 0})[0][0], nullptr);
}

}  // namespace
}  // namespace zelto
