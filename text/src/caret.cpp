/*
 * Converts between character indices and places in a finished layout, for carets, clicks and
 * selections. Selection and visual movement build on text_caret_x, which picks a line and
 * interpolates inside a glyph's cluster; hit testing goes the other way, from a point to an index.
 * A glyph with an empty cluster gives no position. A hard line's feed lies inside its line, so the
 * index after it belongs to the next one.
 */
#include "zelto/text/caret.hpp"

#include <cmath>
#include <limits>

namespace zelto {
namespace {

struct GlyphRange {
    std::uint64_t start = 0, end = 0;
};

// Inconsistent bounds give an empty range, so loops over it do nothing instead of indexing past
// the glyphs.
GlyphRange range_of(const TextLayout& l, const LayoutLine& line) {
    if (line.glyph_start <= line.glyph_end && line.glyph_end <= l.glyphs.size()) return {line.glyph_start, line.glyph_end};
    return {};
}

bool has_cluster(const PositionedGlyph& g) { return g.cluster_start != g.cluster_end; }

// Finds the rightmost glyph edge, or the leftmost on a right-to-left line: with x_offset 10, width
// 90 and glyphs at 60 and 40, that line ends at 40. Without usable glyphs the line ends where it
// starts. NaN positions are skipped.
double line_end_x(const TextLayout& l, const LayoutLine& line) {
    auto r = range_of(l, line);
    if (line.rtl) {
        double x = line.x_offset + line.width;
        for (auto i = r.start; i < r.end; ++i) {
            const auto& g = l.glyphs[i];
            if (has_cluster(g) && !std::isnan(g.x)) x = std::isnan(x) ? g.x : std::min(x, g.x);
        }
        return x;
    }
    double x = line.x_offset;
    for (auto i = r.start; i < r.end; ++i) {
        const auto& g = l.glyphs[i];
        double e = g.x + g.advance;
        if (has_cluster(g) && !std::isnan(e)) x = std::isnan(x) ? e : std::max(x, e);
    }
    return x;
}

bool line_has_rtl_glyph(const TextLayout& l, const LayoutLine& line) {
    auto r = range_of(l, line);
    for (auto i = r.start; i < r.end; ++i)
        if (l.glyphs[i].rtl) return true;
    return false;
}

}  // namespace

std::pair<std::size_t, double> text_caret_x(const TextLayout& l, std::uint64_t index) {
    if (l.lines.empty()) return {0, 0.0};
    std::optional<std::size_t> k;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const auto& line = l.lines[i];
        bool last = i + 1 == l.lines.size();
        // A hard line other than the last ends with its line feed inside its range: the index after the
        // feed is the next line's start, not this line's end.
        if ((line.char_start <= index && index < line.char_end) || (index == line.char_end && last)) {
            k = i;
            break;
        }
    }
    if (!k) return {l.lines.size() - 1, line_end_x(l, l.lines.back())};
    const auto& line = l.lines[*k];
    auto r = range_of(l, line);
    for (auto i = r.start; i < r.end; ++i) {
        const auto& g = l.glyphs[i];
        if (!has_cluster(g) || !(g.cluster_start <= index && index < g.cluster_end)) continue;
        // An index inside a cluster is placed in proportion: x 20, advance 10 and cluster 3..5 put
        // index 4 at 25. Index 3 is at 20, or at 30 in a right-to-left glyph, which begins at its
        // right edge.
        double t = static_cast<double>(index - g.cluster_start) / static_cast<double>(g.cluster_end - g.cluster_start);
        return {*k, g.x + g.advance * (g.rtl ? 1 - t : t)};
    }
    return {*k, line_end_x(l, line)};
}

std::uint64_t text_hit_test(const TextLayout& l, double x, double y) {
    if (l.path) {
        std::optional<std::size_t> best;
        double best_d = 0;
        bool left = false;
        for (std::size_t i = 0; i < l.glyphs.size(); ++i) {
            const auto& g = l.glyphs[i];
            if (!has_cluster(g)) continue;
            // m refers into g or to the shared identity, and g is a copy made for this turn of the
            // loop, so m must not outlive it.
            const Affine& m = g.transform;
            double det = m.a() * m.d() - m.b() * m.c();
            // Skips placements that have no inverse, such as the all-zero one of a glyph off the
            // path. Written as a negation, the test also rejects NaN.
            if (!(std::abs(det) > 1e-12)) continue;
            // Takes the point back through the inverse placement, to compare it with the glyph
            // where it stood before being put on the path.
            double X = (m.d() * (x - m.e()) - m.c() * (y - m.f())) / det;
            double Y = (m.a() * (y - m.f()) - m.b() * (x - m.e())) / det;
            double cx = g.x + g.advance / 2, cy = g.y - g.size / 3;
            double d = std::hypot(X - cx, Y - cy);
            if (!best || d < best_d) {
                best = i;
                best_d = d;
                left = X < cx;
            }
        }
        if (!best) return 0;
        return left ? l.glyphs[*best].cluster_start : l.glyphs[*best].cluster_end;
    }
    if (l.lines.empty()) return 0;
    std::size_t k = l.lines.size() - 1;
    for (std::size_t i = 0; i < l.lines.size(); ++i)
        if (l.lines[i].top + l.lines[i].height > y) {
            k = i;
            break;
        }
    const auto& line = l.lines[k];
    auto r = range_of(l, line);
    for (auto i = r.start; i < r.end; ++i) {
        const auto& g = l.glyphs[i];
        // The nearer half decides: x 10, advance 8 and cluster 2..3 give index 2 for a point at
        // 13, while 14 passes on to the next glyph.
        if (has_cluster(g) && x < g.x + g.advance * 0.5) return g.rtl ? g.cluster_end : g.cluster_start;
    }
    if (line.rtl) return line.char_start;
    bool last = k + 1 == l.lines.size();
    if (line.hard && !last) return std::max(line.char_start, line.char_end == 0 ? 0 : line.char_end - 1);
    return line.char_end;
}

