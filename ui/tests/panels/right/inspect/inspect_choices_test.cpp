// The Inspect tab's choices as stored values read them, and the code box's px-to-rem text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zelto/ui/panels/right/inspect/inspect.hpp"

namespace zelto::shell {
namespace {

// Checks the small lookups that turn a stored choice into a valid entry. A stored index, which may
// be absent or too large, is first brought into range and then used to fetch a label or an enum
// value. The px-to-rem rewriting of code text is a separate function and is checked by whole
// strings.
TEST(InspectChoices, StoredIndexesOutOfRangeReadAsTheFirstEntry) {
    struct Case {
        std::optional<std::size_t> stored;
        std::string_view format, language;
    };
    // There are five colour formats and six languages, so 5 is already out of range for the format
    // but is still the last language. The final case is the largest possible index.
    for (const Case& c : {Case{std::nullopt, "Hex", "CSS"}, Case{0, "Hex", "CSS"}, Case{1, "RGB", "HTML + CSS"},
                          Case{3, "HSL", "Leptos"}, Case{4, "HSB", "SwiftUI"}, Case{5, "Hex", "Compose"},
                          Case{6, "Hex", "CSS"}, Case{7, "Hex", "CSS"}, Case{~std::size_t{0}, "Hex", "CSS"}}) {
        EXPECT_EQ(inspect_color_format_label(inspect_color_format_index(c.stored)), c.format);
        EXPECT_EQ(inspect_language_label(inspect_language_index(c.stored)), c.language);
    }
    EXPECT_EQ(inspect_color_format_of(inspect_color_format_index(7)), ColorFormat::hex);
    EXPECT_EQ(inspect_color_format_of(3), ColorFormat::hsl);
    EXPECT_EQ(inspect_language_of(2), CodeLanguage::react);
    // Passed without going through inspect_language_index first: this lookup handles an index out
    // of range by itself.
    EXPECT_EQ(inspect_language_of(9), CodeLanguage::css);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(inspect_language_has_units(i), i < 4) << i;
}

TEST(InspectChoices, RemTextsAtRootSixteen) {
    struct Case {
        std::string_view in, out;
    };
    // Each number is divided by 16 and rounded to two decimals without trailing zeros: 10 / 16 =
    // 0.625 becomes 0.63. It must be a whole "px" value, so "8pxs" and "a8px" stay as they are.
    for (const Case& c : {Case{"24px", "1.5rem"}, Case{"10px", "0.63rem"}, Case{"0px", "0rem"}, Case{"-8px", "-0.5rem"},
                          Case{"16px", "1rem"}, Case{"8pxs", "8pxs"}, Case{"a8px", "a8px"}, Case{"px", "px"},
                          Case{"width: 120px;\nheight: 40px;", "width: 7.5rem;\nheight: 2.5rem;"},
                          Case{"padding: 8px 12px", "padding: 0.5rem 0.75rem"}})
        EXPECT_EQ(inspect_code_shown(c.in, true), c.out) << c.in;
    EXPECT_EQ(inspect_code_shown("24px", false), "24px");
}

TEST(InspectChoices, ReadyFiltersInTableOrder) {
    EXPECT_EQ(ready_filter_label(ready_filter_index(0)), "Ready for dev");
    EXPECT_EQ(ready_filter_label(ready_filter_index(1)), "Completed");
    EXPECT_EQ(ready_filter_label(ready_filter_index(2)), "Any status");
    // Out of range falls back to the last entry, "Any status", unlike the formats and languages,
    // which fall back to the first.
    EXPECT_EQ(ready_filter_index(200), 2u);
    EXPECT_EQ(ready_filter_status(0), DevStatusFilter::readyForDev);
    EXPECT_EQ(ready_filter_status(1), DevStatusFilter::completed);
    EXPECT_EQ(ready_filter_status(ready_filter_index(9)), DevStatusFilter::any);
}

}  // namespace
}  // namespace zelto::shell
