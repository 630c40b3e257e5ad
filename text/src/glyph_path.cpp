/*
 * Turns a finished text layout into one vector path. Each placed glyph's cached outline is copied,
 * scaled and moved into layout space, while decorations are built directly as a rectangle, a row
 * of dots or a wave. Glyphs come first in the result, then decorations.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/text_geometry.hpp"

namespace zelto {

BezPath text_glyph_path(const PositionedGlyph& g) {
    if (!g.face) return {};
    SharedPath outline = text_face_glyph_outline(*g.face, g.glyph, g.coords);
    BezPath path = *outline;
    double s = g.size / g.face->units_per_em;
    // The right-hand matrix acts first: it scales font units to the text size and moves the origin
    // to the glyph's position, and then the glyph's own transform applies. Size 16 at 1000 units
    // per em scales by 0.016.
    Affine m = g.transform * Affine{{s, 0, 0, s, g.x, g.y}};
    path.apply_affine(m);
    return path;
}

BezPath text_decoration_path(const DecorationSpan& sp) {
    BezPath p;
    if (sp.look != 1 && sp.look != 2) {
        p.move_to({sp.x0, sp.y0});
        p.line_to({sp.x1, sp.y0});
        p.line_to({sp.x1, sp.y1});
        p.line_to({sp.x0, sp.y1});
        p.close_path();
        return p;
    }
    double t = std::max(sp.thickness, 0.01);
    if (!std::isfinite(t)) t = 0.01;
    double cy = (sp.y0 + sp.y1) / 2;
    if (sp.look == 1) {
        double r = t / 2;
        // Four cubic quarter arcs stay well within 0.05 of the circle for ordinary radii.
        constexpr double k = 0.5522847498307936;
        for (int i = 0; i < 20000; ++i) {
            // Dots of diameter t have centres 2t apart: for x from 0 to 10 and t = 2 they are 1, 5
            // and 9.
            double cx = sp.x0 + r + 2 * t * i;
            if (i > 0 && !(cx <= sp.x1 - r + 1e-9)) break;
            p.move_to({cx + r, cy});
            p.cubic_to({cx + r, cy + k * r}, {cx + k * r, cy + r}, {cx, cy + r});
            p.cubic_to({cx - k * r, cy + r}, {cx - r, cy + k * r}, {cx - r, cy});
            p.cubic_to({cx - r, cy - k * r}, {cx - k * r, cy - r}, {cx, cy - r});
            p.cubic_to({cx + k * r, cy - r}, {cx + r, cy - k * r}, {cx + r, cy});
            p.close_path();
        }
        return p;
    }
    double A = 0.75 * t + 0.5;
    // For t = 2 the amplitude is 2 and the wavelength 12; at eight samples a wave, a span of 24
    // gets 16 segments.
    double lambda = 6 * A;
    double W = sp.x1 - sp.x0;
    double nf = std::ceil(8 * W / lambda);
    std::size_t N = std::isfinite(nf) && nf > 0 ? static_cast<std::size_t>(std::min(nf, 20000.0)) : 0;
    if (N < 3) N = 2;
    auto xj = [&](std::size_t j) { return sp.x0 + static_cast<double>(j) * W / static_cast<double>(N); };
    auto sj = [&](std::size_t j) { return std::sin(2 * std::numbers::pi * (xj(j) - sp.x0) / lambda); };
    p.move_to({xj(0), cy + A * sj(0) - t / 2});
    for (std::size_t j = 1; j <= N; ++j) p.line_to({xj(j), cy + A * sj(j) - t / 2});
    // Returns along the lower edge; testing before the decrement lets the unsigned index reach 0.
    for (std::size_t j = N + 1; j-- > 0;) p.line_to({xj(j), cy + A * sj(j) + t / 2});
    p.close_path();
    return p;
}

BezPath text_outline(const TextLayout& layout) {
    BezPath out;
    for (const auto& g : layout.glyphs) out.append(text_glyph_path(g));
    for (const auto& d : layout.decorations) out.append(text_decoration_path(d));
    return out;
}

}  // namespace zelto
