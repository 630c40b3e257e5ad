// SVG paths into layers: a recognised rectangle, ellipse or line where the transform allows it, else a
// vector; solid and gradient paints in the layer's box; strokes with the dash offset folded in.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "svg_import_context.hpp"
#include "svg_parse_tree.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/paint_shader.hpp"

namespace zelto {

namespace {

struct Usable {
    double sx = 0, sy = 0;
    bool ok = false;
};

Usable usable(const Affine& m) {
    Usable u;
    u.sx = std::hypot(m.a(), m.b());
    u.sy = std::hypot(m.c(), m.d());
    u.ok = u.sx > 1e-9 && u.sy > 1e-9 && std::abs(m.a() * m.c() + m.b() * m.d()) <= 1e-6 * u.sx * u.sy;
    return u;
}

Affine box_transform(const Affine& m, const Usable& u, Point origin) {
    const Point o = m.apply(origin);
    return Affine{{m.a() / u.sx, m.b() / u.sx, m.c() / u.sy, m.d() / u.sy, o.x, o.y}};
}

// SVG fills an open subpath as if it were closed, but strokes only what is drawn. A region loop is filled
// closed, so each open run of segments becomes a loop of its own and gains no closing segment to stroke.
void fill_open_subpaths(VectorNetwork& net) {
    std::vector<bool> in_loop(net.segments.size(), false);
    for (const Region& r : net.regions)
        for (const auto& loop : r.loops)
            for (const std::uint64_t i : loop)
                if (i < in_loop.size()) in_loop[i] = true;
    std::vector<std::vector<std::uint64_t>> open;
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        if (in_loop[i]) continue;
        // Segments of one subpath come in order, each starting where the one before ended.
        const bool continues = !open.empty() && open.back().back() + 1 == i && net.segments[open.back().back()].b == net.segments[i].a;
        if (!continues) open.emplace_back();
        open.back().push_back(i);
    }
    if (open.empty()) return;
    if (net.regions.empty()) net.regions.push_back(Region{});
    for (auto& loop : open) net.regions.front().loops.push_back(std::move(loop));
}

std::vector<ColorStop> gradient_stops(const std::vector<SvgStop>& stops) {
    std::vector<ColorStop> out;
    for (const SvgStop& s : stops)
        out.push_back({s.offset, Color{s.color.r / 255.0f, s.color.g / 255.0f, s.color.b / 255.0f,
                                       std::isfinite(s.opacity) ? std::clamp(s.opacity, 0.0f, 1.0f) : 1.0f}});
    return out;
}

bool finite_point(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The stops repeated over the periods lo..hi as the spread says (every other one reversed when reflected),
// each at the position `place` gives its place along the periods (the period's start plus its offset).
template <class Place>
std::vector<ColorStop> svg_repeated_stops(const std::vector<ColorStop>& stops, SvgSpread spread, double lo, double hi,
                                          Place place) {
    std::vector<ColorStop> out;
    for (double k = lo; k < hi; ++k) {
        const bool reverse = spread == SvgSpread::reflect && std::fmod(std::abs(k), 2) == 1;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            ColorStop s = reverse ? stops[stops.size() - 1 - i] : stops[i];
            const double off = reverse ? 1 - s.position : s.position;
            s.position = static_cast<float>(place(k + off));
            out.push_back(s);
        }
    }
    return out;
}

// The colour at `at` between two stops a and b (b past it), as a stop there.
ColorStop svg_stop_between(const ColorStop& a, const ColorStop& b, float at) {
    const float t = b.position > a.position ? (at - a.position) / (b.position - a.position) : 1.0f;
    const auto mix = [&](float x, float y) { return x + (y - x) * t; };
    return {at, Color{mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)}};
}

