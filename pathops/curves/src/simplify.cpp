#include "zelto/curves/simplify.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "zelto/base/saturate.hpp"
#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/flatten.hpp"

namespace zelto {

namespace {

constexpr int kMaxDepth = 16;

Point unit(Point d) {
    double len = length(d);
    return len > 1e-12 ? d * (1 / len) : Point{};
}

// Direction of travel at the start and end, looking past control points that sit on the end point.
Point start_tangent(const PathSeg& s) {
    for (int i = 1; i < s.point_count(); ++i) {
        Point d = unit(s.p[i] - s.p[0]);
        if (!(d == Point{})) return d;
    }
    return {};
}

Point end_tangent(const PathSeg& s) {
    int n = s.point_count();
    for (int i = n - 2; i >= 0; --i) {
        Point d = unit(s.p[n - 1] - s.p[i]);
        if (!(d == Point{})) return d;
    }
    return {};
}

bool is_point(const PathSeg& s) {
    for (int i = 1; i < s.point_count(); ++i)
        if (distance(s.p[i], s.p[0]) > 1e-12) return false;
    return true;
}

// A smooth run of segments, addressed by a global parameter u in [0, n]: segment floor(u) at t = frac(u).
class Run {
public:
    explicit Run(std::vector<PathSeg> segs) : segs_(std::move(segs)) {}
    double size() const { return double(segs_.size()); }

