// Right-to-left labels: the test for the bidirectional path, elision by binary search over cut points
// that keep Arabic marks with their letters, and the bounded label cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/text/utf8.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/bidi.hpp"

namespace zelto {
namespace {

// Ten points per character drawn; counts its calls.
struct Monospace {
    int calls = 0;
    UiMeasure fn() {
        return [this](std::string_view s) {
            ++calls;
            return 10.0f * static_cast<float>(text_char_count(s));
        };
    }
};

std::u32string visual(const std::string& s) { return text_utf8_decode(s); }

TEST(UiBidi, RightToLeftTest) {
    struct Case {
        const char* text;
        bool want;
    };
    for (auto [text, want] : std::to_array<Case>({
             {"abc", false},
             {"", false},
             {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", false},  // Latin-1 and Han
             {"abc \xD7\x90", true},                         // Hebrew alef at the end
             {"\xD8\xA8", true},                             // Arabic beh
             {"a\xE2\x80\x8F", true},                        // right-to-left mark
             {"\xE2\x80\xAB", true},                         // right-to-left embedding
             {"\xE2\x80\xAE", true},                         // right-to-left override
             {"\xE2\x81\xA7", true},                         // right-to-left isolate
             {"\xE2\x80\x8E", false},                        // left-to-right mark
             {"\xF0\x90\xA0\x80", true},                     // U+10800, Cypriot
             {"\xF0\x9E\xA4\x80", true},                     // U+1E900, Adlam
             {"\xEF\xB9\xB0", true},                         // U+FE70, Arabic presentation form
         }))
        EXPECT_EQ(ui_text_needs_rtl(text), want) << text;
    // Long ASCII runs are skipped in words: an alef at every place, and a left-to-right letter, are still seen.
    for (std::size_t at = 0; at <= 20; ++at) {
        const std::string ascii(20, 'w');
        EXPECT_TRUE(ui_text_needs_rtl(ascii.substr(0, at) + "\xD7\x90" + ascii.substr(at))) << at;
        EXPECT_FALSE(ui_text_needs_rtl(ascii.substr(0, at) + "\xC3\xA9" + ascii.substr(at))) << at;
    }
}

TEST(UiBidi, ElisionKeepsTheLongestFittingPrefix) {
    Monospace m;
    // Fits: shown whole in display order.
    DisplayText whole = elide_text("\xD7\x90\xD7\x91\xD7\x92", m.fn(), 30);  // אבג
    EXPECT_EQ(visual(whole.text), U"\u05D2\u05D1\u05D0");
    // Does not fit: the prefix without its trailing space, then "…" (drawn at the left end).
    DisplayText cut = elide_text("\xD7\x90\xD7\x91 \xD7\x92\xD7\x93", m.fn(), 35);  // אב גד
    EXPECT_EQ(visual(cut.text), U"\u2026\u05D1\u05D0");
    // A one-character label that does not fit, and a width below 1: "…" alone.
    EXPECT_EQ(elide_text("\xD7\x90", m.fn(), 5).text, "\xE2\x80\xA6");
    EXPECT_EQ(elide_text("\xD7\x90\xD7\x91", m.fn(), 0).text, "\xE2\x80\xA6");
    // The cut never parts an Arabic letter from its mark: beh fatha beh fatha beh.
    DisplayText arabic = elide_text("\xD8\xA8\xD9\x8E\xD8\xA8\xD9\x8E\xD8\xA8", m.fn(), 30);
    std::u32string shown = visual(arabic.text);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_NE(shown.find(U'\u064E'), std::u32string::npos);  // the fatha came along with its beh
    // Binary search: a long label needs about log2(n) layouts, not n.
    std::string longer;
    for (int i = 0; i < 1000; ++i) longer += "\xD7\x90";
    m.calls = 0;
    EXPECT_EQ(text_char_count(elide_text(longer, m.fn(), 105).text), 10u);
    EXPECT_LE(m.calls, 12);
}

// The candidate of one cut: the first k characters without the white space at their end, then "…",
// analysed as one paragraph, so a right-to-left label keeps its direction and the ellipsis its place.
TEST(UiBidi, EllipsisCandidate) {
    struct Case {
        std::u32string chars;
        std::size_t k;
        std::u32string want;  // drawn order
    };
    const std::vector<Case> cases = {
        {U"Hello world", 6, U"Hello\u2026"},
        {U"Hello world", 0, U"\u2026"},
        {U"Hello world", 11, U"Hello world\u2026"},
        {U"Hello world", 99, U"Hello world\u2026"},  // never more than the label
        {U"   ", 0, U"\u2026"},
        {U"   ", 2, U"\u2026"},
        {U"   ", 3, U"\u2026"},
        {U"a\u205F\u2028\u3000\u00A0b", 5, U"a\u2026"},  // Unicode spaces, not only ASCII ones
        {U"\u05D0\u05D1 \u05D2", 3, U"\u2026\u05D1\u05D0"},  // right to left: the ellipsis on the left
        {U"ab \u05D0\u05D1", 5, U"ab \u05D1\u05D0\u2026"},
    };
    for (const Case& c : cases) {
        const DisplayText got = ui_bidi_prefix_ellipsis(c.chars, c.k);
        EXPECT_EQ(visual(got.text), c.want) << text_utf8_encode(c.chars) << " k=" << c.k;
    }
}

TEST(UiBidi, LabelsUseTheCacheOnlyForRightToLeftText) {
    UiContext ctx;
    Monospace m;
    auto cache = ui_bidi_label_cache(ctx);
    UiLaidText plain = ui_text_bidi_elided(ctx, "abcdef", {11, true}, 45, m.fn());
    EXPECT_EQ(plain.text, "abc\xE2\x80\xA6");
    EXPECT_FALSE(plain.rtl);
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(ui_text_bidi_elided(ctx, "abc", {11, true}, 100, m.fn()).text, "abc");

    UiLaidText first = ui_text_bidi_elided(ctx, "x\xD7\x90", {11, true}, 100, m.fn());
    EXPECT_TRUE(first.rtl);
    EXPECT_EQ(cache->size(), 1u);
    m.calls = 0;
    UiLaidText again = ui_text_bidi_elided(ctx, "x\xD7\x90", {11, true}, 100, m.fn());
    EXPECT_EQ(again.text, first.text);
    EXPECT_EQ(m.calls, 1);  // a hit only measures the cached text
    ui_text_bidi_elided(ctx, "x\xD7\x90", {12, true}, 100, m.fn());   // another size
    ui_text_bidi_elided(ctx, "x\xD7\x90", {11, false}, 100, m.fn());  // another family
    EXPECT_EQ(cache->size(), 3u);

    // The 4097th distinct label empties the cache and is still shown right.
    for (std::size_t i = cache->size(); i < UiBidiLabelCache::kCapacity; ++i)
        ui_text_bidi_elided(ctx, "\xD7\x90" + std::to_string(i), {11, true}, 100, m.fn());
    EXPECT_EQ(cache->size(), UiBidiLabelCache::kCapacity);
    UiLaidText overflow = ui_text_bidi_elided(ctx, "\xD7\x91\xD7\x92", {11, true}, 100, m.fn());
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(visual(overflow.text), U"\u05D2\u05D1");
    EXPECT_EQ(overflow.width, 20);
}

}  // namespace
}  // namespace zelto
