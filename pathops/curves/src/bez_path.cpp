/*
 * Stores a path as a flat element list in which a drawing element holds only the points after its
 * start, so a start comes from what precedes it. current_point walks the list for it, and push_seg
 * uses that to decide whether a segment continues the subpath. reversed rebuilds each subpath
 * through push_seg.
 */
#include "zelto/curves/bez_path.hpp"

namespace zelto {

void BezPath::push_seg(const PathSeg& seg) {
    auto cur = current_point();
    bool after_close = !els_.empty() && els_.back().kind == PathElKind::ClosePath;
    // After a close a move-to is written even if the points match, so the segment opens its own
    // subpath. The match is exact, with no tolerance.
    if (!cur || after_close || !(*cur == seg.start())) move_to(seg.start());
    switch (seg.kind) {
        case PathSegKind::Line: line_to(seg.p[1]); break;
        case PathSegKind::Quad: quad_to(seg.p[1], seg.p[2]); break;
        case PathSegKind::Cubic: cubic_to(seg.p[1], seg.p[2], seg.p[3]); break;
    }
}

std::optional<Point> BezPath::current_point() const {
    if (els_.empty()) return std::nullopt;
    Point start{}, last{};
    for (const PathEl& el : els_) {
        if (el.kind == PathElKind::ClosePath) {
            // Closing returns to the subpath's start: move (0,0), line (4,0), close gives (0,0),
            // not (4,0).
            last = start;
            continue;
        }
        last = *el.end_point();
        if (el.kind == PathElKind::MoveTo) start = last;
    }
    return last;
}

std::vector<PathSeg> BezPath::segments() const {
    std::vector<PathSeg> out;
    out.reserve(els_.size());
    for_each_segment([&](const PathSeg& s) { out.push_back(s); });
    return out;
}

BezPath BezPath::transformed(const Affine& t) const {
    BezPath r = *this;
    r.apply_affine(t);
    return r;
}

void BezPath::apply_affine(const Affine& t) {
    for (PathEl& el : els_)
        for (int i = 0; i < el.point_count(); ++i) el.p[i] = t.apply(el.p[i]);
}

bool BezPath::is_finite() const {
    for (const PathEl& el : els_)
        for (int i = 0; i < el.point_count(); ++i)
            if (!zelto::is_finite(el.p[i])) return false;
    return true;
}

BezPath BezPath::reversed() const {
    BezPath out;
    out.els_.reserve(els_.size());
    Point sub_start{};  // where drawing without a move-to starts
    std::size_t i = 0;
    while (i < els_.size()) {
        Point start = sub_start;
        if (els_[i].kind == PathElKind::MoveTo) start = els_[i++].p[0];
        std::vector<PathSeg> segs;
        Point last = start;
        while (i < els_.size() && els_[i].kind != PathElKind::MoveTo && els_[i].kind != PathElKind::ClosePath) {
            const PathEl& el = els_[i++];
            switch (el.kind) {
                case PathElKind::LineTo: segs.push_back(PathSeg::line(last, el.p[0])); break;
                case PathElKind::QuadTo: segs.push_back(PathSeg::quad(last, el.p[0], el.p[1])); break;
                case PathElKind::CubicTo: segs.push_back(PathSeg::cubic(last, el.p[0], el.p[1], el.p[2])); break;
                default: break;
            }
            last = *el.end_point();
        }
        bool closed = i < els_.size() && els_[i].kind == PathElKind::ClosePath;
        if (closed) ++i;
        // The reversed subpath begins at the last drawn point, so move A, line B, line C, close
        // becomes move C, line B, line A, close. The closing edge between A and C stays implicit.
        out.move_to(last);
        for (auto it = segs.rbegin(); it != segs.rend(); ++it) out.push_seg(it->reversed());
        if (closed) out.close_path();
        // Matters only after a close, where drawing may resume from this start without a move-to.
        sub_start = start;
    }
    return out;
}

}  // namespace zelto
