/*
 * Evaluates, differentiates, cuts, reverses and raises path segments by switching on their kind
 * and handing the work to the matching line, quadratic or cubic type. In each switch the cubic
 * case breaks out to the return below it.
 */
#include "zelto/curves/path_seg.hpp"

namespace zelto {

// Both ends come from eval, so neighbouring pieces cut at the same t share exactly the same point.
QuadBez QuadBez::subsegment(double t0, double t1) const {
    Point a = eval(t0), b = eval(t1);
    // Control point: the tangent at t0 scaled to the sub-interval.
    Point c = a + deriv(t0) * ((t1 - t0) / 2);
    return {a, c, b};
}

CubicBez CubicBez::subsegment(double t0, double t1) const {
    Point a = eval(t0), b = eval(t1);
    // A cubic's end derivative is three times the step to its control point, hence the third:
    // cutting 0.5 to 1 gives s = 1/6.
    double s = (t1 - t0) / 3;
    return {a, a + deriv(t0) * s, b - deriv(t1) * s, b};
}

CubicBez PathSeg::to_cubic() const {
    switch (kind) {
        // Control points at the thirds keep the speed even, so t means the same place on the cubic
        // as on the line.
        case PathSegKind::Line: return {p[0], lerp(p[0], p[1], 1.0 / 3), lerp(p[0], p[1], 2.0 / 3), p[1]};
        case PathSegKind::Quad: return as_quad().raise();
        case PathSegKind::Cubic: break;
    }
    return as_cubic();
}

Point PathSeg::eval(double t) const {
    switch (kind) {
        case PathSegKind::Line: return as_line().eval(t);
        case PathSegKind::Quad: return as_quad().eval(t);
        case PathSegKind::Cubic: break;
    }
    return as_cubic().eval(t);
}

Point PathSeg::deriv(double t) const {
    switch (kind) {
        case PathSegKind::Line: return as_line().deriv(t);
        case PathSegKind::Quad: return as_quad().deriv(t);
        case PathSegKind::Cubic: break;
    }
    return as_cubic().deriv(t);
}

PathSeg PathSeg::subsegment(double t0, double t1) const {
    switch (kind) {
        case PathSegKind::Line: return from(as_line().subsegment(t0, t1));
        case PathSegKind::Quad: return from(as_quad().subsegment(t0, t1));
        case PathSegKind::Cubic: break;
    }
    return from(as_cubic().subsegment(t0, t1));
}

PathSeg PathSeg::reversed() const {
    switch (kind) {
        case PathSegKind::Line: return from(as_line().reversed());
        case PathSegKind::Quad: return from(as_quad().reversed());
        case PathSegKind::Cubic: break;
    }
    return from(as_cubic().reversed());
}

bool PathSeg::is_finite() const {
    for (int i = 0; i < point_count(); ++i)
        if (!zelto::is_finite(p[i])) return false;
    return true;
}

}  // namespace zelto