// `inner` is a radial gradient's focal radius as a share of its radius, `focal` its focal point's offset
// from the centre in radii. The stops run from the focal circle; spread inwards, they reach the point
// where its circles shrink to nothing, which becomes the model's focal point.
std::optional<Gradient> make_gradient(bool radial, Point e, Point f, Point g, const std::vector<SvgStop>& svg_stops,
                                      SvgSpread spread, double w, double h, double inner = 0, Point focal = {}) {
    if (!finite_point(e) || !finite_point(f) || !finite_point(g) || svg_stops.empty()) return std::nullopt;
    const std::vector<ColorStop> stops = gradient_stops(svg_stops);
    const Point u{f.x - e.x, f.y - e.y}, v{g.x - e.x, g.y - e.y};
    double m = 0, l = 1;
    // The model's focal point: where the circles shrink to nothing, in radii from the centre (the
    // end circle's centre moves with the periods, this offset in its own radii does not).
    const Point start{focal.x / (1 - inner), focal.y / (1 - inner)};
    const double det = u.x * v.y - u.y * v.x;
    if (spread != SvgSpread::pad && std::abs(det) >= 1e-12) {
        double lo = HUGE_VAL, hi = -HUGE_VAL, far = 0;
        for (const Point c : {Point{0, 0}, Point{w, 0}, Point{0, h}, Point{w, h}}) {
            const double dx = c.x - e.x, dy = c.y - e.y;
            const double cu = (dx * v.y - dy * v.x) / det, cv = (u.x * dy - u.y * dx) / det;
            lo = std::min(lo, cu);
            hi = std::max(hi, cu);
            // The corner's place in a radial gradient, 0 on the focal circle and 1 on the end circle.
            if (const auto t = radial ? render_radial_gradient_t({cu, cv}, start) : std::nullopt)
                far = std::max(far, (*t - inner) / (1 - inner));
        }
        if (radial) {
            // Inside the focal circle the periods run inwards too, down to where its circles vanish.
            m = -std::ceil(inner / (1 - inner));
            l = std::max(std::ceil(far), 1.0);
        } else {
            m = std::min(std::floor(lo), 0.0);
            l = std::max(std::ceil(hi), 1.0);
        }
        if (!(l - m <= 32) || !std::isfinite(l - m)) m = 0, l = 1;
    }
    Gradient out;
    out.kind = radial ? GradientKind::radial : GradientKind::linear;
    const double periods = l - m;
    // A radial gradient's model radius reaches the last period's end; its stops sit at their distance
    // from the centre, from the focal circle's edge outwards.
    const double reach = inner + l * (1 - inner);
    out.stops = svg_repeated_stops(stops, spread, m, l, [&](double along) {
        return radial ? (inner + along * (1 - inner)) / reach : (along - m) / periods;
    });
    // Periods running inwards past the centre are cut there, the colour at the centre kept.
    if (const auto first = std::ranges::find_if(out.stops, [](const ColorStop& s) { return s.position >= 0; });
        first != out.stops.begin() && first != out.stops.end()) {
        const ColorStop centre = svg_stop_between(*(first - 1), *first, 0);
        out.stops.erase(out.stops.begin(), first);
        out.stops.insert(out.stops.begin(), centre);
    }
    const double bw = std::max(w, 1e-6), bh = std::max(h, 1e-6);
    const auto unit = [&](Point p) { return Point{p.x / bw, p.y / bh}; };
    if (radial) {
        // The last period's end circle: its centre l - 1 focal offsets beyond the centre, away from the focal point.
        const Point c{e.x + (1 - l) * (focal.x * u.x + focal.y * v.x), e.y + (1 - l) * (focal.x * u.y + focal.y * v.y)};
        out.from = unit(c);
        out.to = unit({c.x + reach * u.x, c.y + reach * u.y});
        out.width = unit({c.x + reach * v.x, c.y + reach * v.y});
        out.focal = start;
    } else {
        const Point from{e.x + m * u.x, e.y + m * u.y};
        out.from = unit(from);
        out.to = unit({e.x + l * u.x, e.y + l * u.y});
        out.width = unit({from.x + v.x, from.y + v.y});
    }
    return out;
}

