/*
 * Checks how the limit argument for a document's colours becomes a count, and that the list of
 * entries is cut at that count. The limit may come as a JSON value, as a plain number or not at
 * all, and the count found goes straight to the function that builds the entries.
 */
#include <gtest/gtest.h>

#include "zelto/codec/result_builders.hpp"

namespace zelto {
namespace {

TEST(DocumentColors, LimitIsReadAsAnArgumentNumber) {
    struct Case {
        Json limit;
        std::size_t want;
    };
    // Numbers lose their fraction and are held between 1 and 500, so 7.9 gives 7, -3 gives 1 and
    // 1000 gives 500. Strings are trimmed and read up to where the number ends: " 12px " gives 12.
    // True counts as 1, and false as 0, which is raised to 1. Text without a finite number, null
    // and arrays fall back to 21; "1e999" is among them because it overflows a double.
    for (const auto& c : std::to_array<Case>({{Json(0), 1},
                                               {Json(-3), 1},
                                               {Json(1000), 500},
                                               {Json(7.9), 7},
                                               {Json("50"), 50},
                                               {Json(" 12px "), 12},
                                               {Json("+8"), 8},
                                               {Json(true), 1},
                                               {Json(false), 1},
                                               {Json("abc"), 21},
                                               {Json("inf"), 21},
                                               {Json("1e999"), 21},
                                               {Json(nullptr), 21},
                                               {Json::array({5}), 21}}))
        EXPECT_EQ(json_document_colors_limit(&c.limit), c.want) << c.limit.dump();
    // No argument at all, as a null pointer or an empty optional, gives the same 21 as a JSON
    // null.
    EXPECT_EQ(json_document_colors_limit(nullptr), 21u);
    EXPECT_EQ(json_document_colors_limit_of(std::nullopt), 21u);
    // Cut down, not rounded: rounding would give 500.
    EXPECT_EQ(json_document_colors_limit_of(499.99), 499u);
}

TEST(DocumentColors, EntriesStopAtTheLimit) {
    // 30 counts go in and the default limit lets 21 out. The grey of 0.5 is 127.5 on a scale of
    // 255 and rounds to 128, hex 80, and the alpha is not part of the name.
    std::vector<ColorCount> counts(30, ColorCount{{0.5f, 0.5f, 0.5f, 1}, 2});
    Json out = json_document_color_entries(counts, json_document_colors_limit(nullptr));
    EXPECT_EQ(out["colors"].size(), 21u);
    EXPECT_EQ(out["colors"][0]["color"], "808080");
}

}  // namespace
}  // namespace zelto
