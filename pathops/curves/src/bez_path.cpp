#include "zelto/curves/bez_path.hpp"

namespace zelto {

void BezPath::push_seg(const PathSeg& seg) {
    auto cur = current_point();
    bool after_close = !els_.empty() && els_.back().kind == PathElKind::ClosePath;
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

}  // namespace zelto