// A focal circle as large as the end circle or larger, beside it: the circles from it shrink (or keep
// their size) past the end circle. In the end circle's unit space circle k (0 the focal circle, 1 the
// end circle) has its centre at focal (1 - k) and the radius inner + k (1 - inner). The model holds two
// circles of that family, its focal circle at the first period's start and its unit circle at the last
// period's end, with the stops repeated between them.
std::optional<Gradient> cone_gradient(Point e, Point f, Point g, const std::vector<SvgStop>& svg_stops, SvgSpread spread,
                                      double w, double h, Point focal, double inner) {
    if (!finite_point(e) || !finite_point(f) || !finite_point(g) || svg_stops.empty() || !std::isfinite(inner)) return std::nullopt;
    const std::vector<ColorStop> stops = gradient_stops(svg_stops);
    const Point u{f.x - e.x, f.y - e.y}, v{g.x - e.x, g.y - e.y};
    const auto centre = [&](double k) { return Point{focal.x * (1 - k), focal.y * (1 - k)}; };
    const auto radius = [&](double k) { return inner + k * (1 - inner); };
    const auto place = [&](Point p) { return Point{e.x + p.x * u.x + p.y * v.x, e.y + p.x * u.y + p.y * v.y}; };
    // Where the cone narrows to a point, when it does.
    const double apex = inner > 1 ? inner / (inner - 1) : HUGE_VAL;
    double lo = 0, hi = 1;
    const double det = u.x * v.y - u.y * v.x;
    if (spread != SvgSpread::pad && std::abs(det) >= 1e-12) {
        // The circles' places over the box: at its edges and at the cone's point when that lies inside it.
        double least = HUGE_VAL, most = -HUGE_VAL;
        const auto reach = [&](Point b) {
            const double dx = b.x - e.x, dy = b.y - e.y;
            if (const auto k = render_radial_gradient_t({(dx * v.y - dy * v.x) / det, (u.x * dy - u.y * dx) / det}, focal, inner)) {
                least = std::min(least, *k);
                most = std::max(most, *k);
            }
        };
        constexpr int kSteps = 256;
        for (int i = 0; i <= kSteps; ++i) {
            const double s = double(i) / kSteps;
            for (const Point b : {Point{s * w, 0}, Point{s * w, h}, Point{0, s * h}, Point{w, s * h}}) reach(b);
        }
        if (std::isfinite(apex))
            if (const Point a = place(centre(apex)); a.x >= 0 && a.y >= 0 && a.x <= w && a.y <= h) most = std::max(most, apex);
        if (least <= most) {
            lo = std::min(std::floor(least), 0.0);
            hi = std::max(std::ceil(most), 1.0);
        }
        if (!(hi - lo <= 32)) lo = 0, hi = 1;
    }
    // The unit circle needs a radius: near the point, the last circle held is a 64th of the end circle.
    const double top = std::isfinite(apex) ? std::min(hi, apex - (apex - 1) / 64) : hi;
    Gradient out;
    out.kind = GradientKind::radial;
    out.stops = svg_repeated_stops(stops, spread, lo, hi, [&](double along) { return (along - lo) / (top - lo); });
    // Periods past the unit circle are cut there, the colour there kept.
    if (const auto past = std::ranges::find_if(out.stops, [](const ColorStop& s) { return s.position > 1; });
        past != out.stops.begin() && past != out.stops.end()) {
        const ColorStop end = svg_stop_between(*(past - 1), *past, 1);
        out.stops.erase(past, out.stops.end());
        out.stops.push_back(end);
    }
    const double bw = std::max(w, 1e-6), bh = std::max(h, 1e-6);
    const auto unit = [&](Point p) { return Point{p.x / bw, p.y / bh}; };
    const Point c = centre(top), start = centre(lo);
    const double rt = radius(top);
    const Point at = place(c);
    out.from = unit(at);
    out.to = unit({at.x + rt * u.x, at.y + rt * u.y});
    out.width = unit({at.x + rt * v.x, at.y + rt * v.y});
    out.focal = {(start.x - c.x) / rt, (start.y - c.y) / rt};
    out.focal_radius = radius(lo) / rt;
    return out;
}

}  // namespace

