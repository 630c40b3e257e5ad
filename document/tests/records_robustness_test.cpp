// The text parsers and editors take user input: arbitrary bytes must never crash or trip the sanitizers.
#include <gtest/gtest.h>

#include <random>

#include "zelto/document/color.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/key_names.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/text_style.hpp"

namespace zelto {
namespace {

// Joins 0 to 11 pieces, so the empty string turns up too. The pieces mix fragments of real syntax
// with bytes that are not valid UTF-8, such as \xff, which gives input that starts out well formed
// and goes wrong later.
std::string random_text(std::mt19937& rng) {
    static const char* kPieces[] = {"#", "rgb(", "hsl(", ")", ",", "%", "deg", " ", "+", "Ctrl", "@", "Ann", "\n",
                                    "\u00e9", "\U0001F600", "\xff", "\x80", "1", "e", ".", "-", "x", "w", "mm",
                                    "\u2019", "'", "\u03a3", "\u00df", "nan", "inf", ":"};
    std::string s;
    int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) s += kPieces[rng() % std::size(kPieces)];
    return s;
}

TEST(RecordRobustness, ParsersAndEditorsTakeAnyText) {
    // The seed is fixed and std::mt19937 yields the same numbers on every platform, so the texts
    // of a failing round can be produced again.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string s = random_text(rng);
        (void)doc_parse_color(s);
        (void)doc_parse_color_hex(s);
        (void)doc_parse_blend_mode(s);
        (void)doc_image_filter_preset(s);
        (void)doc_effect_from_name(s);
        (void)doc_parse_export_format(s);
        (void)doc_parse_export_size(s);
        (void)doc_parse_length_pt(s);
        (void)doc_parse_node_id(s);
        (void)doc_parse_rotation(s);
        (void)doc_font_weight_from_style(s);
        KeyCombo k = doc_parse_key_combo(s);
        (void)doc_key_canonical_name(k.key);
        (void)doc_key_is_gamepad_button(s);
        (void)doc_comment_mentions(s, {"Ann", "\u00e9", "", "@"});
        for (TextCase c : {TextCase::upper, TextCase::lower, TextCase::title})
            (void)doc_text_apply_case(c, s, std::nullopt);

        TextData t;
        t.characters = random_text(rng);
        t.paragraphs = {{ListKind::bulleted, 1}};
        TextStyle big;
        big.font_size = 30;
        // Start is 0 to 5 and end 0 to 7 whatever the text length, so the run may be empty,
        // backwards or past the end before an editor sees it.
        t.runs = {{rng() % 6, rng() % 8, big}};
        auto a = rng() % 10, b = rng() % 10;
        doc_text_replace_range(t, a, b, s);
        doc_text_apply_style_range(t, rng() % 10, rng() % 10, big, "S:1");
        auto spans = doc_text_style_spans(t);
        // Even an empty text must give one span. ASSERT leaves the test on failure, because back()
        // on an empty list would be undefined.
        ASSERT_FALSE(spans.empty());
        EXPECT_EQ(spans.back().end, doc_text_char_count(t));
        EXPECT_GE(t.paragraphs.size(), 1u);
        // Whatever run went in, the ones left after both edits must be non-empty and end inside
        // the text.
        for (const auto& r : t.runs) {
            EXPECT_LT(r.start, r.end);
            EXPECT_LE(r.end, doc_text_char_count(t));
        }
    }
}

}  // namespace
}  // namespace zelto
