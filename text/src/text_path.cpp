/*
 * Places glyphs along an SVG path. text_path_geometry flattens the path once and stores its first
 * polyline with the start offset; text_path_glyph_transform then turns a glyph's x into a distance
 * along it.
 */
#include <cmath>

#include "zelto/curves/polyline.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/text/text_geometry.hpp"

namespace zelto {

std::optional<TextPathGeometry> text_path_geometry(const TextPath& path, double anchor_shift, double baseline) {
    auto parsed = parse_svg_path(path.d);
    BezPath bez = parsed ? std::move(*parsed) : BezPath{};
    auto polylines = geom_path_to_polylines(bez);
    if (!polylines || polylines->empty()) return std::nullopt;
    Polyline& pl = polylines->front();
    TextPathGeometry g;
    // Ends that meet within 1e-6 also count as closed, which enables wrapping below.
    g.closed = pl.closed || (!pl.points.empty() && distance(pl.points.front(), pl.points.back()) < 1e-6);
    double total = pl.lengths.empty() ? 0 : pl.lengths.back();
    double start = std::isfinite(path.start) ? std::clamp(path.start, 0.0, 1.0) : 0.0;
    g.points = std::move(pl.points);
    g.lengths = std::move(pl.lengths);
    g.offset = start * total - anchor_shift;
    g.baseline = baseline;
    g.flip = path.flip;
    return g;
}

std::optional<Affine> text_path_glyph_transform(const TextPathGeometry& geo, double x, double /*y*/) {
    if (geo.lengths.empty()) return std::nullopt;
    double s = geo.offset + x;
    if (!std::isfinite(s)) return std::nullopt;
    double total = geo.lengths.back();
    if (total <= 1e-9) return std::nullopt;
    if (geo.closed) {
        // On a closed path of length 100, -10 wraps to 90; on an open one the glyph gets no
        // transform.
        s = std::fmod(s, total);
        if (s < 0) s += std::abs(total);
    }
    if (s < 0 || s > total) return std::nullopt;
    double t = geo.flip ? 1 - s / total : s / total;
    Polyline pl{geo.points, geo.lengths, geo.closed};
    auto sample = geom_polyline_point_at(pl, t);
    if (!sample) return std::nullopt;
    Point P = sample->point, N = sample->normal;
    // Turns the text's y axis onto the normal, or onto its opposite when flipped.
    double phi = geo.flip ? std::atan2(N.x, -N.y) : std::atan2(-N.x, N.y);
    double c = std::cos(phi), sn = std::sin(phi);
    double b = geo.baseline;
    // The translation makes the point (x, baseline) land exactly on P.
    return Affine{{c, sn, -sn, c, P.x - x * c + b * sn, P.y - x * sn - b * c}};
}

}  // namespace zelto
