/*
 * Adds underline and strikethrough bands to a finished layout or, when the text has a path, places
 * the glyphs along it instead. On straight lines the glyphs are cut into runs of one style, each
 * run's band is worked out from the style and the face's metrics, and an underline may be broken
 * where glyph ink crosses it. Styles made for coloured bands go behind those already in the
 * layout, so existing style indices stay valid.
 */
#include "decorations.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/flatten.hpp"
#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/text_geometry.hpp"

namespace zelto {
namespace {

// Pixels are taken as they are and percent is of the font size, so 150 percent at size 20 gives
// 30. The remaining case gives the fallback, or NaN without one, which the callers here catch with
// isfinite.
double measure(const LineHeight& v, double size, std::optional<double> fallback) {
    return std::visit(
        [&](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, LineHeightPixels>) return x.value;
            else if constexpr (std::is_same_v<T, LineHeightPercent>) return x.value * size / 100.0;
            else return fallback.value_or(std::nan(""));
        },
        v);
}

bool is_auto(const LineHeight& v) { return std::holds_alternative<LineHeightAuto>(v); }

// Smallest and largest x where the glyph's outline lies inside the band [lo, hi].
std::optional<std::pair<double, double>> ink_in_band(const PositionedGlyph& g, double lo, double hi) {
    BezPath flat = flatten_path(text_glyph_path(g), 0.1);
    std::optional<std::pair<double, double>> out;
    auto add = [&](double x) {
        if (!std::isfinite(x)) return;
        if (!out) out = std::pair{x, x};
        else out = std::pair{std::min(out->first, x), std::max(out->second, x)};
    };
    flat.for_each_segment([&](const PathSeg& seg) {
        Point a = seg.start(), b = seg.end();
        double t0 = 0, t1 = 1;
        double dy = b.y - a.y;
        // A level segment has no usable dy to divide by, so it counts whole or not at all.
        if (std::abs(dy) < 1e-12) {
            if (a.y < lo || a.y > hi) return;
        } else {
            // The positions along the segment where it crosses the two band edges. From y 0 to y
            // 10 with a band of 2 to 4 they are 0.2 and 0.4, and x is taken at both. The min and
            // max below make a segment running the other way work alike, and t0 > t1 means that it
            // misses the band.
            double ta = (lo - a.y) / dy, tb = (hi - a.y) / dy;
            t0 = std::max(t0, std::min(ta, tb));
            t1 = std::min(t1, std::max(ta, tb));
            if (t0 > t1) return;
        }
        add(a.x + (b.x - a.x) * t0);
        add(a.x + (b.x - a.x) * t1);
    });
    return out;
}

}  // namespace

