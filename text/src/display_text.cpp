/*
 * Turns UTF-8 text into the characters to draw, in visual order, with segments that tie each
 * source range to its drawn range. Text that needs no bidi handling is passed through with one
 * segment per character. Otherwise ICU supplies the levels, Arabic letters get their joined forms,
 * and the characters are grouped into clusters that are then reordered. Joining must come before
 * reordering, since it depends on the neighbours in source order.
 */
#include "zelto/text/display_text.hpp"

#include <algorithm>
#include <memory>

#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include "bidi_scan.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

// The presentation forms of a letter lie next to each other from first on: isolated, final,
// initial, medial. A count of 2 means that only the first two exist, and 1 only the isolated form.
struct FormRow {
    char32_t letter;
    char32_t first;
    std::uint8_t count;
};

constexpr FormRow kForms[] = {
    {0x0621, 0xFE80, 1}, {0x0622, 0xFE81, 2}, {0x0623, 0xFE83, 2}, {0x0624, 0xFE85, 2}, {0x0625, 0xFE87, 2},
    {0x0626, 0xFE89, 4}, {0x0627, 0xFE8D, 2}, {0x0628, 0xFE8F, 4}, {0x0629, 0xFE93, 2}, {0x062A, 0xFE95, 4},
    {0x062B, 0xFE99, 4}, {0x062C, 0xFE9D, 4}, {0x062D, 0xFEA1, 4}, {0x062E, 0xFEA5, 4}, {0x062F, 0xFEA9, 2},
    {0x0630, 0xFEAB, 2}, {0x0631, 0xFEAD, 2}, {0x0632, 0xFEAF, 2}, {0x0633, 0xFEB1, 4}, {0x0634, 0xFEB5, 4},
    {0x0635, 0xFEB9, 4}, {0x0636, 0xFEBD, 4}, {0x0637, 0xFEC1, 4}, {0x0638, 0xFEC5, 4}, {0x0639, 0xFEC9, 4},
    {0x063A, 0xFECD, 4}, {0x0641, 0xFED1, 4}, {0x0642, 0xFED5, 4}, {0x0643, 0xFED9, 4}, {0x0644, 0xFEDD, 4},
    {0x0645, 0xFEE1, 4}, {0x0646, 0xFEE5, 4}, {0x0647, 0xFEE9, 4}, {0x0648, 0xFEED, 2}, {0x0649, 0xFEEF, 2},
    {0x064A, 0xFEF1, 4}, {0x0671, 0xFB50, 2}, {0x0679, 0xFB66, 4}, {0x067E, 0xFB56, 4}, {0x0686, 0xFB7A, 4},
    {0x0688, 0xFB88, 2}, {0x0691, 0xFB8C, 2}, {0x0698, 0xFB8A, 2}, {0x06A9, 0xFB8E, 4}, {0x06AF, 0xFB92, 4},
    {0x06BA, 0xFB9E, 2}, {0x06BE, 0xFBAA, 4}, {0x06C1, 0xFBA6, 4}, {0x06CC, 64508, 4},  {0x06D2, 0xFBAE, 2},
    {0x06D3, 0xFBB0, 2},
};
static_assert(std::size(kForms) == 51);

bool is_arabic_mark(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED);
}

bool is_direction_control(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x061C;
}

char32_t mirror(char32_t c) {
    switch (c) {
        case '(': return ')';
        case ')': return '(';
        case '<': return '>';
        case '>': return '<';
        case '[': return ']';
        case ']': return '[';
        case '{': return '}';
        case '}': return '{';
        case 0x00AB: return 0x00BB;
        case 0x00BB: return 0x00AB;
        case 0x2039: return 0x203A;
        case 0x203A: return 0x2039;
        case 0x2264: return 0x2265;
        case 0x2265: return 0x2264;
        default: return c;
    }
}

// Gives the isolated ligature of lam with this alef; the final form is the next code point.
std::optional<char32_t> lam_alef(char32_t next) {
    switch (next) {
        case 0x0622: return 0xFEF5;
        case 0x0623: return 0xFEF7;
        case 0x0625: return 0xFEF9;
        case 0x0627: return 0xFEFB;
        default: return std::nullopt;
    }
}