std::optional<Paint> svg_convert_paint(SvgImportContext& ctx, const SvgPaint& paint, float opacity, const Affine& s,
                                       double w, double h) {
    Paint out;
    out.opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
    if (const auto* c = std::get_if<SvgRgb>(&paint)) {
        out.kind = SolidPaint{Color{c->r / 255.0f, c->g / 255.0f, c->b / 255.0f, 1}};
        return out;
    }
    if (const auto* lin = std::get_if<std::shared_ptr<const SvgLinearGradient>>(&paint)) {
        const SvgLinearGradient& g = **lin;
        const Affine m = s * svg_to_f64(g.transform);
        const double x1 = g.x1, y1 = g.y1, x2 = g.x2, y2 = g.y2;
        auto grad = make_gradient(false, m.apply({x1, y1}), m.apply({x2, y2}), m.apply({x1 - (y2 - y1), y1 + (x2 - x1)}),
                                  g.stops, g.spread, w, h);
        if (!grad) return std::nullopt;
        out.kind = std::move(*grad);
        return out;
    }
    if (const auto* rad = std::get_if<std::shared_ptr<const SvgRadialGradient>>(&paint)) {
        const SvgRadialGradient& g = **rad;
        const Affine m = s * svg_to_f64(g.transform);
        const double cx = g.cx, cy = g.cy, r = g.r;
        const Point focal = r > 0 ? Point{(g.fx - cx) / r, (g.fy - cy) / r} : Point{};
        // A focal circle as large as the end circle or larger, not holding it, makes a cone that
        // narrows past the end circle: the model holds the focal circle as it is.
        if (r > 0 && g.fr >= r && finite_point(focal)) {
            auto cone = cone_gradient(m.apply({cx, cy}), m.apply({cx + r, cy}), m.apply({cx, cy + r}), g.stops, g.spread, w,
                                      h, focal, g.fr / r);
            if (!cone) return std::nullopt;
            out.kind = std::move(*cone);
            return out;
        }
        const double inner = r > 0 ? std::clamp(static_cast<double>(g.fr) / r, 0.0, 0.999) : 0.0;
        auto grad = make_gradient(true, m.apply({cx, cy}), m.apply({cx + r, cy}), m.apply({cx, cy + r}), g.stops,
                                  g.spread, w, h, inner, finite_point(focal) ? focal : Point{});
        if (!grad) return std::nullopt;
        out.kind = std::move(*grad);
        return out;
    }
    if (const auto* pattern = std::get_if<std::shared_ptr<const SvgPattern>>(&paint))
        return svg_pattern_paint(ctx, **pattern, opacity, s, w, h);
    return std::nullopt;
}

namespace {

Point sample(const PathSeg& seg, double t) { return seg.eval(t); }

}  // namespace

void svg_import_flood(SvgImportContext& ctx, const Color& colour, const std::array<float, 4>& box, NodeId parent,
                      const Affine& m) {
    const double x0 = box[0], y0 = box[1], w = double(box[2]) - box[0], h = double(box[3]) - box[1];
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
    const Usable u = usable(m);
    Affine transform = m * Affine::translate(x0, y0);
    double lw = w, lh = h;
    if (u.ok) {
        transform = box_transform(m, u, {x0, y0});
        lw *= u.sx;
        lh *= u.sy;
    }
    if (!std::isfinite(lw) || !std::isfinite(lh) || !svg_affine_finite(transform)) return;
    auto id = doc_alloc_node_id(ctx.document);
    if (!id) return;
    Node record = doc_node_new(*id, RectangleKind{}, "Flood", lw, lh);
    record.transform = transform;
    Paint fill = doc_solid_paint(Color{colour.r, colour.g, colour.b, 1});
    fill.opacity = colour.a;
    record.set_fills({std::move(fill)});
    svg_add_layer(ctx, std::move(record), parent);
}

BezPath svg_path_from_parser(const std::vector<SvgPathEl>& data) { return svg_path_to_bez(data, Affine::identity()); }