    Point point(double u) const {
        auto [k, t] = locate(u);
        return segs_[k].eval(t);
    }
    // A join inside the run is smooth by the run's making (corners end runs), though its two sides
    // may turn a little (samples of a curve joined by lines): both pieces fitted either side of it
    // leave along the mean direction, so they meet without a kink.
    Point tangent_at_start(double u) const {
        if (auto joint = joint_tangent(u)) return *joint;
        auto [k, t] = locate(u);
        if (t == 0) return start_tangent(segs_[k]);
        Point d = unit(segs_[k].deriv(t));
        return d == Point{} ? unit(segs_[k].end() - segs_[k].eval(t)) : d;
    }
    Point tangent_at_end(double u) const {
        if (auto joint = joint_tangent(u)) return *joint;
        auto [j, t] = locate(u);
        if (t == 1) return end_tangent(segs_[j]);
        Point d = unit(segs_[j].deriv(t));
        return d == Point{} ? unit(segs_[j].eval(t) - segs_[j].start()) : d;
    }
    // Points on the source between u0 and u1, dense enough that the chords stay within tol of it.
    std::vector<Point> samples(double u0, double u1, double tol) const {
        std::vector<Point> pts{point(u0)};
        std::size_t k0 = saturating_cast<std::size_t>(std::floor(u0));
        std::size_t k1 = std::min(saturating_cast<std::size_t>(std::ceil(u1)), segs_.size());
        for (std::size_t k = k0; k < k1; ++k) {
            double a = std::max(u0 - double(k), 0.0), b = std::min(u1 - double(k), 1.0);
            if (b <= a) continue;
            PathSeg part = segs_[k].subsegment(a, b);
            std::size_t before = pts.size();
            flatten_seg(part, tol, pts);
            // At least a few points per piece, so that a fit is measured inside the piece too.
            if (pts.size() - before < 4) {
                pts.resize(before);
                for (int i = 1; i <= 4; ++i) pts.push_back(part.eval(i / 4.0));
            }
        }
        return pts;
    }

private:
    std::optional<Point> joint_tangent(double u) const {
        const double k = std::floor(u);
        if (u != k || k <= 0 || k >= size()) return std::nullopt;
        const auto i = saturating_cast<std::size_t>(k);
        const Point mean = unit(end_tangent(segs_[i - 1]) + start_tangent(segs_[i]));
        if (mean == Point{}) return std::nullopt;
        return mean;
    }
    std::pair<std::size_t, double> locate(double u) const {
        double k = std::clamp(std::floor(u), 0.0, size() - 1);
        return {saturating_cast<std::size_t>(k), std::clamp(u - k, 0.0, 1.0)};
    }
    std::vector<PathSeg> segs_;
};

// Least-squares cubic through p0 and p3 with the given unit end tangents (t2 points back from p3).
CubicBez fit_cubic(const std::vector<Point>& pts, const std::vector<double>& u, Point p0, Point p3, Point t1,
                   Point t2) {
    double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        double s = u[i], ms = 1 - s;
        double b0 = ms * ms * ms, b1 = 3 * ms * ms * s, b2 = 3 * ms * s * s, b3 = s * s * s;
        Point a1 = t1 * b1, a2 = t2 * b2;
        c00 += dot(a1, a1);
        c01 += dot(a1, a2);
        c11 += dot(a2, a2);
        Point tmp = pts[i] - (p0 * (b0 + b1) + p3 * (b2 + b3));
        x0 += dot(a1, tmp);
        x1 += dot(a2, tmp);
    }
    double det = c00 * c11 - c01 * c01;
    double chord = distance(p0, p3);
    double al = 0, ar = 0;
    if (std::abs(det) > 1e-12 * (c00 * c11 + 1e-300)) {
        al = (x0 * c11 - x1 * c01) / det;
        ar = (c00 * x1 - c01 * x0) / det;
    }
    double eps = 1e-6 * chord;
    if (!std::isfinite(al) || !std::isfinite(ar) || al < eps || ar < eps) al = ar = chord / 3;
    return {p0, p0 + t1 * al, p3 + t2 * ar, p3};
}

std::vector<double> chord_params(const std::vector<Point>& pts) {
    std::vector<double> u(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) u[i] = u[i - 1] + distance(pts[i - 1], pts[i]);
    double total = u.back();
    for (double& v : u) v = total > 0 ? v / total : 0;
    return u;
}

// Largest distance from the source samples to the cubic, and from the cubic to the sample polyline. Stops
// early once it exceeds `give_up`.
double fit_error(const CubicBez& c, const std::vector<Point>& pts, double give_up) {
    double worst = 0;
    for (Point p : pts) {
        worst = std::max(worst, std::sqrt(cubic_nearest(c, p).distance_sq));
        if (worst > give_up) return worst;
    }
    for (int i = 1; i < 32; ++i) {
        Point q = c.eval(i / 32.0);
        double best = INFINITY;
        for (std::size_t k = 1; k < pts.size(); ++k) best = std::min(best, line_nearest({pts[k - 1], pts[k]}, q).distance_sq);
        worst = std::max(worst, std::sqrt(best));
        if (worst > give_up) return worst;
    }
    return worst;
}

void fit_range(const Run& run, double u0, double u1, double acc, int depth, BezPath& out) {
    Point p0 = run.point(u0), p3 = run.point(u1);
    Point t1 = run.tangent_at_start(u0), t2 = run.tangent_at_end(u1) * -1;
    // Margins for the sampling: the chords of the samples stray up to acc/10 from the source.
    double target = acc * 0.8;
    std::vector<Point> pts = run.samples(u0, u1, acc * 0.1);
    std::vector<double> u = chord_params(pts);
    CubicBez best = fit_cubic(pts, u, p0, p3, t1, t2);
    // Far-off fits are split at once; refining them would not rescue them.
    double give_up = 4 * target;
    double err = fit_error(best, pts, give_up);
    // A few rounds of moving each sample's parameter to its nearest point on the fit.
    for (int round = 0; round < 4 && err > target && err <= give_up; ++round) {
        for (std::size_t i = 1; i + 1 < u.size(); ++i) u[i] = cubic_nearest(best, pts[i]).t;
        CubicBez c = fit_cubic(pts, u, p0, p3, t1, t2);
        double e = fit_error(c, pts, give_up);
        if (e < err) {
            best = c;
            err = e;
        }
    }
    if (err <= target || depth >= kMaxDepth || u1 - u0 < 1e-9) {
        out.cubic_to(best.p1, best.p2, best.p3);
        return;
    }
    double mid = (u0 + u1) / 2;
    fit_range(run, u0, mid, acc, depth + 1, out);
    fit_range(run, mid, u1, acc, depth + 1, out);
}

void emit_run(const std::vector<PathSeg>& segs, double acc, BezPath& out) {
    if (segs.size() == 1) {
        const PathSeg& s = segs[0];
        switch (s.kind) {
            case PathSegKind::Line: out.line_to(s.p[1]); break;
            case PathSegKind::Quad: out.quad_to(s.p[1], s.p[2]); break;
            case PathSegKind::Cubic: out.cubic_to(s.p[1], s.p[2], s.p[3]); break;
        }
        return;
    }
    // Straight within the accuracy: one line.
    Point a = segs.front().start(), b = segs.back().end();
    bool straight = std::all_of(segs.begin(), segs.end(), [&](const PathSeg& s) {
        for (int i = 0; i < s.point_count(); ++i)
            if (line_nearest({a, b}, s.p[i]).distance_sq > acc * acc) return false;
        return true;
    });
    if (straight) {
        out.line_to(b);
        return;
    }
    Run run(segs);
    fit_range(run, 0, run.size(), acc, 0, out);
}

// The chord length of a segment, how far its end point is from its start.
double chord(const PathSeg& s) { return distance(s.start(), s.end()); }

// A join is a corner when its tangents turn by more than the threshold and a smooth curve could
// not pass it within the accuracy: the corner cut at half the shorter neighbour's length stands
// deeper than half the accuracy. Samples of a curve joined by straight lines turn at every join,
// but only by a little over a short distance, so they fit as the curve they came from.
bool is_corner(const PathSeg& before, const PathSeg& after, double acc, double thresh) {
    const Point te = end_tangent(before), ts = start_tangent(after);
    const double angle = std::atan2(std::abs(cross(te, ts)), dot(te, ts));
    if (!(angle > thresh)) return false;
    const double reach = std::min(chord(before), chord(after)) / 2;
    return reach * std::sin(angle / 2) > acc / 2;
}

void simplify_subpath(const std::vector<PathSeg>& segs, bool closed, Point start, double acc, double thresh,
                      BezPath& out) {
    out.move_to(start);
    std::vector<PathSeg> run;
    for (const PathSeg& s : segs) {
        if (!run.empty() && is_corner(run.back(), s, acc, thresh)) {
            emit_run(run, acc, out);
            run.clear();
        }
        run.push_back(s);
    }
    if (!run.empty()) emit_run(run, acc, out);
    if (closed) out.close_path();
}

}  // namespace

