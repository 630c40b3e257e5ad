/*
 * Checks the English wording for a timestamp's age against a fixed clock, at the edges where the
 * unit changes, then the inputs that give an empty text.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "i18n/time_ago.hpp"

namespace zelto {
namespace {

TEST(CanvasTimeAgo, EnglishTableByAge) {
    // Larger than the oldest age below (94,608,000 seconds), so now - age neither wraps nor
    // reaches 0.
    constexpr std::uint64_t now = 2'000'000'000;
    struct Case {
        std::uint64_t age;
        const char* want;
    };
    // Units round down: 47 hours is one whole day, 29 days four weeks, and 364 days twelve 30-day
    // months.
    for (auto [age, want] : std::to_array<Case>({
             {0, "Just now"},
             {59, "Just now"},
             {60, "1 minute ago"},
             {119, "1 minute ago"},
             {3599, "59 minutes ago"},
             {7200, "2 hours ago"},
             {47 * 3600, "Yesterday"},
             {2 * 86400, "2 days ago"},
             {7 * 86400, "1 week ago"},
             {29 * 86400, "4 weeks ago"},
             {30 * 86400, "1 month ago"},
             {364 * 86400, "12 months ago"},
             {365 * 86400, "1 year ago"},
             {3 * 365 * 86400, "3 years ago"},
         }))
        EXPECT_EQ(canvas_time_ago_at(now, now - age), want) << age;
    // No time, a future time and a clock before 1970 give nothing.
    EXPECT_EQ(canvas_time_ago_at(now, 0), "");
    // Unsigned now - (now + 1) would wrap to a huge age, not a negative one.
    EXPECT_EQ(canvas_time_ago_at(now, now + 1), "");
    EXPECT_EQ(canvas_time_ago_at(0, 5), "");
}

}  // namespace
}  // namespace zelto