std::optional<ShapeMatch> svg_recognise_shape(const BezPath& p, bool closing) {
    const auto& els = p.elements();
    if (els.size() > 40 || els.empty()) return std::nullopt;
    for (std::size_t i = 1; i < els.size(); ++i)
        if (els[i].kind == PathElKind::MoveTo) return std::nullopt;
    if (els.size() == 2 && els[0].kind == PathElKind::MoveTo && els[1].kind == PathElKind::LineTo) {
        const Point a = els[0].p[0], b = els[1].p[0];
        if (std::hypot(b.x - a.x, b.y - a.y) > 1e-9) return ShapeMatch{ShapeMatch::Kind::line, 0, {}, a, b};
        return std::nullopt;
    }
    const auto box = path_bbox(p);
    if (!box) return std::nullopt;
    const double w = box->width(), h = box->height();
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 1e-6) || !(h > 1e-6)) return std::nullopt;
    const double tol = 0.002 * std::max(w, h);
    const Point first = els[0].p[0];
    Point last = first;
    for (const PathEl& e : els)
        if (auto end = e.end_point()) last = *end;
    const bool closed = els.back().kind == PathElKind::ClosePath ||
                        (closing && std::hypot(last.x - first.x, last.y - first.y) <= 0.001 * tol);
    if (!closed) return std::nullopt;
    std::vector<Point> samples;
    for_each_closed_segment(p, [&](const PathSeg& seg) {
        for (int i = 0; i < 8; ++i) samples.push_back(sample(seg, i / 8.0));
    });
    BezPath closed_path = p;
    if (els.back().kind != PathElKind::ClosePath) closed_path.close_path();
    const double length = path_arclen(closed_path, 1e-4);
    const Point c = box->center();
    const double rx = w / 2, ry = h / 2;
    bool ellipse = true;
    for (const Point s : samples) {
        const double d = std::hypot((s.x - c.x) / rx, (s.y - c.y) / ry);
        if (std::abs(d - 1) * std::min(rx, ry) > tol) {
            ellipse = false;
            break;
        }
    }
    if (ellipse) {
        const double q = std::pow((rx - ry) / (rx + ry), 2);
        const double e = std::numbers::pi * (rx + ry) * (1 + 3 * q / (10 + std::sqrt(4 - 3 * q)));
        if (std::abs(length - e) <= 0.005 * std::max(e, 1e-9)) return ShapeMatch{ShapeMatch::Kind::ellipse, 0, *box, {}, {}};
    }
    const double area = std::abs(path_signed_area(p));
    double r = std::sqrt(std::max(0.0, (w * h - area) / (4 - std::numbers::pi)));
    const double r0 = r;
    double best = HUGE_VAL;
    for (const PathEl& e : els) {
        const auto end = e.end_point();
        if (!end) continue;
        for (const double d : {end->x - box->x0, box->x1 - end->x, end->y - box->y0, box->y1 - end->y}) {
            const double off = std::abs(d - r0);
            if (off <= 0.05 * r0 && off < best) {
                best = off;
                r = d;
            }
        }
    }
    r = std::min(r, std::min(w, h) / 2);
    if (r < tol) r = 0;
    else r = std::round(r * 1e6) / 1e6;
    for (const Point s : samples) {
        const double qx = std::abs(s.x - c.x) - (w / 2 - r), qy = std::abs(s.y - c.y) - (h / 2 - r);
        const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
        if (std::abs(d) > tol) return std::nullopt;
    }
    const double rr = 2 * (w + h) + (2 * std::numbers::pi - 8) * r;
    if (std::abs(length - rr) > 0.005 * std::max(rr, 1e-9)) return std::nullopt;
    return ShapeMatch{ShapeMatch::Kind::rectangle, r, *box, {}, {}};
}

std::vector<double> svg_fold_dash_offset(std::vector<double> dashes, double offset, bool butt) {
    if (dashes.size() % 2 != 0 || !std::isfinite(offset)) return dashes;
    double total = 0;
    for (const double d : dashes) {
        if (d < 0) return dashes;
        total += d;
    }
    if (!(total > 0)) return dashes;
    double f = std::fmod(offset, total);
    if (f < 0) f += total;
    if (f < 1e-9) return dashes;
    std::size_t k = 0;
    while (k < dashes.size() && !(dashes[k] > f)) f -= dashes[k++];
    if (k == dashes.size()) return dashes;
    std::vector<double> out;
    if (k % 2 == 1) {
        if (!butt) return dashes;
        out.push_back(0);
    }
    out.push_back(dashes[k] - f);
    for (std::size_t i = k + 1; i < dashes.size(); ++i) out.push_back(dashes[i]);
    for (std::size_t i = 0; i < k; ++i) out.push_back(dashes[i]);
    out.push_back(f);
    if (out.size() % 2 == 1) out.push_back(0);
    return out;
}

StrokeProps svg_stroke_props(const SvgStroke& st, double scale) {
    StrokeProps props;
    props.weight = st.width * scale;
    props.align = StrokeAlignment::Center;
    const CapStyle cap = st.cap == SvgLineCap::round ? CapStyle::Round : st.cap == SvgLineCap::square ? CapStyle::Square : CapStyle::None;
    props.cap_start = props.cap_end = cap;
    props.join = st.join == SvgLineJoin::round ? LineJoin::Round : st.join == SvgLineJoin::bevel ? LineJoin::Bevel : LineJoin::Miter;
    props.miter_limit = st.miter_limit;
    if (st.dashes) {
        std::vector<double> dashes;
        for (const float d : *st.dashes) dashes.push_back(d * scale);
        props.dashes = svg_fold_dash_offset(std::move(dashes), st.dash_offset * scale, cap == CapStyle::None);
    }
    if (!std::isfinite(props.weight) ||
        !std::all_of(props.dashes.begin(), props.dashes.end(), [](double d) { return std::isfinite(d); }))
        props = StrokeProps{};
    return props;
}