BezPath simplify_path(const BezPath& path, const SimplifyOptions& options) {
    if (!path.is_finite()) return {};
    double acc = std::isfinite(options.accuracy) && options.accuracy > 1e-6 ? options.accuracy : 1e-6;
    double thresh = std::isfinite(options.corner_threshold) ? std::max(options.corner_threshold, 0.0) : 0.0;
    BezPath out;
    std::vector<PathSeg> segs;
    Point start{}, last{};
    bool have = false;  // a subpath is under way
    auto flush = [&](bool closed) {
        if (have) simplify_subpath(segs, closed, start, acc, thresh, out);
        segs.clear();
        have = false;
    };
    auto add = [&](const PathSeg& s) {
        if (!have) {
            have = true;
            start = s.start();
        }
        if (!is_point(s)) segs.push_back(s);
        last = s.end();
    };
    for (const PathEl& el : path) {
        switch (el.kind) {
            case PathElKind::MoveTo:
                flush(false);
                start = last = el.p[0];
                have = true;
                break;
            case PathElKind::LineTo: add(PathSeg::line(last, el.p[0])); break;
            case PathElKind::QuadTo: add(PathSeg::quad(last, el.p[0], el.p[1])); break;
            case PathElKind::CubicTo: add(PathSeg::cubic(last, el.p[0], el.p[1], el.p[2])); break;
            case PathElKind::ClosePath:
                if (!have) {
                    have = true;
                    start = last;
                }
                if (!(last == start)) segs.push_back(PathSeg::line(last, start));
                flush(true);
                last = start;
                break;
        }
    }
    flush(false);
    return out;
}

}  // namespace zelto
