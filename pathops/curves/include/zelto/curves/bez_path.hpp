#pragma once
// Bézier path: a list of move-to, line-to, quadratic-to, cubic-to and close-path elements.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/curves/point.hpp"

namespace zelto {

enum class PathElKind : std::uint8_t { MoveTo, LineTo, QuadTo, CubicTo, ClosePath };

// One path element. Points in use: move/line p[0]; quad p[0] control, p[1] end; cubic p[0], p[1] controls,
// p[2] end; close none. The factories leave unused points at (0, 0).
struct PathEl {
    PathElKind kind = PathElKind::ClosePath;
    std::array<Point, 3> p{};

    static constexpr PathEl move_to(Point a) { return {PathElKind::MoveTo, {a, {}, {}}}; }
    static constexpr PathEl line_to(Point a) { return {PathElKind::LineTo, {a, {}, {}}}; }
    static constexpr PathEl quad_to(Point c, Point a) { return {PathElKind::QuadTo, {c, a, {}}}; }
    static constexpr PathEl cubic_to(Point c1, Point c2, Point a) { return {PathElKind::CubicTo, {c1, c2, a}}; }
    static constexpr PathEl close_path() { return {PathElKind::ClosePath, {}}; }

    // 1 for move and line, 2 for quad, 3 for cubic, 0 for close.
    constexpr int point_count() const {
        switch (kind) {
            case PathElKind::MoveTo:
            case PathElKind::LineTo: return 1;
            case PathElKind::QuadTo: return 2;
            case PathElKind::CubicTo: return 3;
            case PathElKind::ClosePath: break;
        }
        return 0;
    }
    // The point the element ends on; none for close-path.
    constexpr std::optional<Point> end_point() const {
        int n = point_count();
        if (n == 0) return std::nullopt;
        return p[n - 1];
    }
    // Compares the points in use only.
    friend constexpr bool operator==(const PathEl& a, const PathEl& b) {
        if (a.kind != b.kind) return false;
        for (int i = 0; i < a.point_count(); ++i)
            if (!(a.p[i] == b.p[i])) return false;
        return true;
    }
};

class BezPath {
public:
    BezPath() = default;
    explicit BezPath(std::vector<PathEl> els) : els_(std::move(els)) {}

    void move_to(Point p) { els_.push_back(PathEl::move_to(p)); }
    void line_to(Point p) { els_.push_back(PathEl::line_to(p)); }
    void quad_to(Point c, Point p) { els_.push_back(PathEl::quad_to(c, p)); }
    void cubic_to(Point c1, Point c2, Point p) { els_.push_back(PathEl::cubic_to(c1, c2, p)); }
    void close_path() { els_.push_back(PathEl::close_path()); }
    void push(const PathEl& el) { els_.push_back(el); }
    // Appends every element of another path (its subpaths follow ours).
    void append(const BezPath& other) { els_.insert(els_.end(), other.els_.begin(), other.els_.end()); }
    // Adds a segment, starting a new subpath with a move-to unless the current point is already its start.
    void push_seg(const PathSeg& seg);

    const std::vector<PathEl>& elements() const { return els_; }
    std::vector<PathEl>& elements_mut() { return els_; }
    std::size_t size() const { return els_.size(); }
    bool empty() const { return els_.empty(); }
    void clear() { els_.clear(); }
    const PathEl& operator[](std::size_t i) const { return els_.at(i); }
    auto begin() const { return els_.begin(); }
    auto end() const { return els_.end(); }

    // The current point after all elements (the subpath start after a close-path); none for an empty path.
    std::optional<Point> current_point() const;

    // Drawn segments in order. A drawing element before any move-to starts from (0, 0). A close-path adds the
    // closing line back to the subpath start unless the current point already is that start.
    std::vector<PathSeg> segments() const;
    // Same walk without building a list: f(const PathSeg&).
    template <class F>
    void for_each_segment(F&& f) const;

    // Every point mapped through the transform.
    BezPath transformed(const Affine& t) const;
    void apply_affine(const Affine& t);
    // True when every point of every element is finite.
    bool is_finite() const;
    // Every subpath traced backwards, subpaths kept in order: it starts where the original ended and keeps its
    // close-path when it had one.
    BezPath reversed() const;

    friend bool operator==(const BezPath&, const BezPath&) = default;

private:
    std::vector<PathEl> els_;
};

// Readable test output.
void PrintTo(const PathEl& el, std::ostream* os);
void PrintTo(const PathSeg& seg, std::ostream* os);
void PrintTo(const BezPath& path, std::ostream* os);

template <class F>
void BezPath::for_each_segment(F&& f) const {
    Point start{}, last{};
    for (const PathEl& el : els_) {
        switch (el.kind) {
            case PathElKind::MoveTo:
                start = last = el.p[0];
                break;
            case PathElKind::LineTo:
                f(PathSeg::line(last, el.p[0]));
                last = el.p[0];
                break;
            case PathElKind::QuadTo:
                f(PathSeg::quad(last, el.p[0], el.p[1]));
                last = el.p[1];
                break;
            case PathElKind::CubicTo:
                f(PathSeg::cubic(last, el.p[0], el.p[1], el.p[2]));
                last = el.p[2];
                break;
            case PathElKind::ClosePath:
                if (!(last == start)) f(PathSeg::line(last, start));
                last = start;
                break;
        }
    }
}

}  // namespace zelto