namespace {

// The stroke of `p` (mapped by `m` into the frame) as a filled vector painted with the stroke's paint.
std::optional<Node> pattern_stroke_outline(SvgImportContext& ctx, const SvgPath& path, const BezPath& p, const Affine& m,
                                           const StrokeProps& props) {
    BezPath mapped;
    for (PathEl e : p) {
        for (int i = 0; i < e.point_count(); ++i) e.p[static_cast<std::size_t>(i)] = m.apply(e.p[static_cast<std::size_t>(i)]);
        mapped.push(e);
    }
    BezPath shape = path_stroke_to_outline(mapped, props.weight, props);
    const auto box = path_bbox(shape);
    if (!box || !(box->width() > 1e-9) || !(box->height() > 1e-9) || !std::isfinite(box->width()) ||
        !std::isfinite(box->height()))
        return std::nullopt;
    for (PathEl& e : shape.elements_mut())
        for (int i = 0; i < e.point_count(); ++i) {
            auto& pt = e.p[static_cast<std::size_t>(i)];
            pt = {pt.x - box->x0, pt.y - box->y0};
        }
    auto id = doc_alloc_node_id(ctx.document);
    if (!id) return std::nullopt;
    VectorNetwork net = doc_network_from_path(shape);
    for (Region& r : net.regions) r.winding = WindingRule::nonZero;
    Node record = doc_node_new(*id, KindBox<VectorKind>(VectorKind{std::move(net)}), svg_layer_name(path.id, "Vector"),
                               box->width(), box->height());
    record.transform = Affine::translate(box->x0, box->y0);
    const Affine s = Affine::translate(-box->x0, -box->y0) * m;
    auto paint = svg_convert_paint(ctx, path.stroke->paint, path.stroke->opacity, s, box->width(), box->height());
    if (!paint) return std::nullopt;
    record.set_fills({std::move(*paint)});
    record.set_strokes({});
    return record;
}

}  // namespace

