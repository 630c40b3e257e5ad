#pragma once
// Whole-path measurements: winding number, signed area and bounding box.
#include <array>
#include <cstddef>
#include <optional>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"

namespace zelto {

// Signed crossings of the segment with the ray from p towards +x: +1 where the segment runs towards +y, −1
// towards −y. Summed over a closed path this is the winding number. 0 for non-finite input.
int seg_winding(const PathSeg& seg, Point p);
// Where the segment crosses the horizontal line at y: each y-monotone piece counts where y lies in its
// half-open height range (so pieces and segments sharing an end count it once). None for non-finite input.
struct SegYCrossings {
    std::array<double, 3> x{};
    std::size_t count = 0;
};
SegYCrossings seg_y_crossings(const PathSeg& seg, double y);
// Winding number of the path at p, every subpath taken as closed. A contour of positive signed area winds +1
// around its inside. 0 when the path or point is not finite.
int path_winding(const BezPath& path, Point p);

// Signed area, every subpath taken as closed: positive for (0,0) → (1,0) → (1,1) → (0,1), which is clockwise on
// a y-down screen. 0 when the path is not finite.
double path_signed_area(const BezPath& path);

// Tight box of the drawn segments (a lone move-to draws nothing); none without segments or when not finite.
std::optional<Rect> path_bbox(const BezPath& path);

// Total arc length of the drawn segments (closing lines included); 0 when the path is not finite.
double path_arclen(const BezPath& path, double accuracy = 1e-9);

struct PathNearest {
    std::size_t segment = 0;  // index into BezPath::segments()
    double t = 0;
    double distance_sq = 0;
};
// Nearest point of the drawn segments to p (the first segment wins a tie); none without segments or when the
// path or point is not finite.
std::optional<PathNearest> path_nearest(const BezPath& path, Point p);

// Calls f(const PathSeg&) for every segment with every subpath closed, also those without a close-path.
template <class F>
void for_each_closed_segment(const BezPath& path, F&& f) {
    Point start{}, last{};
    bool open = false;
    auto close = [&] {
        if (open && !(last == start)) f(PathSeg::line(last, start));
        open = false;
    };
    for (const PathEl& el : path) {
        switch (el.kind) {
            case PathElKind::MoveTo:
                close();
                start = last = el.p[0];
                break;
            case PathElKind::LineTo:
                f(PathSeg::line(last, el.p[0]));
                last = el.p[0];
                open = true;
                break;
            case PathElKind::QuadTo:
                f(PathSeg::quad(last, el.p[0], el.p[1]));
                last = el.p[1];
                open = true;
                break;
            case PathElKind::CubicTo:
                f(PathSeg::cubic(last, el.p[0], el.p[1], el.p[2]));
                last = el.p[2];
                open = true;
                break;
            case PathElKind::ClosePath:
                open = true;
                close();
                last = start;
                break;
        }
    }
    close();
}

}  // namespace zelto
