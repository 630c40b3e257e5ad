/*
 * Runs text_list_markers on lists of paragraph kinds and indents, one expected marker per
 * paragraph, then checks the two number writers alone. The tables hold the numbering rules: which
 * marker an indent gives, what restarts a count, and where roman numerals end.
 */
#include "zelto/text/list_markers.hpp"

#include <array>
#include <gtest/gtest.h>

namespace zelto {
namespace {

using Paras = std::vector<std::pair<ListKind, std::uint8_t>>;
constexpr auto N = ListKind::numbered;
constexpr auto B = ListKind::bulleted;
constexpr auto X = ListKind::none;

TEST(ListMarkers, CountersPerLevel) {
    struct Case {
        Paras paras;
        std::vector<std::string> want;
    };
    // Returning to a shallower level goes on with its count and restarts the deeper ones, and a
    // paragraph that is no list entry restarts them too. Indents 9 and 200 share one count, so
    // deep indents are capped to one level.
    for (const auto& [paras, want] : std::to_array<Case>({
             {{{N, 0}, {N, 0}, {X, 0}, {N, 0}}, {"1.", "2.", "", "1."}},
             {{{N, 0}, {N, 1}, {N, 1}, {N, 0}}, {"1.", "a.", "b.", "2."}},
             {{{N, 0}, {N, 1}, {N, 0}, {N, 1}}, {"1.", "a.", "2.", "a."}},
             {{{N, 2}, {N, 2}, {N, 2}, {N, 2}}, {"i.", "ii.", "iii.", "iv."}},
             {{{N, 3}, {N, 4}, {N, 5}}, {"1.", "a.", "i."}},
             {{{N, 9}, {N, 200}, {B, 12}}, {"i.", "ii.", "\u25AA"}},
             {{{B, 0}, {N, 0}, {B, 1}, {B, 2}}, {"\u2022", "1.", "\u25E6", "\u25AA"}},
             {{}, {}},
         }))
        EXPECT_EQ(text_list_markers(paras), want);

    Paras many(4000, {N, 2});
    auto markers = text_list_markers(many);
    EXPECT_EQ(markers[3998], "mmmcmxcix.");
    EXPECT_EQ(markers[3999], "4000.");
}

TEST(ListMarkers, LettersAndRomans) {
    struct Case {
        std::uint64_t n;
        const char* letters;
        const char* roman;
    };
    // Letters have no zero digit: 703 is 1*676 + 1*26 + 1, so "aaa" follows "zz". Romans stop at
    // 3999, and 0 and 4000 come out as decimal digits.
    for (auto [n, letters, roman] : std::to_array<Case>({{0, "", "0"},
                                                          {1, "a", "i"},
                                                          {26, "z", "xxvi"},
                                                          {27, "aa", "xxvii"},
                                                          {28, "ab", "xxviii"},
                                                          {702, "zz", "dccii"},
                                                          {703, "aaa", "dcciii"},
                                                          {1994, "bxr", "mcmxciv"},
                                                          {4000, "ewv", "4000"}})) {
        EXPECT_EQ(text_marker_letters(n), letters) << n;
        EXPECT_EQ(text_marker_roman(n), roman) << n;
    }
}

}  // namespace
}  // namespace zelto
