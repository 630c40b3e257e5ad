/*
 * Edits and queries a text layer whose look is a base style plus runs that override it. Runs count
 * in characters, and byte offsets are worked out where the string itself is cut or searched.
 * doc_text_replace_range keeps characters, paragraphs and runs in step, and ends with
 * doc_text_normalize_runs because that measures the new text. Readers such as
 * doc_text_common_style_id go through doc_text_style_spans, which settles overlaps and fills gaps
 * with the base style.
 */
#include "zelto/document/text_data.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "record_text.hpp"
#include "zelto/document/text_style_range.hpp"
#include <fmt/format.h>

#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/curves/svg_path.hpp"

namespace zelto {

namespace {

std::uint64_t count_newlines(std::string_view s) { return static_cast<std::uint64_t>(std::ranges::count(s, '\n')); }

// Newlines among the first i characters.
std::uint64_t newlines_before(std::string_view s, std::uint64_t i) {
    return count_newlines(s.substr(0, record_text::byte_of_char(s, i)));
}

}  // namespace

std::uint64_t doc_text_char_count(const TextData& t) { return utf8_count(t.characters); }

std::optional<std::string> doc_text_length_error(std::uint64_t chars) {
    if (chars <= kTextMaxChars) return std::nullopt;
    return fmt::format("a text layer holds at most {} characters, not {}", kTextMaxChars, chars);
}

// Predicts the length without making the edit: in 100 characters, replacing "ab" by "abcd" three
// times gives 100 - 6 + 12 = 106. Products stop at the largest value, so a huge count cannot wrap
// round to a small length.
std::optional<std::string> doc_text_replace_length_error(const TextData& t, std::uint64_t count, std::string_view find,
                                                         std::string_view replace) {
    auto times = [](std::uint64_t a, std::uint64_t b) {
        std::uint64_t r = 0;
        return __builtin_mul_overflow(a, b, &r) ? std::numeric_limits<std::uint64_t>::max() : r;
    };
    const std::uint64_t gone = times(count, utf8_count(find));
    const std::uint64_t added = times(count, utf8_count(replace));
    const std::uint64_t now = doc_text_char_count(t);
    // gone is capped at now so that the unsigned subtraction cannot wrap.
    return doc_text_length_error(saturating_add(now - std::min(now, gone), added));
}

// Empty text has one line, and a trailing newline opens another.
std::uint64_t doc_text_line_count(const TextData& t) { return count_newlines(t.characters) + 1; }

std::uint64_t doc_text_line_of_char(const TextData& t, std::uint64_t i) { return newlines_before(t.characters, i); }

std::pair<std::uint64_t, std::uint64_t> doc_text_lines_of_range(const TextData& t, std::uint64_t a,
                                                                std::uint64_t b) {
    std::uint64_t lo = std::min(a, b), hi = std::max(a, b);
    std::uint64_t first = newlines_before(t.characters, lo);
    std::uint64_t last = newlines_before(t.characters, hi);
    // A range ending just after a newline does not touch the next line. In "a\nb", 0 to 2 first
    // gives last 1, but character 1 is the newline, so the result is {0, 0}.
    if (lo < hi && last > first) {
        std::size_t at = record_text::byte_of_char(t.characters, hi - 1);
        if (at < t.characters.size() && t.characters[at] == '\n') --last;
    }
    return {first, last};
}

void doc_text_replace_range(TextData& t, std::uint64_t start, std::uint64_t end, std::string_view text) {
    std::uint64_t n = doc_text_char_count(t);
    std::uint64_t s = std::min(start, n);
    // An end before start becomes start, which turns the call into a plain insertion.
    std::uint64_t e = std::max(std::min(end, n), s);
    std::uint64_t k = utf8_count(text);
    std::size_t sb = record_text::byte_of_char(t.characters, s);
    std::size_t eb = record_text::byte_of_char(t.characters, e);

    // An empty list stays empty. Otherwise it is first filled to one entry per line, so that y is
    // a valid index.
    if (!t.paragraphs.empty()) {
        std::uint64_t lines = doc_text_line_count(t);
        while (t.paragraphs.size() < lines) t.paragraphs.push_back({t.list, 0});
        std::uint64_t y = count_newlines(std::string_view(t.characters).substr(0, sb));
        std::uint64_t d = count_newlines(std::string_view(t.characters).substr(sb, eb - sb));
        std::uint64_t m = count_newlines(text);
        // Copied by value, since the erase and insert below can move entries. Replacing characters
        // 1 to 4 of "a\nb\nc" with "x\ny" has y 0, d 2 and m 1: entries 1 and 2 go, and one copy
        // of entry 0 comes in.
        ParaList r = t.paragraphs[y];
        std::size_t from = std::min<std::uint64_t>(y + 1, t.paragraphs.size());
        std::size_t to = std::min<std::uint64_t>(y + 1 + d, t.paragraphs.size());
        t.paragraphs.erase(t.paragraphs.begin() + static_cast<std::ptrdiff_t>(from),
                           t.paragraphs.begin() + static_cast<std::ptrdiff_t>(to));
        t.paragraphs.insert(t.paragraphs.begin() + static_cast<std::ptrdiff_t>(from), m, r);
    }

    // The newline counts above need the old text, so the replacement waits until here.
    t.characters.replace(sb, eb - sb, text);

    std::uint64_t s2 = saturating_add(s, k);
    auto shift = [&](std::uint64_t v) { return saturating_add(v - e, s2); };  // v >= e
    // Replacing 4 to 6 with five characters makes s2 9: a run from 2 to 5 becomes 2 to 9, and one
    // from 5 to 8 becomes 9 to 11.
    for (auto& run : t.runs) {
        std::uint64_t os = run.start, oe = run.end;
        if (os <= s) run.start = os;
        else if (os < e) run.start = s2;
        else run.start = shift(os);
        // A run that ends right where the new text begins grows over it, so text added at its end
        // takes its style.
        if (os < s && oe == s) run.end = s2;
        else if (oe <= s) run.end = oe;
        else if (oe < e) run.end = s2;
        else run.end = shift(oe);
    }
    // A run from 5 to 6 in the example above is now 9 to 9, and is dropped here.
    doc_text_normalize_runs(t);
}

// Adds missing entries but removes no spare ones, so the result can exceed the line count.
std::uint64_t doc_text_fill_paragraphs(TextData& t) {
    std::uint64_t lines = doc_text_line_count(t);
    while (t.paragraphs.size() < lines) t.paragraphs.push_back({t.list, 0});
    return t.paragraphs.size();
}

// Spans cover the text in order without gaps, and where runs overlap the one that starts first
// wins. Over ten characters, runs 2 to 6 and 4 to 8 give base 0 to 2, then 2 to 6, 6 to 8 and base
// 8 to 10. The style pointers refer into t, so changing its runs can leave them dangling.
std::vector<TextStyleSpan> doc_text_style_spans(const TextData& t) {
    std::uint64_t n = doc_text_char_count(t);
    std::vector<const StyleRun*> runs;
    for (const auto& r : t.runs)
        if (r.start < r.end && r.start < n) runs.push_back(&r);
    std::ranges::stable_sort(runs, {}, [](const StyleRun* r) { return r->start; });
    std::vector<TextStyleSpan> out;
    std::uint64_t cursor = 0;
    for (const StyleRun* r : runs) {
        std::uint64_t b = std::max(r->start, cursor), f = std::min(r->end, n);
        if (b >= f) continue;
        if (cursor < r->start) out.push_back({cursor, r->start, &t.style});
        out.push_back({b, f, &r->style});
        cursor = f;
    }
    // Empty text still gives one span, 0 to 0; doc_text_common_style_id relies on that when it
    // calls front.
    if (cursor < n || out.empty()) out.push_back({cursor, n, &t.style});
    return out;
}

// List order decides here, but start order in doc_text_style_spans; the two agree once
// doc_text_normalize_runs has sorted the runs.
std::vector<TextStyle> doc_text_char_styles(const TextData& t) {
    std::uint64_t n = doc_text_char_count(t);
    // Which run styles each character: painting the runs last to first leaves the first covering run on top.
    std::vector<const TextStyle*> owner(n, &t.style);
    for (auto it = t.runs.rbegin(); it != t.runs.rend(); ++it) {
        std::uint64_t e = std::min(it->end, n);
        for (std::uint64_t i = it->start; i < e; ++i) owner[i] = &it->style;
    }
    std::vector<TextStyle> out;
    out.reserve(n);
    for (const TextStyle* s : owner) out.push_back(*s);
    return out;
}

// Equal neighbours join into one run and base-styled stretches get none: styles A, A, base, A give
// runs 0 to 2 and 3 to 4. Characters beyond the end of styles fall back to the base style.
void doc_text_rebuild_runs(TextData& t, const std::vector<TextStyle>& styles) {
    t.runs.clear();
    std::uint64_t limit = std::min<std::uint64_t>(doc_text_char_count(t), styles.size());
    std::uint64_t i = 0;
    while (i < limit) {
        std::uint64_t j = i + 1;
        while (j < limit && styles[j] == styles[i]) ++j;
        if (!(styles[i] == t.style)) t.runs.push_back({i, j, styles[i]});
        i = j;
    }
}

// Runs may still overlap afterwards. The sort has to be stable, because among equal starts the
// earlier run takes precedence in doc_text_style_spans.
void doc_text_normalize_runs(TextData& t) {
    std::uint64_t n = doc_text_char_count(t);
    std::erase_if(t.runs, [&](const StyleRun& r) { return !(r.start < r.end && r.start < n) || r.style == t.style; });
    for (auto& r : t.runs) r.end = std::min(r.end, n);
    std::ranges::stable_sort(t.runs, {}, &StyleRun::start);
}

void doc_text_apply_style_range(TextData& t, std::uint64_t start, std::uint64_t end, const TextStyle& source,
                                std::string_view style_id) {
    doc_text_set_style_range(t, start, end, [&](TextStyle& s) { doc_text_style_apply_look(s, source, style_id); });
}

void doc_text_detach_style_range(TextData& t, std::uint64_t start, std::uint64_t end) {
    doc_text_set_style_range(t, start, end, [](TextStyle& s) { s.style_id.reset(); });
}

void doc_text_restyle(TextData& t, std::string_view style_id, const TextStyle& source) {
    if (t.style.style_id && *t.style.style_id == style_id) doc_text_style_apply_look(t.style, source, style_id);
    for (auto& r : t.runs)
        if (r.style.style_id && *r.style.style_id == style_id) doc_text_style_apply_look(r.style, source, style_id);
    // A restyled run, or one beside a restyled base, may now equal the base style and is then
    // dropped.
    doc_text_normalize_runs(t);
}

TextCommonStyleId doc_text_common_style_id(const TextData& t) {
    auto spans = doc_text_style_spans(t);
    const auto& first = spans.front().style->style_id;
    for (const auto& sp : spans)
        if (sp.style->style_id != first) return TextStyleIdMixed{};
    // Text without any linked style is uniform too, with an empty id.
    return TextStyleIdUniform{first};
}

// Goes through the base style, then the runs. Unset fills and paints other than solids and
// gradients are skipped.
void doc_text_visit_colors(TextData& t, const std::function<void(Color&)>& visit) {
    auto visit_paints = [&](std::optional<std::vector<Paint>>& fills) {
        if (!fills) return;
        for (auto& p : *fills) {
            if (auto* s = std::get_if<SolidPaint>(&p.kind)) visit(s->color);
            else if (auto* g = std::get_if<Gradient>(&p.kind))
                for (auto& stop : g->stops) visit(stop.color);
        }
    };
    visit_paints(t.style.fills);
    for (auto& r : t.runs) visit_paints(r.style.fills);
}

// Unlike doc_text_line_count, a trailing newline adds no line here. "a\nb" at size 20 gives 20 *
// 1.5 * 2 = 60, and empty text counts as one line.
double doc_text_path_reach(const TextData& t) {
    if (!t.path) return 0;
    std::string_view c = t.characters;
    std::uint64_t lines = count_newlines(c);
    auto last_nl = c.rfind('\n');
    std::string_view tail = last_nl == std::string_view::npos ? c : c.substr(last_nl + 1);
    if (!tail.empty()) ++lines;
    lines = std::clamp<std::uint64_t>(lines, 1, 10000);
    double size = 0;
    for (const auto& sp : doc_text_style_spans(t))
        if (std::isfinite(sp.style->font_size)) size = std::max(size, sp.style->font_size);
    return std::min(size, 5000.0) * 1.5 * static_cast<double>(lines);
}

void doc_text_path_scale(TextPath& p, double sx, double sy) {
    // A factor that is not finite would spoil the coordinates, so the path is left as it is.
    if (!std::isfinite(sx) || !std::isfinite(sy)) return;
    auto path = parse_svg_path(p.d);
    BezPath b = path ? std::move(*path) : BezPath{};
    b.apply_affine(Affine::scale(sx, sy));
    p.d = path_to_svg(b);
}

TextData::TextData(const TextData&) = default;
// Being noexcept lets std::vector move these objects when it grows instead of copying them.
TextData::TextData(TextData&&) noexcept = default;
TextData& TextData::operator=(const TextData&) = default;
TextData& TextData::operator=(TextData&&) noexcept = default;
TextData::~TextData() = default;

}  // namespace zelto
