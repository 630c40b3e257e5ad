#include "zelto/curves/flatten.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/saturate.hpp"

namespace zelto {

int flatten_steps(const PathSeg& seg, double tolerance) {
    if (!seg.is_finite()) return 0;
    if (seg.kind == PathSegKind::Line) return 1;
    double tol = std::isfinite(tolerance) && tolerance >= 1e-9 ? tolerance : 1e-9;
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
    int n = flatten_steps(seg, tolerance);
    if (n <= 0) return;
    for (int i = 1; i < n; ++i) out.push_back(seg.eval(double(i) / n));
    out.push_back(seg.end());
}

BezPath flatten_path(const BezPath& path, double tolerance) {
    if (!path.is_finite()) return {};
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
