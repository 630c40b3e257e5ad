// The text-range style setter: cut by runs, equal to the per-character statement on random texts,
// bounded by runs rather than characters, and the per-style edits of the text commands.
#include <gtest/gtest.h>

#include <random>

#include "text_style_fixture.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/props/text_props.hpp"

namespace zelto {
namespace {

using test::sized;

// Random short texts with multi-byte characters and runs that overlap, are empty, or reach past the
// end; random ranges inside, across and beyond the text.
TEST(TextRangeStyle, SegmentsGiveTheSameRunsAsOneStylePerCharacter) {
    std::mt19937 rng(52);
    const char* pieces[] = {"a", "é", "😀", "\n", "字", "b"};
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::function<void(TextStyle&)> edits[] = {
        [](TextStyle& s) { s.font_size = 30; },
        [](TextStyle& s) { s.font_size += 1; },
        [](TextStyle& s) { s.font_size = 12; },  // the base's own value: those runs go
        [](TextStyle& s) { s.decoration = TextDecoration::underline; },
    };
    for (int round = 0; round < 3000; ++round) {
        TextData t;
        const int len = pick(9);
        for (int i = 0; i < len; ++i) t.characters += pieces[pick(6)];
        t.style = sized(12);
        const int runs = pick(5);
        for (int r = 0; r < runs; ++r) {
            const auto a = static_cast<std::uint64_t>(pick(12)), b = static_cast<std::uint64_t>(pick(12));
            t.runs.push_back({a, b, sized(pick(3) == 0 ? 12.0 : 10.0 + pick(4))});
        }
        const auto start = static_cast<std::uint64_t>(pick(12)), end = static_cast<std::uint64_t>(pick(13));
        const auto& edit = edits[pick(4)];
        TextData fast = t, slow = t;
        text_range_set_style(fast, start, end, edit);
        text_range_set_style_per_char(slow, start, end, edit);
        ASSERT_EQ(fast, slow) << "round " << round << " text '" << t.characters << "' range " << start << ".." << end;
    }
}

TEST(TextRangeStyle, RangesAndWholeTexts) {
    TextData t;
    t.characters = "aé😀";  // 7 bytes, 3 characters
    auto big = [](TextStyle& s) { s.font_size = 40; };
    TextData emoji = t;
    text_range_set_style(emoji, 2, 3, big);
    ASSERT_EQ(emoji.runs.size(), 1u);
    EXPECT_EQ(emoji.runs[0].start, 2u);
    EXPECT_EQ(emoji.runs[0].end, 3u);
    EXPECT_EQ(emoji.style.font_size, 12);
    // Start 0 with an end past the count is the whole text: the base changes.
    TextData whole = t;
    whole.runs.push_back({1, 2, sized(20)});
    text_range_set_style(whole, 0, 99, big);
    EXPECT_EQ(whole.style.font_size, 40);
    EXPECT_TRUE(whole.runs.empty()) << "a run equal to the new base goes";
    // Collapsed, inverted and beyond-the-end ranges change nothing, not even unnormalised runs.
    for (auto [a, b] : {std::pair{1, 1}, {2, 1}, {3, 5}}) {
        TextData same = t;
        same.runs.push_back({2, 1, sized(20)});
        text_range_set_style(same, static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b), big);
        EXPECT_EQ(same.runs.size(), 1u) << a << ".." << b;
        EXPECT_EQ(same.style.font_size, 12);
    }
    // An empty text takes every change on its base style.
    TextData empty;
    empty.runs.push_back({0, 3, sized(20)});
    text_range_set_style(empty, 5, 9, big);
    EXPECT_EQ(empty.style.font_size, 40);
    EXPECT_TRUE(empty.runs.empty());
}

// One styled character of a huge text costs its runs: no style per character is made.
TEST(TextRangeStyle, AHugeTextCostsItsRuns) {
    TextData t;
    t.characters.assign(16u << 20, 'x');
    text_range_set_style(t, 1000, 1001, [](TextStyle& s) { s.font_size = 30; });
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(t.runs[0].start, 1000u);
    EXPECT_EQ(t.runs[0].end, 1001u);
    text_range_set_style(t, 0, 5000, [](TextStyle& s) { s.font_size = 12; });
    EXPECT_TRUE(t.runs.empty());
}

TEST(TextRangeStyle, FontStyleEdits) {
    struct Case {
        const char* before;
        double wght;  // 0: no axis
        double ital;
        int edit;  // 0 bold, 1 italic, 2 weight up, 3 weight down
        bool all_set;
        const char* after;
    };
    for (Case c : {
             Case{"Regular", 0, 0, 0, false, "Bold"},
             Case{"Bold", 0, 0, 0, true, "Regular"},
             Case{"Bold Italic", 0, 0, 0, true, "Italic"},
             Case{"Italic", 0, 0, 0, false, "Bold Italic"},
             Case{"Regular", 0, 1, 0, false, "Bold Italic"},
             Case{"Condensed Bold", 0, 0, 1, false, "Bold Italic"},
             Case{"Black Italic", 0, 0, 1, true, "Black"},
             Case{"Regular", 0, 0, 2, false, "Medium"},
             Case{"Semi Bold", 0, 0, 2, false, "Bold"},
             Case{"Black", 0, 0, 2, false, "Black"},
             Case{"Regular", 450, 0, 2, false, "Semi Bold"},
             Case{"Regular", 449.5, 0, 2, false, "Semi Bold"},
             Case{"Thin", 0, 0, 3, false, "Thin"},
             Case{"Light Italic", 0, 0, 3, false, "Extra Light Italic"},
         }) {
        TextStyle s;
        s.font_style = c.before;
        if (c.wght != 0) s.variations["wght"] = c.wght;
        if (c.ital != 0) s.variations["ital"] = c.ital;
        s.variations["wdth"] = 90;
        switch (c.edit) {
            case 0: text_style_set_bold(c.all_set, s); break;
            case 1: text_style_set_italic(c.all_set, s); break;
            default: text_style_step_weight(c.edit == 2, s); break;
        }
        EXPECT_EQ(s.font_style, c.after) << c.before << " edit " << c.edit;
        EXPECT_EQ(s.variations, (std::map<std::string, double>{{"wdth", 90}})) << "only wght, ital and slnt go";
    }
    TextStyle axes;
    axes.variations = {{"wght", 300}, {"wdth", 80}};
    text_style_apply_axes(false, {{"wght", 650}, {"wdth", std::nullopt}, {"opsz", 14}}, axes);
    EXPECT_EQ(axes.variations, (std::map<std::string, double>{{"opsz", 14}, {"wght", 650}}));
    text_style_apply_axes(true, {}, axes);
    EXPECT_TRUE(axes.variations.empty());
}

}  // namespace
}  // namespace zelto
