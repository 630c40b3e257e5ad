/*
 * Maps caret positions, counted in source characters, to x positions on the displayed line, and
 * builds caret moves and selection spans from them. The extents from text_display_segment_extents
 * come first: the other functions take them as ext and pair entry k with segment k.
 */
#include <algorithm>
#include <cmath>

#include "zelto/text/display_text.hpp"

namespace zelto {

std::vector<Extent> text_display_segment_extents(const DisplayText& d, const std::vector<Extent>& chars) {
    std::vector<Extent> out;
    out.reserve(d.segments.size());
    double cur = chars.empty() ? 0 : chars.front().first;
    for (const auto& s : d.segments) {
        // A segment that draws nothing gets zero width at the left edge of the character drawn
        // next, or at the last right edge when none follows.
        if (s.visual_start < chars.size()) cur = chars[s.visual_start].first;
        double right = cur;
        if (s.visual_end > s.visual_start && s.visual_end - 1 < chars.size()) right = chars[s.visual_end - 1].second;
        out.emplace_back(cur, right);
        cur = right;
    }
    return out;
}

double text_display_caret_x(const DisplayText& d, const std::vector<Extent>& ext, std::size_t index) {
    index = std::min(index, d.char_count);
    double first_left = ext.empty() ? 0 : ext.front().first;
    if (d.segments.empty()) return first_left;
    for (std::size_t k = 0; k < d.segments.size(); ++k) {
        const auto& s = d.segments[k];
        if (!(s.logical_start <= index && index < s.logical_end)) continue;
        if (k >= ext.size()) return 0;
        auto [left, right] = ext[k];
        // A segment may cover several source characters, such as a ligature of two. Between 10 and
        // 30, the caret between its letters is at 20. The range test above keeps the divisor from
        // being zero.
        double t = static_cast<double>(index - s.logical_start) / static_cast<double>(s.logical_end - s.logical_start);
        return s.rtl ? right - t * (right - left) : left + t * (right - left);
    }
    // Only a caret behind the last character gets here. It belongs at the trailing edge of the
    // logically last segment, which is the left edge if that runs right to left.
    for (std::size_t k = 0; k < d.segments.size(); ++k) {
        const auto& s = d.segments[k];
        if (s.logical_end != d.char_count) continue;
        if (k >= ext.size()) return 0;
        return s.rtl ? ext[k].first : ext[k].second;
    }
    return first_left;
}

std::size_t text_display_caret_move(const DisplayText& d, std::size_t index, bool rightwards,
                                    const std::vector<Extent>& ext) {
    double x = text_display_caret_x(d, ext, index);
    std::optional<std::size_t> best;
    double best_dist = 0;
    std::size_t best_gap = 0;
    // Candidates are compared by x, not by index, so the caret moves the way the arrow points in
    // mixed text too. Each one scans the segments again, so the time grows with the square of the
    // length.
    for (std::size_t c = 0; c <= d.char_count; ++c) {
        if (c == index) continue;
        double cx = text_display_caret_x(d, ext, c);
        bool ok = rightwards ? cx > x + 0.01 : cx < x - 0.01;
        if (!ok) continue;
        double dist = std::abs(cx - x);
        std::size_t gap = c > index ? c - index : index - c;
        // Of two positions at the same distance, the one nearer in the source wins.
        if (!best || dist < best_dist || (dist == best_dist && gap < best_gap)) {
            best = c;
            best_dist = dist;
            best_gap = gap;
        }
    }
    return best.value_or(index);
}

std::vector<Extent> text_display_selection_spans(const DisplayText& d, std::size_t a, std::size_t b,
                                                 const std::vector<Extent>& ext) {
    std::size_t lo = std::min(a, b), hi = std::max(a, b);
    std::vector<Extent> out;
    std::size_t m = std::min(d.segments.size(), ext.size());
    for (std::size_t k = 0; k < m; ++k) {
        const auto& s = d.segments[k];
        std::size_t o0 = std::max(s.logical_start, lo), o1 = std::min(s.logical_end, hi);
        if (o0 >= o1) continue;
        double len = static_cast<double>(s.logical_end - s.logical_start);
        double u0 = static_cast<double>(o0 - s.logical_start) / len;
        double u1 = static_cast<double>(o1 - s.logical_start) / len;
        auto [left, right] = ext[k];
        double w = right - left;
        Extent span = s.rtl ? Extent{right - u1 * w, right - u0 * w} : Extent{left + u0 * w, left + u1 * w};
        // Neighbours less than 0.5 apart become one span. A selection across a change of direction
        // can still give several.
        if (!out.empty() && std::abs(out.back().second - span.first) < 0.5)
            out.back().second = span.second;
        else
            out.push_back(span);
    }
    return out;
}

}  // namespace zelto