struct BidiCloser {
    void operator()(UBiDi* b) const { ubidi_close(b); }
};
using Bidi = std::unique_ptr<UBiDi, BidiCloser>;

// One level per character, and whether the first paragraph runs right to left.
std::pair<std::vector<std::uint8_t>, bool> bidi_levels(std::u32string_view chars) {
    std::vector<std::uint8_t> levels(chars.size(), 0);
    if (chars.empty()) return {levels, false};
    icu::UnicodeString u;
    // ICU counts in UTF-16 units, and a character above U+FFFF takes two, so the unit at which
    // each character starts is kept to look its level up.
    std::vector<int32_t> first_unit;
    for (char32_t c : chars) {
        first_unit.push_back(u.length());
        u.append(static_cast<UChar32>(c));
    }
    UErrorCode st = U_ZERO_ERROR;
    Bidi para(ubidi_open());
    if (!para) return {levels, false};
    // The base direction comes from the first strong character, left to right if there is none.
    // ICU keeps a pointer to the text, so u must stay unchanged until the levels have been read.
    ubidi_setPara(para.get(), u.getBuffer(), u.length(), UBIDI_DEFAULT_LTR, nullptr, &st);
    if (U_FAILURE(st) || ubidi_countParagraphs(para.get()) < 1) return {levels, false};
    int32_t p0_start = 0, p0_limit = 0;
    UBiDiLevel p0_level = 0;
    ubidi_getParagraphByIndex(para.get(), 0, &p0_start, &p0_limit, &p0_level, &st);
    if (U_FAILURE(st)) return {levels, false};
    // The first paragraph as one line, with the line rules applied.
    Bidi line(ubidi_open());
    const UBiDiLevel* line_levels = nullptr;
    if (line) {
        ubidi_setLine(para.get(), p0_start, p0_limit, line.get(), &st);
        if (U_SUCCESS(st)) line_levels = ubidi_getLevels(line.get(), &st);
        if (U_FAILURE(st)) line_levels = nullptr;
    }
    for (std::size_t i = 0; i < chars.size(); ++i) {
        int32_t at = first_unit[i];
        // The line covers the first paragraph only. Later paragraphs, and all text if the line
        // could not be made, use the paragraph levels.
        if (at < p0_limit && line_levels)
            levels[i] = line_levels[at - p0_start];
        else
            levels[i] = ubidi_getLevelAt(para.get(), at);
    }
    return {levels, (p0_level & 1) != 0};
}

}  // namespace

std::optional<std::pair<char32_t, std::uint8_t>> text_arabic_forms(char32_t c) {
    for (const auto& r : kForms)
        if (r.letter == c) return std::pair{r.first, r.count};
    return std::nullopt;
}

// Returns 4 for marks, which joining looks through, 3 for tatweel and zero width joiner, 2 for
// letters that join on both sides, 1 for those that join only to the letter before, and 0 for the
// rest. The number of forms decides between the last three.
std::uint8_t text_arabic_joining_type(char32_t c) {
    if (is_arabic_mark(c)) return 4;
    if (c == 0x0640 || c == 0x200D) return 3;
    auto f = text_arabic_forms(c);
    if (!f) return 0;
    switch (f->second) {
        case 4: return 2;
        case 2: return 1;
        default: return 0;
    }
}

