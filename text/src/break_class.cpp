/*
 * Sorts characters into line-breaking classes and finds where the grapheme clusters of a text
 * start. A class lookup reads a table for ASCII; other characters are searched in a sorted list of
 * single characters, then in block ranges. Cluster starts come back as one flag per scalar value:
 * a text without joining characters skips ICU, the others go through an iterator kept per thread.
 * Moving to the next or previous cluster edge turns those flags into a sorted index list and
 * searches it.
 */
#include "zelto/text/break_class.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

constexpr std::u32string_view kOpening = U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D"
                                         U"\uFF08\uFF3B\uFF5B\uFF62";
// Small kana, iteration marks and the long-vowel mark are listed here although kIdeographic covers
// them too. The list is searched first, so U+3041 comes out closing and U+3042 ideographic.
constexpr std::u32string_view kClosing =
    U")]},.:;!?\u2019\u201D\u2025\u2026\u203C\u2047\u2048\u2049\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011"
    U"\u3015\u3017\u3019\u301B\u301C\u301E\u301F\u303B\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087"
    U"\u308E\u3095\u3096\u309D\u309E\u30A0\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5"
    U"\u30F6\u30FB\u30FC\u30FD\u30FE\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF61\uFF63\uFF64"
    U"\uFF65\uFF70";
static_assert(kOpening.size() == 19);
static_assert(kClosing.size() == 78);

struct CodePointRange {
    char32_t lo, hi;
};
// Both ends are included. U+3000 to U+3002 are in no range because each has its own entry in
// kClassedPoints. The lowest range must stay first, since break_class_slow uses its start as an
// early exit.
constexpr std::array<CodePointRange, 10> kIdeographic{{{0x2E80, 0x2FFF},
                                                       {0x3003, 0x33FF},
                                                       {0x3400, 0x4DBF},
                                                       {0x4E00, 0x9FFF},
                                                       {0xA960, 0xA97F},
                                                       {0xAC00, 0xD7AF},
                                                       {0xF900, 0xFAFF},
                                                       {0xFE30, 0xFE4F},
                                                       {0xFF00, 0xFFEF},
                                                       {0x20000, 0x3FFFF}}};

bool is_ascii_alnum(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Boundaries (character indices, starting with 0, ending with the count) of the clusters.
std::vector<std::size_t> cluster_boundaries(std::u32string_view text) {
    std::vector<std::size_t> out;
    auto starts = text_cluster_starts_u32(text);
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (starts[i]) out.push_back(i);
    // An empty text yields no flags, so the result is just {0}. The text e, U+0301, x gives the
    // flags 1, 0, 1 and the list {0, 2, 3}.
    if (out.empty() || out.front() != 0) out.insert(out.begin(), 0);
    if (out.back() != text.size()) out.push_back(text.size());
    return out;
}

}  // namespace

namespace {

struct ClassedPoint {
    char32_t c;
    BreakClass cls;
};

// Every character with a class of its own, sorted; the first listed wins a repeat.
const std::vector<ClassedPoint> kClassedPoints = [] {
    std::vector<ClassedPoint> v;
    auto add = [&](std::u32string_view cs, BreakClass k) {
        for (char32_t c : cs) v.push_back({c, k});
    };
    auto add_range = [&](char32_t lo, char32_t hi, BreakClass k) {
        for (char32_t c = lo; c <= hi; ++c) v.push_back({c, k});
    };
    add(kOpening, BreakClass::opening);
    add(kClosing, BreakClass::closing);
    add_range(0x31F0, 0x31FF, BreakClass::closing);
    add(U"\t \u3000", BreakClass::space);
    add(U"-/\u2010\u2013\u2014", BreakClass::hyphen);
    add_range(0x2002, 0x200B, BreakClass::space);
    // The stable sort keeps equal characters in the order they were added and unique keeps the
    // first of each run, so a plain sort would leave the winner of a repeat open.
    std::stable_sort(v.begin(), v.end(), [](const ClassedPoint& a, const ClassedPoint& b) { return a.c < b.c; });
    v.erase(std::unique(v.begin(), v.end(), [](const ClassedPoint& a, const ClassedPoint& b) { return a.c == b.c; }),
            v.end());
    return v;
}();

BreakClass break_class_slow(char32_t c) noexcept {
    if (is_ascii_alnum(c)) return BreakClass::word;
    auto it = std::lower_bound(kClassedPoints.begin(), kClassedPoints.end(), c,
                               [](const ClassedPoint& p, char32_t x) { return p.c < x; });
    if (it != kClassedPoints.end() && it->c == c) return it->cls;
    // No block range starts below U+2E80, so a letter such as U+00E9 leaves here without the loop.
    if (c < kIdeographic.front().lo) return BreakClass::word;
    for (auto r : kIdeographic)
        if (c >= r.lo && c <= r.hi) return BreakClass::ideographic;
    return BreakClass::word;
}

// Line breaking asks once per glyph; most text is ASCII, so that range is a table.
const std::array<BreakClass, 128> kAsciiClasses = [] {
    std::array<BreakClass, 128> t{};
    for (char32_t c = 0; c < 128; ++c) t[c] = break_class_slow(c);
    return t;
}();

}  // namespace

