/*
 * Derives a text node's automatic size and an ink rectangle from finished layouts. text_auto_size
 * runs text_layout itself with the constraints of the resize mode, while text_ink_bounds reads a
 * layout it is given and merges glyph and decoration boxes through the NaN-tolerant unite.
 */
#include "zelto/text/text_metrics.hpp"

#include <cmath>

#include "zelto/document/node.hpp"

namespace zelto {
namespace {

// A NaN operand loses to the other one; std::min alone would give a result that depends on
// argument order.
double nan_min(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
double metrics_nan_max(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

Rect unite(const Rect& a, const Rect& b) {
    return {nan_min(a.x0, b.x0), nan_min(a.y0, b.y0), metrics_nan_max(a.x1, b.x1), metrics_nan_max(a.y1, b.y1)};
}

}  // namespace

// Returns nothing for non-text nodes, text on a path and other resize modes. Width is rounded up,
// so 40.2 becomes 41; height isn't, and both computed values are at least 1.
std::optional<std::pair<double, double>> text_auto_size(const Node& node) {
    const TextData* t = node.as<TextData>();
    if (!t || t->path) return std::nullopt;
    if (t->auto_resize == AutoResize::widthAndHeight) {
        auto l = text_layout(*t, std::nullopt, std::nullopt);
        return std::pair{std::max(std::ceil(l->width), 1.0), std::max(l->height, 1.0)};
    }
    if (t->auto_resize == AutoResize::height) {
        auto l = text_layout(*t, node.width, std::nullopt);
        return std::pair{node.width, std::max(l->height, 1.0)};
    }
    return std::nullopt;
}

std::optional<Rect> text_ink_bounds(const TextLayout& layout) {
    std::optional<Rect> out;
    auto add = [&](const Rect& r) {
        if (!std::isfinite(r.x0) || !std::isfinite(r.y1)) return;
        out = out ? unite(*out, r) : r;
    };
    for (const auto& line : layout.lines) {
        if (line.glyph_end < line.glyph_start || line.glyph_end > layout.glyphs.size()) continue;
        for (std::uint64_t i = line.glyph_start; i < line.glyph_end; ++i) {
            const auto& g = layout.glyphs[i];
            // Half the font size pads each side as an estimate, without glyph outlines: x 10,
            // advance 8 and size 16 span 2 to 26.
            double h = std::abs(g.size) * 0.5;
            double xa = std::min(g.x, g.x + g.advance) - h, xb = std::max(g.x, g.x + g.advance) + h;
            double ya = line.top - h, yb = line.top + line.height + h;
            // All four corners are transformed, since a rotation can make any of them the extreme.
            Point corners[4] = {{xa, ya}, {xb, ya}, {xb, yb}, {xa, yb}};
            Point p0 = g.transform.apply(corners[0]);
            Rect box{p0.x, p0.y, p0.x, p0.y};
            for (int k = 1; k < 4; ++k) {
                Point p = g.transform.apply(corners[k]);
                box = unite(box, Rect{p.x, p.y, p.x, p.y});
            }
            add(box);
        }
    }
    for (const auto& d : layout.decorations) add(Rect{d.x0, d.y0, d.x1, d.y1});
    return out;
}

}  // namespace zelto