std::vector<Rect> text_selection_rects(const TextLayout& l, std::uint64_t a, std::uint64_t b) {
    std::uint64_t lo = std::min(a, b), hi = std::max(a, b);
    std::vector<Rect> out;
    for (std::size_t k = 0; k < l.lines.size(); ++k) {
        const auto& line = l.lines[k];
        bool last = k + 1 == l.lines.size();
        if (!(line.char_start < hi && (line.char_end > lo || (line.char_end == lo && last)))) continue;
        auto rect = [&](double left, double right) {
            // Rectangles are at least one unit wide. NaN needs its own test because std::max would
            // return it when it is the first argument.
            double r = std::isnan(right) ? left + 1 : std::max(right, left + 1);
            return Rect{left, line.top, r, line.top + line.height};
        };
        // With mixed directions one selection can fall into several visual pieces, so each glyph
        // is clipped on its own.
        if (line.rtl || line_has_rtl_glyph(l, line)) {
            std::vector<std::pair<double, double>> spans;
            auto r = range_of(l, line);
            for (auto i = r.start; i < r.end; ++i) {
                const auto& g = l.glyphs[i];
                if (!has_cluster(g) || g.cluster_end <= lo || g.cluster_start >= hi) continue;
                double len = static_cast<double>(g.cluster_end - g.cluster_start);
                double u0 = static_cast<double>(std::max<std::uint64_t>(g.cluster_start, lo) - g.cluster_start) / len;
                double u1 = static_cast<double>(std::min<std::uint64_t>(g.cluster_end, hi) - g.cluster_start) / len;
                // Right-to-left glyphs measure from the right edge: x 40, advance 12, cluster 4..7
                // and selection 5..9 give u0 1/3 and u1 1, hence 40 to 48.
                std::pair<double, double> s = g.rtl ? std::pair{g.x + g.advance * (1 - u1), g.x + g.advance * (1 - u0)}
                                                    : std::pair{g.x + g.advance * u0, g.x + g.advance * u1};
                if (!spans.empty() && std::abs(s.first - spans.back().second) < 0.5) {
                    if (!std::isnan(s.second)) spans.back().second = std::max(spans.back().second, s.second);
                } else {
                    spans.push_back(s);
                }
            }
            for (auto [left, right] : spans) out.push_back(rect(left, right));
            continue;
        }
        double left = text_caret_x(l, std::max(lo, line.char_start)).second;
        // Once hi reaches char_end, a caret lookup could answer for the next line, so this line's
        // own end is used. A hard line gets 4 more units there.
        double right = hi < line.char_end ? text_caret_x(l, hi).second : line_end_x(l, line) + (line.hard ? 4 : 0);
        out.push_back(rect(left, right));
    }
    return out;
}

// Tries the indices of the caret's line and takes the nearest x on the wanted side. There is no
// answer for a line without right-to-left content, or when there are no lines.
std::optional<std::uint64_t> text_caret_move_visual(const TextLayout& l, std::uint64_t index, bool rightwards) {
    auto [k, x] = text_caret_x(l, index);
    if (k >= l.lines.size()) return std::nullopt;
    const auto& line = l.lines[k];
    if (!line.rtl && !line_has_rtl_glyph(l, line)) return std::nullopt;
    bool last = k + 1 == l.lines.size();
    std::uint64_t last_pos = line.char_end;
    if (line.hard && !last) last_pos = line.char_end == 0 ? 0 : line.char_end - 1;
    std::optional<std::uint64_t> best;
    double best_d = 0;
    for (std::uint64_t c = line.char_start; c <= last_pos; ++c) {
        if (c == index) continue;
        double cx = text_caret_x(l, c).second;
        bool beyond = rightwards ? cx > x + 0.01 : cx < x - 0.01;
        if (!beyond) continue;
        double d = std::abs(cx - x);
        if (!best || d < best_d) {
            best = c;
            best_d = d;
        }
    }
    if (best) return best;
    // With nothing further on that side, the step follows index order: rightwards adds 1 on a
    // left-to-right line and subtracts 1 on a right-to-left one, stopping at 0.
    if (rightwards == line.rtl) return index == 0 ? 0 : index - 1;
    return index + 1;
}

}  // namespace zelto