BreakClass text_break_class(char32_t c) noexcept { return c < 128 ? kAsciiClasses[c] : break_class_slow(c); }

namespace {

// A character no grapheme rule joins to its neighbours (only CR, ZWJ, extenders, spacing marks, prepended
// marks, Hangul jamo and regional indicators join): where every character is one, each starts a cluster.
bool joins_no_neighbour(char32_t c) {
    // Carriage return is the one ASCII character that needs ICU, since CR and a following LF form
    // a single cluster.
    if (c < 0x80) return c != 0x0D;
    const auto gcb = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_OTHER || gcb == U_GCB_CONTROL || gcb == U_GCB_LF;
}

// Building the rule-based iterator costs more than walking most paragraphs: one per thread, reused.
icu::BreakIterator* cluster_iterator() {
    // The outcome of a thread's first call is kept, even a failure: the pointer is then null for
    // the rest of that thread.
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return it.get();
}

}  // namespace

std::vector<bool> text_cluster_starts_u32(std::u32string_view text) {
    std::vector<bool> out(text.size(), true);
    if (std::all_of(text.begin(), text.end(), joins_no_neighbour)) return out;

    // ICU works in UTF-16: remember which character each code unit belongs to.
    icu::UnicodeString u;
    std::vector<std::size_t> unit_to_char;
    unit_to_char.reserve(text.size() * 2 + 1);
    // A character above U+FFFF takes two code units and both get its index: U+1F600 followed by a
    // gives {0, 0, 1}.
    for (std::size_t i = 0; i < text.size(); ++i) {
        u.append(static_cast<UChar32>(text[i]));
        while (unit_to_char.size() < static_cast<std::size_t>(u.length())) unit_to_char.push_back(i);
    }
    // ICU reports the end of the text as a boundary too. This entry maps it to text.size(), which
    // the check against out.size() drops.
    unit_to_char.push_back(text.size());

    icu::BreakIterator* it = cluster_iterator();
    // The flags are still all true here, so without an iterator each character counts as its own
    // cluster. Clearing them has to come after this test.
    if (!it) return out;
    // The iterator refers to u instead of copying it, so u must stay alive and unchanged until the
    // walk ends.
    it->setText(u);
    std::fill(out.begin(), out.end(), false);
    for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next()) {
        if (p < 0 || static_cast<std::size_t>(p) >= unit_to_char.size()) continue;
        std::size_t ci = unit_to_char[static_cast<std::size_t>(p)];
        if (ci < out.size()) out[ci] = true;
    }
    out[0] = true;
    return out;
}

std::vector<bool> text_cluster_starts(std::string_view text) {
    return text_cluster_starts_u32(text_utf8_decode(text));
}

// b counts scalar values, not bytes. With cluster edges {0, 2, 3}, index 1 goes forward to 2 and
// back to 0.
std::size_t text_cluster_boundary(std::string_view text, std::size_t b, bool forward) {
    auto chars = text_utf8_decode(text);
    std::size_t n = chars.size();
    // Going back from exactly n is a real move, to the start of the last cluster, so only the
    // forward case stops there.
    if (forward ? b >= n : b > n) return n;
    if (!forward && b == 0) return 0;
    auto bounds = cluster_boundaries(chars);
    if (forward) {
        auto it = std::upper_bound(bounds.begin(), bounds.end(), b);
        return it == bounds.end() ? n : *it;
    }
    auto it = std::lower_bound(bounds.begin(), bounds.end(), b);  // first >= b
    // The edges start with 0 and b is at least 1 here, so there is an element before the one
    // found.
    return *std::prev(it);
}

}  // namespace zelto
