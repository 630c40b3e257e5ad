/*
 * Checks the text made from a `Json` value tree: the number layout first, then whole documents
 * with sorted keys and no spaces. Integers and floating values have to stay distinct, because the
 * same amount is written 2 or 2.0 depending on its kind.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"

namespace zelto {
namespace {

TEST(JsonText, FloatsUseShortestFormWithFixedLayout) {
    struct Case {
        double v;
        const char* want;
    };
    // Positional layout holds from 0.00001 up to 1e15; the cases at 1e-6 and 1e16 mark where the
    // exponent form takes over.
    for (auto [v, want] : std::to_array<Case>({
             {1, "1.0"},
             {100, "100.0"},
             {12.5, "12.5"},
             {0.25, "0.25"},
             {0.1, "0.1"},
             {0.00001, "0.00001"},
             {0.000001, "1e-6"},
             {0.0000001, "1e-7"},
             {1e12, "1000000000000.0"},
             {1e15, "1000000000000000.0"},
             {1e16, "1e+16"},
             {1.5e300, "1.5e+300"},
             {5e-324, "5e-324"},
             {1.7976931348623157e308, "1.7976931348623157e+308"},
             {-2.5, "-2.5"},
             {0.0, "0.0"},
             {-0.0, "-0.0"},
             {123456.789, "123456.789"},
             {0.30000001192092896, "0.30000001192092896"},
         }))
        EXPECT_EQ(json_float_text(v), want) << v;
    EXPECT_EQ(json_float_text(std::nan("")), "null");
    EXPECT_EQ(json_float_text(std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonText, WritesCompactSortedObjectsAndKeepsIntegerKinds) {
    Json v = Json::object();
    v["ok"] = true;
    v["id"] = json_int(7);
    v["result"] = Json::array({json_int(-3), 2.0, nullptr, "a\"b\\c\n\x1b/é"});
    v["error"] = Json::object();
    // Keys are inserted as ok, id, result, error and come out in byte order, while array elements
    // keep their places.
    EXPECT_EQ(json_write(v), R"({"error":{},"id":7,"ok":true,"result":[-3,2.0,null,"a\"b\\c\n\u001b/é"]})");
    EXPECT_EQ(json_write(Json::array()), "[]");
    EXPECT_EQ(json_write(Json(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
}

}  // namespace
}  // namespace zelto