void svg_import_path(SvgImportContext& ctx, const SvgPath& path, NodeId parent, const Affine& t) {
    if (!path.visible) return;
    const Affine m = t * svg_to_f64(path.abs_transform);
    if (!svg_affine_finite(m)) return;
    const BezPath p = svg_path_from_parser(path.data);
    const auto match = svg_recognise_shape(p, !path.stroke);
    const Usable u = usable(m);
    auto id = doc_alloc_node_id(ctx.document);
    if (!id) return;
    std::optional<Node> record;
    bool vector_without_regions = false;
    bool is_line = false;
    double line_along = 1, line_across = 1;  // how a line's transform stretches its length and its width
    if (match && match->kind != ShapeMatch::Kind::line && u.ok &&
        (match->kind == ShapeMatch::Kind::ellipse || match->radius <= 0 ||
         std::abs(u.sx - u.sy) <= 1e-6 * std::max(u.sx, u.sy))) {
        const Rect& b = match->box;
        const bool rect = match->kind == ShapeMatch::Kind::rectangle;
        const double w = b.width() * u.sx, h = b.height() * u.sy;
        record = rect ? doc_node_new(*id, RectangleKind{}, svg_layer_name(path.id, "Rectangle"), w, h)
                      : doc_node_new(*id, EllipseKind{}, svg_layer_name(path.id, "Ellipse"), w, h);
        record->transform = box_transform(m, u, {b.x0, b.y0});
        if (rect) {
            const double r = match->radius * u.sx;
            record->set_corners(Corners{r, r, r, r, record->corners().smoothing});
        }
    } else if (match && match->kind == ShapeMatch::Kind::line) {
        const Point q0 = m.apply(match->start), q1 = m.apply(match->end);
        const double len = std::hypot(q1.x - q0.x, q1.y - q0.y);
        if (std::isfinite(len) && len > 1e-9) {
            record = doc_node_new(*id, LineKind{}, svg_layer_name(path.id, "Line"), len, 0);
            const double a = std::atan2(q1.y - q0.y, q1.x - q0.x);
            record->transform = Affine{{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), q0.x, q0.y}};
            is_line = true;
            // A transform that stretches or skews narrows or widens the stroke across the line by the
            // area it keeps over the length it gives: the stroke's band maps to one of that width.
            const double user_len = std::hypot(match->end.x - match->start.x, match->end.y - match->start.y);
            if (user_len > 0) {
                line_along = len / user_len;
                line_across = std::abs(m.determinant()) / line_along;
            }
        }
    }
    if (!record) {
        BezPath mapped;
        for (PathEl e : p) {
            for (int i = 0; i < e.point_count(); ++i) e.p[static_cast<std::size_t>(i)] = m.apply(e.p[static_cast<std::size_t>(i)]);
            mapped.push(e);
        }
        const auto box = path_bbox(mapped);
        if (!box || !std::isfinite(box->x0) || !std::isfinite(box->y0) || !std::isfinite(box->x1) || !std::isfinite(box->y1))
            return;
        for (PathEl& e : mapped.elements_mut())
            for (int i = 0; i < e.point_count(); ++i) {
                auto& pt = e.p[static_cast<std::size_t>(i)];
                pt = {pt.x - box->x0, pt.y - box->y0};
            }
        VectorNetwork net = doc_network_from_path(mapped);
        if (path.fill) {
            fill_open_subpaths(net);
            for (Region& r : net.regions) r.winding = path.fill->rule == SvgFillRule::evenodd ? WindingRule::evenOdd : WindingRule::nonZero;
        } else {
            net.regions.clear();
            vector_without_regions = true;
        }
        record = doc_node_new(*id, KindBox<VectorKind>(VectorKind{std::move(net)}), svg_layer_name(path.id, "Vector"),
                              box->width(), box->height());
        record->transform = Affine::translate(box->x0, box->y0);
    }
    const auto inv = record->transform.inverse();
    if (!inv) return;
    const Affine s = *inv * m;
    const double w = record->width, h = record->height;
    std::vector<Paint> fills;
    if (path.fill)
        if (auto paint = svg_convert_paint(ctx, path.fill->paint, path.fill->opacity, s, w, h)) fills.push_back(std::move(*paint));
    record->set_fills(std::move(fills));
    if (path.stroke) {
        const SvgStroke& st = *path.stroke;
        std::vector<Paint> strokes;
        if (auto paint = svg_convert_paint(ctx, st.paint, st.opacity, s, w, h)) strokes.push_back(std::move(*paint));
        record->set_strokes(std::move(strokes));
        double scale = st.non_scaling ? 1.0 : is_line ? line_along : std::sqrt(std::abs(m.determinant()));
        if (!std::isfinite(scale)) scale = 1;
        StrokeProps props = svg_stroke_props(st, scale);
        if (is_line && !st.non_scaling && std::isfinite(st.width * line_across)) props.weight = st.width * line_across;
        if (path.stroke_first && !record->fills().empty() && !is_line && !vector_without_regions) {
            props.align = StrokeAlignment::Outside;
            props.weight /= 2;
        }
        record->set_stroke(std::move(props));
    }
    // SVG draws an unstroked line as nothing: the stroke a new line layer comes with is not wanted.
    if (!path.stroke && is_line) record->set_strokes({});
    if (!std::isfinite(record->width) || !std::isfinite(record->height) || !svg_affine_finite(record->transform)) return;
    // A pattern fills the layer's box, which a straight line has none of: its stroke comes as the
    // stroke's outline, a layer of its own filled with the pattern over the outline's box.
    std::optional<Node> outline;
    if (path.stroke && std::holds_alternative<std::shared_ptr<const SvgPattern>>(path.stroke->paint) &&
        (!(record->width > 1e-6) || !(record->height > 1e-6)))
        outline = pattern_stroke_outline(ctx, path, p, m, record->stroke());
    if (outline) record->set_strokes({});
    if (!outline || !record->fills().empty()) (void)svg_add_layer(ctx, std::move(*record), parent);
    if (outline) (void)svg_add_layer(ctx, std::move(*outline), parent);
}

std::string svg_store_image(Document& doc, const std::shared_ptr<const std::vector<std::uint8_t>>& bytes,
                            std::uint32_t width, std::uint32_t height) {
    std::uint64_t h1 = 0xCBF29CE484222325ull, h2 = 0x84222325CBF29CE4ull;
    std::uint64_t i = 0;
    for (const std::uint8_t b : *bytes) {
        h1 = (h1 ^ b) * 0x100000001B3ull;
        h2 = (h2 ^ (b + i)) * 0x100000001B3ull;
        ++i;
    }
    std::string key = fmt::format("{:016x}{:016x}", h1, h2);
    // Never replaced: a layer imported earlier keeps the entry it drew with.
    if (!doc.image_index.get().contains(key)) doc.image_index.mut()[key] = ImageEntry{bytes, std::max(width, 1u), std::max(height, 1u)};
    return key;
}

