#include "cairo_bridge.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "zelto/curves/flatten.hpp"

namespace zelto::cairo_bridge {

void set_source_rgba(cairo_t* cr, double r, double g, double b, double a) {
    Rgba c = cairo_rgba(r, g, b, a);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void add_color_stop(cairo_pattern_t* p, double offset, double r, double g, double b, double a) {
    Rgba c = cairo_rgba(r, g, b, a);
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

cairo_surface_t* wrap(Pixmap& p) {
    return cairo_image_surface_create_for_data(p.data.data(), CAIRO_FORMAT_ARGB32, int(p.width), int(p.height),
                                               int(p.stride()));
}

cairo_surface_t* wrap_const(const Pixmap& p) {
    // Cairo only reads a source surface.
    return wrap(const_cast<Pixmap&>(p));
}

namespace {

// The last few targets each thread drew on: making a context costs more than filling a small
// shape, a page draws thousands of shapes onto the same target, and a layer drawn in between
// (with its own canvas) must not cost the page's canvas.
struct LastCanvas {
    const std::uint8_t* data = nullptr;
    std::uint32_t width = 0, height = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::uint64_t used = 0;
    ~LastCanvas() { reset(); }
    void reset() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        cr = nullptr;
        surface = nullptr;
        data = nullptr;
    }
};
constexpr std::size_t kKeptCanvases = 4;
thread_local std::array<LastCanvas, kKeptCanvases> t_kept;
thread_local std::uint64_t t_tick = 0;

LastCanvas& kept_canvas(Pixmap& p) {
    // A buffer at the same address with the same size is the same memory layout, so the context
    // stays valid for whichever pixmap now owns it.
    LastCanvas* oldest = &t_kept[0];
    for (LastCanvas& c : t_kept) {
        if (c.cr && c.data == p.data.data() && c.width == p.width && c.height == p.height) {
            c.used = ++t_tick;
            return c;
        }
        if (c.used < oldest->used) oldest = &c;
    }
    LastCanvas& c = *oldest;
    c.reset();
    c.surface = wrap(p);
    c.cr = cairo_create(c.surface);
    c.data = p.data.data();
    c.width = p.width;
    c.height = p.height;
    c.used = ++t_tick;
    return c;
}

}  // namespace

Canvas::Canvas(Pixmap& p) {
    LastCanvas& kept = kept_canvas(p);
    surface_ = cairo_surface_reference(kept.surface);
    cr_ = cairo_reference(kept.cr);
    cairo_save(cr_);
    cairo_new_path(cr_);
}

Canvas::~Canvas() {
    cairo_new_path(cr_);
    cairo_restore(cr_);
    cairo_surface_flush(surface_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

cairo_matrix_t matrix(const Affine& a) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, a.a(), a.b(), a.c(), a.d(), a.e(), a.f());
    return m;
}

void swap_red_blue(Pixmap& p) {
    for (std::size_t i = 0; i + 3 < p.data.size(); i += 4) std::swap(p.data[i], p.data[i + 2]);
}

namespace {

// Cairo keeps 24.8 fixed point; stay well inside it.
constexpr double kSafeRange = 1 << 20;

using Poly = std::vector<Point>;

Poly clip_edge(const Poly& in, int edge, double v) {
    Poly out;
    if (in.empty()) return out;
    auto inside = [&](Point p) {
        switch (edge) {
            case 0: return p.x >= v;
            case 1: return p.x <= v;
            case 2: return p.y >= v;
            default: return p.y <= v;
        }
    };
    auto cut = [&](Point a, Point b) {
        double t = (edge < 2) ? (v - a.x) / (b.x - a.x) : (v - a.y) / (b.y - a.y);
        Point p = lerp(a, b, t);
        if (edge < 2) p.x = v; else p.y = v;
        return p;
    };
    Point prev = in.back();
    bool prev_in = inside(prev);
    for (Point cur : in) {
        bool cur_in = inside(cur);
        if (cur_in) {
            if (!prev_in) out.push_back(cut(prev, cur));
            out.push_back(cur);
        } else if (prev_in) {
            out.push_back(cut(prev, cur));
        }
        prev = cur;
        prev_in = cur_in;
    }
    return out;
}

// A curve whose control points all lie beyond one side of the clip can be replaced by its chord:
// both lie in that half-plane, so the winding inside the clip does not change.
bool beyond_one_side(std::span<const Point> pts, const Rect& c) {
    auto all = [&](auto pred) { return std::all_of(pts.begin(), pts.end(), pred); };
    return all([&](Point p) { return p.x < c.x0; }) || all([&](Point p) { return p.x > c.x1; }) ||
           all([&](Point p) { return p.y < c.y0; }) || all([&](Point p) { return p.y > c.y1; });
}

// Curves are split no deeper than this; by then a piece of any float-sized curve is tiny.
constexpr int kMaxSplitDepth = 200;

std::pair<PathSeg, PathSeg> halves(const PathSeg& s) {
    auto mid = [](Point a, Point b) { return lerp(a, b, 0.5); };
    if (s.kind == PathSegKind::Quad) {
        const Point a = mid(s.p[0], s.p[1]), b = mid(s.p[1], s.p[2]), m = mid(a, b);
        return {PathSeg::quad(s.p[0], a, m), PathSeg::quad(m, b, s.p[2])};
    }
    const Point a = mid(s.p[0], s.p[1]), b = mid(s.p[1], s.p[2]), c = mid(s.p[2], s.p[3]);
    const Point ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    return {PathSeg::cubic(s.p[0], a, ab, m), PathSeg::cubic(m, bc, c, s.p[3])};
}

// Flattens a curve only near the clip: halves beyond one side of it become chords, halves no
// wider than `span` are flattened, and the rest are split again. So a curve reaching far beyond
// the target costs points only where it passes the target. False once `budget` is exceeded.
bool flatten_near(const PathSeg& seg, const Rect& clip, double span, int depth, Poly& out, std::size_t budget) {
    const std::span<const Point> pts(seg.p.data(), std::size_t(seg.point_count()));
    if (beyond_one_side(pts, clip)) {
        out.push_back(seg.end());
        return out.size() <= budget;
    }
    const auto [x0, x1] = std::minmax_element(pts.begin(), pts.end(), [](Point a, Point b) { return a.x < b.x; });
    const auto [y0, y1] = std::minmax_element(pts.begin(), pts.end(), [](Point a, Point b) { return a.y < b.y; });
    if (!(std::max(x1->x - x0->x, y1->y - y0->y) > span) || depth >= kMaxSplitDepth) {
        flatten_seg(seg, 0.1, out);
        return out.size() <= budget;
    }
    const auto [left, right] = halves(seg);
    return flatten_near(left, clip, span, depth + 1, out, budget) &&
           flatten_near(right, clip, span, depth + 1, out, budget);
}

bool append_clipped(cairo_t* cr, const RasterPath& path, const Affine& t, const Rect& clip, std::size_t max_points) {
    const double span = 2 * std::max({clip.width(), clip.height(), 32.0});
    std::size_t used = 0;
    std::vector<Poly> polys;
    Poly cur;
    Point last{}, start{};
    auto flush = [&] {
        used += cur.size();
        if (cur.size() >= 2) polys.push_back(std::move(cur));
        cur.clear();
    };
    // Room left for the subpath being collected.
    auto budget = [&] { return used < max_points ? max_points - used : 0; };
    for (const RasterEl& el : path.els) {
        auto P = [&](int i) { return t.apply(Point{el.p[std::size_t(i)].x, el.p[std::size_t(i)].y}); };
        switch (el.kind) {
            case PathElKind::MoveTo:
                flush();
                start = last = P(0);
                cur.push_back(last);
                break;
            case PathElKind::LineTo:
                last = P(0);
                cur.push_back(last);
                if (cur.size() > budget()) return false;
                break;
            case PathElKind::QuadTo:
            case PathElKind::CubicTo: {
                std::vector<Point> pts{last, P(0), P(1)};
                if (el.kind == PathElKind::CubicTo) pts.push_back(P(2));
                Point end = pts.back();
                PathSeg seg = el.kind == PathElKind::CubicTo ? PathSeg::cubic(pts[0], pts[1], pts[2], pts[3])
                                                             : PathSeg::quad(pts[0], pts[1], pts[2]);
                if (!flatten_near(seg, clip, span, 0, cur, budget())) return false;
                last = end;
                break;
            }
            case PathElKind::ClosePath:
                flush();
                last = start;
                break;
        }
    }
    flush();
    if (used > max_points) return false;
    for (Poly& p : polys) {
        p = clip_edge(p, 0, clip.x0);
        p = clip_edge(p, 1, clip.x1);
        p = clip_edge(p, 2, clip.y0);
        p = clip_edge(p, 3, clip.y1);
        if (p.size() < 3) continue;
        cairo_move_to(cr, p[0].x, p[0].y);
        for (std::size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
        cairo_close_path(cr);
    }
    return true;
}

}  // namespace

bool append_path(cairo_t* cr, const RasterPath& path, const Affine& t, const Rect& clip, std::size_t max_points) {
    Rect b = path.bounds().transformed(t);
    const bool safe = b.is_finite() && std::fabs(b.x0) < kSafeRange && std::fabs(b.x1) < kSafeRange &&
                      std::fabs(b.y0) < kSafeRange && std::fabs(b.y1) < kSafeRange;
    if (!safe) return append_clipped(cr, path, t, clip, max_points);
    Point last{}, start{};
    for (const RasterEl& el : path.els) {
        auto P = [&](int i) { return t.apply(Point{el.p[std::size_t(i)].x, el.p[std::size_t(i)].y}); };
        switch (el.kind) {
            case PathElKind::MoveTo:
                start = last = P(0);
                cairo_move_to(cr, last.x, last.y);
                break;
            case PathElKind::LineTo:
                last = P(0);
                cairo_line_to(cr, last.x, last.y);
                break;
            case PathElKind::QuadTo: {
                Point c = P(0), e = P(1);
                Point c1 = last + (c - last) * (2.0 / 3.0), c2 = e + (c - e) * (2.0 / 3.0);
                cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.x, e.y);
                last = e;
                break;
            }
            case PathElKind::CubicTo: {
                Point c1 = P(0), c2 = P(1), e = P(2);
                cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.x, e.y);
                last = e;
                break;
            }
            case PathElKind::ClosePath:
                cairo_close_path(cr);
                last = start;
                break;
        }
    }
    return true;
}

}  // namespace zelto::cairo_bridge
