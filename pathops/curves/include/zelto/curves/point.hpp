/*
 * Plain 2D vector arithmetic on values, used alike for positions and directions. Nothing here
 * rejects NaN or infinity, so such values flow through until is_finite is asked.
 */
#pragma once
#include <cmath>
#include <iosfwd>

namespace zelto {

struct Point {
    double x = 0;
    double y = 0;

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    friend constexpr Point operator*(double s, Point a) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
};

constexpr double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counter-clockwise of a with y up: (1, 0) and (0, 1) give 1.
constexpr double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
inline double length(Point a) { return std::hypot(a.x, a.y); }
inline double distance(Point a, Point b) { return length(a - b); }
// t is not clamped, so 1.5 lands half a span beyond b.
constexpr Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
inline bool is_finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Readable test output.
void PrintTo(Point p, std::ostream* os);

}  // namespace zelto