namespace {

// The model's images are drawn smoothly: one with hard pixel edges that is drawn larger than its pixels
// comes as a copy enlarged by a whole factor, each pixel a square of the factor's side, at most 2048
// pixels on a side.
constexpr double kMaxEnlargedSide = 2048;
constexpr double kMaxEnlargedPixels = 64.0 * 2048 * 2048;

std::uint32_t svg_enlarge_factor(std::uint32_t iw, std::uint32_t ih, double w, double h) {
    const double by_draw = std::floor(std::min(w / iw, h / ih));
    const double by_size = std::floor(kMaxEnlargedSide / std::max(iw, ih));
    const double f = std::min(by_draw, by_size);
    return std::isfinite(f) && f >= 2 ? static_cast<std::uint32_t>(f) : 1u;
}

std::shared_ptr<const std::vector<std::uint8_t>> svg_enlarged_image(SvgImportContext& ctx,
                                                                    const std::shared_ptr<const std::vector<std::uint8_t>>& data,
                                                                    std::uint32_t factor) {
    auto& shared = *ctx.shared;
    const auto key = std::pair<const void*, std::uint32_t>{data.get(), factor};
    if (auto it = shared.enlarged.find(key); it != shared.enlarged.end()) return it->second;
    std::shared_ptr<const std::vector<std::uint8_t>> out;
    if (auto decoded = render_decode_image(*data, ColorProfile::srgb)) {
        const Pixmap& src = decoded->pixmap;
        const double pixels = double(src.width) * factor * double(src.height) * factor;
        if (shared.enlarged_pixels + pixels <= kMaxEnlargedPixels) {
            shared.enlarged_pixels += pixels;
            if (auto big = Pixmap::create(src.width * factor, src.height * factor)) {
                for (std::uint32_t y = 0; y < big->height; ++y)
                    for (std::uint32_t x = 0; x < big->width; ++x) {
                        const std::uint8_t* from = src.pixel(x / factor, y / factor);
                        std::copy(from, from + 4, big->pixel(x, y));
                    }
                if (auto png = render_encode_png(*big)) out = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
            }
        }
    }
    shared.enlarged.emplace(key, out);
    return out;
}

}  // namespace

void svg_import_image(SvgImportContext& ctx, const SvgImage& image, std::string_view name_id, NodeId parent,
                      const Affine& t, std::size_t depth) {
    if (!image.visible) return;
    const Affine m = t * svg_to_f64(image.abs_transform);
    if (!svg_affine_finite(m)) return;
    if (image.tree) {
        if (auto g = svg_add_group(ctx, parent, svg_layer_name(name_id, "Image"), name_id.empty())) {
            svg_walk_group(ctx, image.tree->root, *g, m, depth + 1);
            svg_finish_group(ctx, *g);
        }
        return;
    }
    if (!image.data) return;
    const auto px = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(std::round(static_cast<double>(v)), 1.0, 4294967295.0));
    };
    const std::uint32_t iw = px(image.width), ih = px(image.height);
    auto id = doc_alloc_node_id(ctx.document);
    if (!id) return;
    const Usable u = usable(m);
    double w = image.width, h = image.height;
    Affine transform = m;
    if (u.ok) {
        transform = box_transform(m, u, {0, 0});
        w *= u.sx;
        h *= u.sy;
    }
    if (!std::isfinite(w) || !std::isfinite(h) || !svg_affine_finite(transform)) return;
    Node record = doc_node_new(*id, RectangleKind{}, svg_layer_name(name_id, "Image"), w, h);
    record.transform = transform;
    ImagePaint paint;
    const auto factor = image.pixelated ? svg_enlarge_factor(iw, ih, w, h) : 1u;
    const auto enlarged = factor > 1 ? svg_enlarged_image(ctx, image.data, factor) : nullptr;
    paint.image = enlarged ? svg_store_image(ctx.document, enlarged, iw * factor, ih * factor)
                           : svg_store_image(ctx.document, image.data, iw, ih);
    // The pixels keep their own size in the table; a box of another shape stretches them with a crop.
    const double drawn = w / h, pixels = static_cast<double>(iw) / ih;
    if (std::abs(drawn - pixels) > 1e-6 * std::max(drawn, pixels)) {
        paint.scale_mode = ScaleMode::crop;
        paint.crop = Affine::identity();
    }
    Paint p;
    p.kind = std::move(paint);
    record.set_fills({std::move(p)});
    (void)svg_add_layer(ctx, std::move(record), parent);
}

}  // namespace zelto