void text_add_decorations_and_path(const TextData& text, const ShapedText& st, TextLayout& out) {
    std::vector<TextStyle> extra_styles;
    // Index that the first extra style will have once they are appended at the end. It holds only
    // while nothing else is added to out.styles in between.
    const std::size_t base_styles = out.styles.size();
    if (!text.path) {
        const LayoutGlyphs& glyphs = out.glyphs;  // read in place
        if (std::ranges::none_of(st.styles, [](const TextStyle& s) { return s.decoration != TextDecoration::none; }))
            return;
        for (const auto& line : out.lines) {
            std::uint64_t end = std::min<std::uint64_t>(line.glyph_end, glyphs.size());
            std::uint64_t g = line.glyph_start;
            while (g < end) {
                const auto& first = glyphs[g];
                // A glyph with an empty cluster range stands for no text. It is left out of the
                // bands and also ends a run.
                if (first.cluster_start == first.cluster_end) {
                    ++g;
                    continue;
                }
                std::uint64_t h = g + 1;
                while (h < end && glyphs[h].style_index == first.style_index &&
                       glyphs[h].cluster_start != glyphs[h].cluster_end)
                    ++h;
                const std::uint64_t run_start = g, run_end = h;
                // Advanced before the checks below, so that each continue there goes on to the
                // next run and does not repeat this one.
                g = h;
                if (first.style_index >= st.styles.size()) continue;
                const TextStyle& S = st.styles[first.style_index];
                if (S.decoration == TextDecoration::none) continue;
                const bool underline = S.decoration == TextDecoration::underline;
                const double s = text_clamp_font_size(S.font_size);
                // The style's face sets position and thickness for the whole run; the first
                // glyph's face is used only when the style has none.
                SharedFace face = first.style_index < st.faces.size() && st.faces[first.style_index]
                                      ? st.faces[first.style_index]
                                      : first.face;
                if (!face) continue;
                const double k = s / face->units_per_em;
                const auto& look = S.decoration_look;
                const double def_t = std::max(face->underline_thickness * k, 0.5);
                double t = def_t;
                if (look && !is_auto(look->thickness)) t = measure(look->thickness, s, std::nullopt);
                if (!std::isfinite(t)) t = def_t;
                // std::clamp needs s to be at least 0.1, which rests on text_clamp_font_size.
                t = std::clamp(t, 0.1, s);
                const double baseline = line.baseline;
                double top;
                if (underline && look && !is_auto(look->offset)) {
                    double off = measure(look->offset, s, std::nullopt);
                    if (!std::isfinite(off)) off = 0;
                    top = baseline + std::clamp(off, -s, s);
                } else {
                    // Font positions count upwards and layout y downwards, hence the subtraction;
                    // half of t centres the band on the position. With k 0.02, position -100 and t
                    // 1, top lies 1.5 below the baseline.
                    double pos = underline ? face->underline_position : face->strikeout_position;
                    top = baseline - k * pos - t / 2;
                }
                std::uint8_t look_code = 0;
                if (look && look->style == DecorationStyle::dotted) look_code = 1;
                if (look && look->style == DecorationStyle::wavy) look_code = 2;
                // A wavy band needs room for its swing above and below: t 2 adds 2 on each side.
                const double a = look_code == 2 ? 0.75 * t + 0.5 : 0;
                const double x0 = glyphs[run_start].x;
                const double x1 = glyphs[run_end - 1].x + glyphs[run_end - 1].advance;

                std::uint64_t style_index = first.style_index;
                if (look && look->color) {
                    // The band is painted with a copy of the style whose only fill is the
                    // decoration colour. Equal copies are shared between runs.
                    TextStyle colored = S;
                    Paint paint;
                    paint.kind = SolidPaint{*look->color};
                    colored.fills = std::vector<Paint>{paint};
                    auto it = std::find(extra_styles.begin(), extra_styles.end(), colored);
                    if (it == extra_styles.end()) {
                        extra_styles.push_back(colored);
                        it = extra_styles.end() - 1;
                    }
                    style_index = base_styles + static_cast<std::uint64_t>(it - extra_styles.begin());
                }

                std::vector<std::pair<double, double>> gaps;
                if (underline && look && look->skip_ink) {
                    // Ink is looked for a little above and below the band too, and each gap is
                    // widened sideways, so the line stops short of the glyph.
                    const double gap = std::max(t, 1.0);
                    const double lo = top - gap / 2 - a, hi = top + t + gap / 2 + a;
                    for (std::uint64_t q = run_start; q < run_end; ++q)
                        if (auto ink = ink_in_band(glyphs[q], lo, hi))
                            gaps.emplace_back(ink->first - gap, ink->second + gap);
                    std::sort(gaps.begin(), gaps.end());
                }
                // p is the x up to which the run is dealt with. From 0 to 100 with a gap of 30 to
                // 40, the pieces are 0 to 30 and 40 to 100. Gaps must be sorted for this, and the
                // max below keeps p from going back when they overlap. Pieces of 0.5 or less are
                // dropped.
                double p = x0;
                auto emit = [&](double from, double to) {
                    out.decorations.push_back({from, top - a, to, top + t + a, style_index, t, look_code});
                };
                for (const auto& [gs, ge] : gaps) {
                    double stop = std::min(gs, x1);
                    if (stop > p + 0.5) emit(p, stop);
                    p = std::max(p, ge);
                }
                if (x1 > p + 0.5) emit(p, x1);
            }
        }
        out.styles.insert(out.styles.end(), extra_styles.begin(), extra_styles.end());
        return;
    }

    // Text on a path: never decorated.
    double anchor = text.align_h == TextAlignH::center  ? out.width * 0.5
                    : text.align_h == TextAlignH::right ? out.width
                                                        : 0.0;
    double first_baseline = out.lines.empty() ? 0 : out.lines.front().baseline;
    auto geo = text_path_geometry(*text.path, anchor, first_baseline);
    // Without usable geometry no glyph is kept, and the line ranges are emptied with them so that
    // none points into the cleared list.
    if (!geo) {
        out.glyphs.clear();
        for (auto& l : out.lines) l.glyph_start = l.glyph_end = 0;
        return;
    }
    // A glyph is placed by the middle of its advance. One that finds no place on the path gets an
    // all-zero transform, which shrinks it to a point but keeps it in the list, so the lines'
    // glyph indices still hold.
    for (auto& g : out.glyphs.flat())
        g.transform = text_path_glyph_transform(*geo, g.x + g.advance * 0.5, g.y).value_or(Affine{{0, 0, 0, 0, 0, 0}});
    out.path = std::move(*geo);
}

}  // namespace zelto
