#pragma once
// Single curve segments: lines, quadratic and cubic Béziers, and the tagged PathSeg that path iteration yields.
#include <array>
#include <cstdint>

#include "zelto/curves/point.hpp"

namespace zelto {

struct CubicBez;

struct LineSeg {
    Point p0, p1;

    constexpr Point eval(double t) const { return lerp(p0, p1, t); }
    constexpr Point deriv(double) const { return p1 - p0; }
    constexpr LineSeg subsegment(double t0, double t1) const { return {eval(t0), eval(t1)}; }
    constexpr LineSeg reversed() const { return {p1, p0}; }
    friend constexpr bool operator==(const LineSeg&, const LineSeg&) = default;
};

struct QuadBez {
    Point p0, p1, p2;

    constexpr Point eval(double t) const {
        double mt = 1 - t;
        return p0 * (mt * mt) + p1 * (2 * mt * t) + p2 * (t * t);
    }
    constexpr Point deriv(double t) const { return (p1 - p0) * (2 * (1 - t)) + (p2 - p1) * (2 * t); }
    QuadBez subsegment(double t0, double t1) const;
    constexpr QuadBez reversed() const { return {p2, p1, p0}; }
    // The exact same curve as a cubic (degree elevation).
    CubicBez raise() const;
    friend constexpr bool operator==(const QuadBez&, const QuadBez&) = default;
};

struct CubicBez {
    Point p0, p1, p2, p3;

    constexpr Point eval(double t) const {
        double mt = 1 - t;
        return p0 * (mt * mt * mt) + p1 * (3 * mt * mt * t) + p2 * (3 * mt * t * t) + p3 * (t * t * t);
    }
    constexpr Point deriv(double t) const {
        double mt = 1 - t;
        return (p1 - p0) * (3 * mt * mt) + (p2 - p1) * (6 * mt * t) + (p3 - p2) * (3 * t * t);
    }
    constexpr Point deriv2(double t) const {
        return (p2 - p1 * 2 + p0) * (6 * (1 - t)) + (p3 - p2 * 2 + p1) * (6 * t);
    }
    // The part of the curve between parameters t0 and t1 (t1 < t0 gives it reversed).
    CubicBez subsegment(double t0, double t1) const;
    constexpr CubicBez reversed() const { return {p3, p2, p1, p0}; }
    friend constexpr bool operator==(const CubicBez&, const CubicBez&) = default;
};

inline CubicBez QuadBez::raise() const {
    return {p0, p0 + (p1 - p0) * (2.0 / 3.0), p2 + (p1 - p2) * (2.0 / 3.0), p2};
}

enum class PathSegKind : std::uint8_t { Line, Quad, Cubic };

// One drawn segment of a path, with its start point. Only the first 2, 3 or 4 points are used.
struct PathSeg {
    PathSegKind kind = PathSegKind::Line;
    std::array<Point, 4> p{};

    static constexpr PathSeg line(Point a, Point b) { return {PathSegKind::Line, {a, b, {}, {}}}; }
    static constexpr PathSeg quad(Point a, Point c, Point b) { return {PathSegKind::Quad, {a, c, b, {}}}; }
    static constexpr PathSeg cubic(Point a, Point c1, Point c2, Point b) { return {PathSegKind::Cubic, {a, c1, c2, b}}; }
    static constexpr PathSeg from(const LineSeg& s) { return line(s.p0, s.p1); }
    static constexpr PathSeg from(const QuadBez& s) { return quad(s.p0, s.p1, s.p2); }
    static constexpr PathSeg from(const CubicBez& s) { return cubic(s.p0, s.p1, s.p2, s.p3); }

    // Number of points in use: 2, 3 or 4.
    constexpr int point_count() const { return kind == PathSegKind::Line ? 2 : kind == PathSegKind::Quad ? 3 : 4; }
    constexpr Point start() const { return p[0]; }
    constexpr Point end() const { return p[point_count() - 1]; }

    // Typed views; only meaningful for the matching kind.
    constexpr LineSeg as_line() const { return {p[0], p[1]}; }
    constexpr QuadBez as_quad() const { return {p[0], p[1], p[2]}; }
    constexpr CubicBez as_cubic() const { return {p[0], p[1], p[2], p[3]}; }
    // Any kind as an equivalent cubic (lines get control points at thirds).
    CubicBez to_cubic() const;

    Point eval(double t) const;
    Point deriv(double t) const;
    PathSeg subsegment(double t0, double t1) const;
    PathSeg reversed() const;
    bool is_finite() const;

    friend constexpr bool operator==(const PathSeg& a, const PathSeg& b) {
        if (a.kind != b.kind) return false;
        for (int i = 0; i < a.point_count(); ++i)
            if (!(a.p[i] == b.p[i])) return false;
        return true;
    }
};

}  // namespace zelto
