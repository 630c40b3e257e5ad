/*
 * Pins down the edge cases of small shared helpers: number conversion that clamps, division by
 * zero, JSON comparison and normalisation, and the assertion that throws. The JSON tests turn on
 * how an integer is stored, signed or unsigned, and on nesting too deep for a recursive walk.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "zelto/base/float_div.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"

namespace zelto {
namespace {

// NaN becomes 0 and out-of-range values stop at the nearest limit, where a plain cast would be
// undefined behaviour.
TEST(Saturate, HandlesNanInfinityAndRange) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(saturating_cast<int>(std::nan("")), 0);
    EXPECT_EQ(saturating_cast<int>(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(saturating_cast<int>(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(saturating_cast<std::uint64_t>(1e30), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(saturating_cast<std::uint64_t>(-3.0), 0u);
    // The largest int64 is about 9.22e18, so this value is just beyond it.
    EXPECT_EQ(saturating_cast<std::int64_t>(9.3e18), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(saturating_cast<int>(-2.7), -2);
    // Halves round away from zero, in contrast to the cast above, which drops the fraction.
    EXPECT_EQ(saturating_round<int>(2.5), 3);
    EXPECT_EQ(saturating_round<int>(-2.5), -3);
    EXPECT_EQ(saturating_add<std::uint64_t>(std::numeric_limits<std::uint64_t>::max(), 1),
              std::numeric_limits<std::uint64_t>::max());
}

// Same results as IEEE division, zero divisors of either sign included.
TEST(IeeeDiv, MatchesIeeeDivisionByZero) {
    // The sign of a zero divisor counts: 1 / -0.0 is minus infinity. The NaN results are tested
    // apart, as NaN compares unequal even to itself.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double a, b, want; };
    for (auto [a, b, want] : std::to_array<Case>({{1, 0, inf}, {-1, 0, -inf}, {1, -0.0, -inf}, {-2, -0.0, inf},
                                                  {inf, 0, inf}, {6, 3, 2}, {1, inf, 0}}))
        EXPECT_EQ(ieee_div(a, b), want) << a << " / " << b;
    EXPECT_TRUE(std::isnan(ieee_div(0, 0)));
    EXPECT_TRUE(std::isnan(ieee_div(std::nan(""), 0)));
}

TEST(Json, StrictEqualityKeepsIntegersApartFromFloats) {
    EXPECT_FALSE(json_strict_eq(Json(1), Json(1.0)));
    EXPECT_TRUE(json_strict_eq(Json(1), Json(1u)));
    EXPECT_TRUE(json_strict_eq(Json(-1), Json(-1)));
    EXPECT_FALSE(json_strict_eq(Json(-1), Json(1u)));
    EXPECT_TRUE(json_strict_eq(json_parse(R"({"a":[1,2.5,"x"]})"), json_parse(R"({"a":[1,2.5,"x"]})")));
    EXPECT_FALSE(json_strict_eq(json_parse(R"({"a":[1]})"), json_parse(R"({"a":[1.0]})")));
    EXPECT_FALSE(json_strict_eq(json_parse(R"({"a":1})"), json_parse(R"({"b":1})")));
}

TEST(Json, NormalizeStoresNonNegativeIntegersUnsigned) {
    // The values sit at different levels, so the walk has to enter both arrays and objects; -4
    // must stay signed.
    Json v = json_normalize(json_parse(R"({"a":[3,-4,{"b":5}]})"));
    EXPECT_TRUE(v["a"][0].is_number_unsigned());
    EXPECT_FALSE(v["a"][1].is_number_unsigned());
    EXPECT_TRUE(v["a"][2]["b"].is_number_unsigned());
}

// [[[...[leaf]...]]], nested `depth` arrays deep, built without recursion.
Json nested(std::size_t depth, Json leaf) {
    // Each round moves the value so far into a new array, so no level is copied.
    Json v = std::move(leaf);
    for (std::size_t i = 0; i < depth; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(v));
        v = std::move(outer);
    }
    return v;
}

TEST(Json, DeeplyNestedValuesCompareAndNormalize) {
    // Deep enough that one call frame per level could exhaust the stack.
    constexpr std::size_t kDepth = 100'000;
    EXPECT_TRUE(json_strict_eq(nested(kDepth, Json(1)), nested(kDepth, Json(1u))));
    EXPECT_FALSE(json_strict_eq(nested(kDepth, Json(1)), nested(kDepth, Json(1.0))));
    // The same leaf, one level apart: the shapes alone must make the values differ.
    EXPECT_FALSE(json_strict_eq(nested(kDepth, Json(1)), nested(kDepth - 1, Json(1))));
    Json obj = Json::object();
    // The leaf starts out signed, so the final check passes only if normalising reached the
    // bottom.
    obj["k"] = nested(kDepth, Json(std::int64_t(7)));
    Json v = json_normalize(std::move(obj));
    // Walks down by pointer, again without recursion or copies.
    const Json* inner = &v["k"];
    while (inner->is_array()) inner = &(*inner)[0];
    EXPECT_TRUE(inner->is_number_unsigned());
}

// A failed comparison shows the value as text, keys included; text that is not UTF-8 still prints.
TEST(Json, TestMessagesPrintTheValueAsText) {
    EXPECT_EQ(testing::PrintToString(Json{{"a", {1, nullptr}}, {"b", "x"}}), R"({"a":[1,null],"b":"x"})");
    // The lone byte FF is printed as U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(testing::PrintToString(Json(std::string("\xff"))), "\"\xef\xbf\xbd\"");
}

TEST(InternalErrorTest, AssertThrows) {
    EXPECT_THROW(zelto_assert(false, "broken"), InternalError);
    EXPECT_NO_THROW(zelto_assert(true, "fine"));
}

}  // namespace
}  // namespace zelto