// The result lists, for each visual place, the logical index shown there. From the highest level
// down to the lowest odd one, each unbroken stretch at or above that level is reversed: levels 0 1
// 1 2 give the order 0 3 2 1.
std::vector<std::size_t> text_visual_order(const std::vector<std::uint8_t>& levels) {
    std::size_t n = levels.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::optional<std::uint8_t> min_odd;
    std::uint8_t max_level = 0;
    for (auto l : levels) {
        if ((l & 1) && (!min_odd || l < *min_odd)) min_odd = l;
        max_level = std::max(max_level, l);
    }
    if (!min_odd) return order;
    for (int lv = max_level; lv >= *min_odd; --lv) {
        std::size_t i = 0;
        while (i < n) {
            if (levels[order[i]] < lv) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < n && levels[order[j]] >= lv) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

DisplayText text_bidi_analyze(std::string_view s) {
    DisplayText out;
    std::u32string chars = text_utf8_decode(s);
    std::size_t n = chars.size();
    out.char_count = n;
    if (!text_needs_bidi(chars)) {
        out.text = text_utf8_encode(chars);
        for (std::size_t i = 0; i < n; ++i) out.segments.push_back({i, i + 1, i, i + 1, false});
        return out;
    }
    auto [levels, base_rtl] = bidi_levels(chars);
    out.base_rtl = base_rtl;

    std::vector<std::uint8_t> join(n);
    for (std::size_t i = 0; i < n; ++i) join[i] = text_arabic_joining_type(chars[i]);

    // Contextual forms: shaped[i] is the character drawn for i; a ligature's second letter is absorbed.
    std::vector<char32_t> shaped(chars.begin(), chars.end());
    std::vector<bool> absorbed(n, false);
    // Whether the nearest earlier character that is not a mark joins onward. Type 1 does not, so
    // the letter after an alef starts afresh.
    auto prev_joins = [&](std::size_t i) {
        for (std::size_t k = i; k-- > 0;) {
            if (join[k] == 4) continue;
            return join[k] == 2 || join[k] == 3;
        }
        return false;
    };
    for (std::size_t i = 0; i < n;) {
        // Only the very next character is tested, so a mark between lam and alef prevents the
        // ligature. After a joining letter, lam with U+0627 gives U+FEFC in place of U+FEFB.
        if (chars[i] == 0x0644 && i + 1 < n) {
            if (auto lig = lam_alef(chars[i + 1])) {
                shaped[i] = *lig + (prev_joins(i) ? 1 : 0);
                absorbed[i + 1] = true;
                i += 2;
                continue;
            }
        }
        if (auto f = text_arabic_forms(chars[i])) {
            bool pj = prev_joins(i);
            bool nj = false;
            if (join[i] == 2) {
                for (std::size_t k = i + 1; k < n; ++k) {
                    if (join[k] == 4) continue;
                    nj = join[k] != 0;
                    break;
                }
            }
            // For beh, with first U+FE8F, joining only to the previous letter gives U+FE90, only
            // to the next U+FE91, and to both U+FE92. nj is set only for letters with four forms,
            // so the offsets 2 and 3 never leave a letter's own row.
            char32_t form = f->first;
            if (pj && nj) form += 3;
            else if (nj) form += 2;
            else if (pj && f->second != 1) form += 1;
            shaped[i] = form;
        }
        ++i;
    }

    struct Cluster {
        std::size_t start, end;
        std::u32string text;
        std::uint8_t level;
    };
    std::vector<Cluster> clusters;
    for (std::size_t j = 0; j < n;) {
        Cluster c{j, j + 1, {}, levels[j]};
        // A direction control draws nothing but still gets a cluster, so that its source position
        // belongs to a segment.
        if (!is_direction_control(chars[j])) c.text.push_back(shaped[j]);
        std::size_t k = j + 1;
        // The cluster takes in the absorbed alef and any marks after it. Reordering whole clusters
        // keeps marks behind their letter in right-to-left text as well.
        if (k < n && absorbed[k]) ++k;
        while (k < n && is_arabic_mark(chars[k])) c.text.push_back(chars[k++]);
        c.end = k;
        if (c.level & 1)
            for (char32_t& ch : c.text) ch = mirror(ch);
        clusters.push_back(std::move(c));
        j = k;
    }
    std::vector<std::uint8_t> cl_levels;
    for (const auto& c : clusters) cl_levels.push_back(c.level);
    std::size_t written = 0;
    for (std::size_t idx : text_visual_order(cl_levels)) {
        const auto& c = clusters[idx];
        for (char32_t ch : c.text) text_utf8_append(out.text, ch);
        // Segments count characters, not the UTF-8 bytes appended to out.text.
        out.segments.push_back({c.start, c.end, written, written + c.text.size(), (c.level & 1) != 0});
        written += c.text.size();
    }
    return out;
}

}  // namespace zelto
