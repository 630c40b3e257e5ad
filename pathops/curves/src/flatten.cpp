#include "zelto/curves/flatten.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/float_div.hpp"
#include "zelto/base/saturate.hpp"

namespace zelto {

namespace {

// Share of the tolerance spent on approximating cubics by quadratics.
constexpr double kToQuadShare = 0.1;
// The chord count estimate of a parabola can fall short by up to about 8%; chords aim this much lower.
constexpr double kChordShare = 0.9;
constexpr int kMaxQuads = 10000;

double clamp_tol(double tolerance) { return std::isfinite(tolerance) && tolerance >= 1e-9 ? tolerance : 1e-9; }

// Closed-form approximation of the integral of (1 + 4x²)^(-1/4), which measures how many chords a parabola
// piece needs, and of its inverse.
double parabola_integral(double x) {
    constexpr double d = 0.67;
    return x / (1 - d + std::sqrt(std::sqrt(d * d * d * d + 0.25 * x * x)));
}
double parabola_inv_integral(double x) {
    constexpr double b = 0.39;
    return x * (1 - b + std::sqrt(b * b + 0.25 * x * x));
}

// A quadratic mapped onto the standard parabola y = x²: `val` is its chord budget, the rest maps an even
// split of that budget back to curve parameters.
struct QuadParams {
    double a0 = 0, a2 = 0, u0 = 0, uscale = 0, val = 0;
};

QuadParams quad_params(const QuadBez& q, double sqrt_tol) {
    Point d01 = q.p1 - q.p0, d12 = q.p2 - q.p1, dd = d01 - d12;
    double cr = cross(q.p2 - q.p0, dd);
    // A straight quadratic (cr = 0) maps nowhere: infinite or NaN terms, and no finite scale.
    double x0 = ieee_div(dot(d01, dd), cr), x2 = ieee_div(dot(d12, dd), cr);
    double scale = std::abs(ieee_div(cr, length(dd) * (x2 - x0)));
    QuadParams r;
    r.a0 = parabola_integral(x0);
    r.a2 = parabola_integral(x2);
    if (std::isfinite(scale)) {
        double da = std::abs(r.a2 - r.a0), sqrt_scale = std::sqrt(scale);
        if (std::signbit(x0) == std::signbit(x2)) {
            r.val = da * sqrt_scale;
        } else {
            // The vertex of the parabola lies inside: bound the count by the curvature there.
            double xmin = ieee_div(sqrt_tol, sqrt_scale);
            r.val = sqrt_tol * da / parabola_integral(xmin);
        }
    }
    r.u0 = parabola_inv_integral(r.a0);
    r.uscale = ieee_div(1, parabola_inv_integral(r.a2) - r.u0);
    if (!std::isfinite(r.val)) r.val = 0;
    return r;
}

double quad_subdiv_t(const QuadParams& p, double x) {
    double a = p.a0 + (p.a2 - p.a0) * x;
    return (parabola_inv_integral(a) - p.u0) * p.uscale;
}

// A straight quadratic whose control point lies beyond an end turns back; that turning point must be kept.
void straight_quad_turn(const QuadBez& q, std::vector<Point>& out) {
    Point a = q.p1 - q.p0, b = q.p2 - q.p1;
    Point den = a - b;
    double dd = dot(den, den);
    if (!(dd > 0)) return;
    double t = dot(a, den) / dd;
    if (t > 1e-9 && t < 1 - 1e-9) out.push_back(q.eval(t));
}

void flatten_quad_within(const QuadBez& q, double sqrt_tol, std::vector<Point>& out) {
    QuadParams p = quad_params(q, sqrt_tol);
    if (p.val == 0) {
        straight_quad_turn(q, out);
        out.push_back(q.p2);
        return;
    }
    double nf = std::ceil(0.5 * p.val / sqrt_tol);
    int n = std::clamp(saturating_cast<int>(nf), 1, kMaxFlattenSteps);
    for (int i = 1; i < n; ++i) out.push_back(q.eval(quad_subdiv_t(p, double(i) / n)));
    out.push_back(q.p2);
}

void flatten_quad(const QuadBez& q, double tol, std::vector<Point>& out) {
    flatten_quad_within(q, std::sqrt(tol * kChordShare), out);
}

void flatten_cubic(const CubicBez& c, double tol, std::vector<Point>& out) {
    // Quadratics within a tenth of the tolerance: the cubic's third derivative bounds their error.
    double qacc = tol * kToQuadShare;
    double max_hypot2 = 432 * qacc * qacc;
    Point e = (c.p2 * 3 - c.p3) - (c.p1 * 3 - c.p0);
    double nq_f = std::ceil(std::pow(dot(e, e) / max_hypot2, 1.0 / 6.0));
    int nq = std::clamp(saturating_cast<int>(nq_f), 1, kMaxQuads);
    // Each quadratic is flattened on its own: spreading chords across the joins saves a few points but lets a
    // chord cut a sharp turn that sits on a join.
    double sqrt_tol = std::sqrt(tol * (1 - kToQuadShare) * kChordShare);
    std::size_t limit = out.size() + std::size_t(16) * kMaxFlattenSteps;
    for (int i = 0; i < nq; ++i) {
        CubicBez s = c.subsegment(double(i) / nq, double(i + 1) / nq);
        Point mid = ((s.p1 * 3 - s.p0) + (s.p2 * 3 - s.p3)) * 0.25;
        flatten_quad_within({s.p0, mid, s.p3}, sqrt_tol, out);
        if (out.size() > limit) {
            out.push_back(c.p3);  // absurd sizes: stop early, still ending on the end point
            return;
        }
    }
    out.back() = c.p3;  // exactly, not as rounded by the last piece
}

}  // namespace

int flatten_steps(const PathSeg& seg, double tolerance) {
    if (!seg.is_finite()) return 0;
    if (seg.kind == PathSegKind::Line) return 1;
    double tol = clamp_tol(tolerance);
    // Chords of n equal parameter steps stay within k·M/n² of a curve whose second differences are at most M
    // (k = 1/4 for quadratics, 3/4 for cubics).
    double m, k;
    if (seg.kind == PathSegKind::Quad) {
        m = length(seg.p[0] - seg.p[1] * 2 + seg.p[2]);
        k = 0.25;
    } else {
        m = std::max(length(seg.p[0] - seg.p[1] * 2 + seg.p[2]), length(seg.p[1] - seg.p[2] * 2 + seg.p[3]));
        k = 0.75;
    }
    double n = std::ceil(std::sqrt(k * m / tol));
    if (!std::isfinite(n)) return kMaxFlattenSteps;
    return std::clamp(saturating_cast<int>(n), 1, kMaxFlattenSteps);
}

void flatten_seg(const PathSeg& seg, double tolerance, std::vector<Point>& out) {
    if (!seg.is_finite()) return;
    double tol = clamp_tol(tolerance);
    switch (seg.kind) {
        case PathSegKind::Line: out.push_back(seg.p[1]); return;
        case PathSegKind::Quad: flatten_quad(seg.as_quad(), tol, out); return;
        case PathSegKind::Cubic: flatten_cubic(seg.as_cubic(), tol, out); return;
    }
}

BezPath flatten_path(const BezPath& path, double tolerance) {
    if (!path.is_finite() || path.size() > kMaxFlattenPathPoints) return {};
    BezPath out;
    std::vector<Point> pts;
    Point start{}, last{};
    for (const PathEl& el : path) {
        switch (el.kind) {
            case PathElKind::MoveTo:
                out.push(el);
                start = last = el.p[0];
                break;
            case PathElKind::LineTo:
                out.push(el);
                last = el.p[0];
                break;
            case PathElKind::QuadTo:
            case PathElKind::CubicTo: {
                PathSeg seg = el.kind == PathElKind::QuadTo ? PathSeg::quad(last, el.p[0], el.p[1])
                                                            : PathSeg::cubic(last, el.p[0], el.p[1], el.p[2]);
                pts.clear();
                flatten_seg(seg, tolerance, pts);
                if (pts.size() > kMaxFlattenPathPoints - out.size()) return {};
                for (Point p : pts) out.line_to(p);
                last = seg.end();
                break;
            }
            case PathElKind::ClosePath:
                out.push(el);
                last = start;
                break;
        }
    }
    return out;
}

}  // namespace zelto
