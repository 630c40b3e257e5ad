// Path booleans for boolean groups, stroke outlines and the shape builder, on top of the sweep-line arrangement.
#include "zelto/curves/boolean.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "zelto/curves/polyline.hpp"

namespace zelto {
namespace {

double largest_coord(const BezPath& p) {
    double m = 0;
    for (const PathEl& el : p.elements())
        for (int k = 0; k < el.point_count(); ++k) {
            Point q = el.p[static_cast<std::size_t>(k)];
            m = std::max({m, std::abs(q.x), std::abs(q.y)});
        }
    return m;
}

}  // namespace

BezPath path_close_open_subpaths(const BezPath& path) {
    BezPath out;
    bool open = false;
    for (const PathEl& el : path.elements()) {
        if (el.kind == PathElKind::MoveTo) {
            if (open) out.close_path();
            open = true;
        } else if (el.kind == PathElKind::ClosePath) {
            open = false;
        }
        out.push(el);
    }
    if (open) out.close_path();
    return out;
}

std::optional<BezPath> path_boolean_op(const BezPath& a, const BezPath& b, PathOp op) {
    if (a.empty() && b.empty()) return BezPath{};
    if (!geom_path_is_valid(a) || !geom_path_is_valid(b)) return std::nullopt;
    auto contours =
        sweep_boolean(path_close_open_subpaths(a), path_close_open_subpaths(b), SweepFillRule::NonZero, op);
    if (!contours) return std::nullopt;
    BezPath out;
    for (const SweepContour& c : *contours) out.append(c.path);
    return out;
}

namespace {

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

// The box of the control points from element `from` to `to`; a curve lies inside its control points.
Box control_box(const std::vector<PathEl>& els, std::size_t from, std::size_t to) {
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = from; i < to; ++i)
        for (int k = 0; k < els[i].point_count(); ++k) {
            const Point q = els[i].p[static_cast<std::size_t>(k)];
            b.x0 = std::min(b.x0, q.x);
            b.y0 = std::min(b.y0, q.y);
            b.x1 = std::max(b.x1, q.x);
            b.y1 = std::max(b.y1, q.y);
        }
    return b;
}

}  // namespace

std::optional<BezPath> path_boolean_onto(const BezPath& a, const BezPath& b, PathOp op) {
    if (b.empty() || !geom_path_is_valid(a) || !geom_path_is_valid(b)) return path_boolean_op(a, b, op);
    // Snapping and flattening move nothing by more than a small fraction of a unit; the margin keeps
    // every contour that could touch b in the sweep.
    Box reach = control_box(b.elements(), 0, b.size());
    const double margin = std::max(1.0, 1e-6 * std::max(largest_coord(a), largest_coord(b)));
    reach = {reach.x0 - margin, reach.y0 - margin, reach.x1 + margin, reach.y1 + margin};
    // A contour containing a point of b's box has a box meeting it, so the near contours alone give
    // a's inside there, and a far contour's inside lies wholly outside b's box.
    const std::vector<PathEl>& els = a.elements();
    BezPath near, far;
    for (std::size_t i = 0; i < els.size();) {
        std::size_t j = i + 1;
        if (els[i].kind != PathElKind::MoveTo) return path_boolean_op(a, b, op);
        while (j < els.size() && els[j].kind != PathElKind::MoveTo) ++j;
        if (els[j - 1].kind != PathElKind::ClosePath) return path_boolean_op(a, b, op);
        BezPath& into = control_box(els, i, j).meets(reach) ? near : far;
        into.elements_mut().insert(into.elements_mut().end(), els.begin() + static_cast<std::ptrdiff_t>(i),
                                   els.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    if (far.empty()) return path_boolean_op(a, b, op);
    auto swept = path_boolean_op(near, b, op);
    if (!swept) return std::nullopt;
    if (op != PathOp::Intersection) swept->append(far);
    return swept;
}

std::optional<BezPath> path_boolean_fold(std::span<const BezPath> paths, PathOp op) {
    if (paths.empty()) return BezPath{};
    if (paths.size() == 1) return path_boolean_op(paths[0], BezPath{}, PathOp::Union);
    return path_boolean_many(paths[0], paths.subspan(1), op);
}

namespace {

// One sweep over the normalised paths side by side. A normalised path winds once around its inside
// (outers positive, holes negative), so the winding of the concatenation counts the paths covering a
// point: nonzero is their union, even-odd their exclusion.
std::optional<BezPath> sweep_all(std::span<const BezPath* const> paths, SweepFillRule rule) {
    BezPath all;
    for (const BezPath* p : paths) {
        auto normal = path_boolean_op(*p, BezPath{}, PathOp::Union);
        if (!normal) return std::nullopt;
        all.append(*normal);
    }
    if (all.empty()) return BezPath{};
    auto contours = sweep_boolean(all, BezPath{}, rule, PathOp::Union);
    if (!contours) return std::nullopt;
    BezPath out;
    for (const SweepContour& c : *contours) out.append(c.path);
    return out;
}

std::optional<BezPath> intersect_tree(std::vector<BezPath> level) {
    while (level.size() > 1) {
        std::vector<BezPath> next;
        next.reserve(level.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
            auto r = path_boolean_op(level[i], level[i + 1], PathOp::Intersection);
            if (!r) return std::nullopt;
            next.push_back(std::move(*r));
        }
        if (level.size() % 2) next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    return std::move(level.front());
}

}  // namespace

std::optional<BezPath> path_boolean_many(const BezPath& first, std::span<const BezPath> rest, PathOp op) {
    if (rest.empty()) return path_boolean_op(first, BezPath{}, PathOp::Union);
    if (rest.size() == 1) return path_boolean_op(first, rest[0], op);
    for (const BezPath& p : rest)
        if (!geom_path_is_valid(p)) return std::nullopt;
    if (!geom_path_is_valid(first)) return std::nullopt;
    std::vector<const BezPath*> all{&first};
    for (const BezPath& p : rest) all.push_back(&p);
    switch (op) {
    case PathOp::Union: return sweep_all(all, SweepFillRule::NonZero);
    case PathOp::Exclusion: return sweep_all(all, SweepFillRule::EvenOdd);
    case PathOp::Difference: {
        auto others = sweep_all(std::span(all).subspan(1), SweepFillRule::NonZero);
        if (!others) return std::nullopt;
        return path_boolean_op(first, *others, PathOp::Difference);
    }
    case PathOp::Intersection: {
        std::vector<BezPath> level;
        level.reserve(all.size());
        for (const BezPath* p : all) level.push_back(*p);
        return intersect_tree(std::move(level));
    }
    }
    return std::nullopt;
}

std::optional<std::vector<OverlapRegion>> path_overlap_regions(std::span<const OverlapShape> shapes) {
    if (shapes.size() > kOverlapMaxShapes) return std::nullopt;
    for (const OverlapShape& s : shapes)
        if (!geom_path_is_valid(s.path)) return std::nullopt;
    std::vector<BezPath> closed;
    closed.reserve(shapes.size());
    double far = 0;
    bool any = false;
    for (const OverlapShape& s : shapes) {
        closed.push_back(path_close_open_subpaths(s.path));
        if (!s.path.empty()) {
            any = true;
            far = std::max(far, largest_coord(s.path));
        }
    }
    if (!any) return std::vector<OverlapRegion>{};
    double acc = std::max(64 * 0x1p-52 * far, 1e-6);
    std::vector<SweepInput> inputs;
    for (std::uint32_t i = 0; i < closed.size(); ++i) inputs.push_back(SweepInput{&closed[i], i});
    auto arr = SweepArrangement::build(inputs, acc);
    if (!arr) return std::nullopt;

    // Covering set of every winding class, then the ordered set of those found on live segments.
    std::vector<std::vector<std::uint32_t>> cover(arr->class_count());
    for (std::uint32_t c = 0; c < cover.size(); ++c) {
        for (const auto& [index, w] : arr->winding(c).entries) {
            if (index >= shapes.size()) continue;
            bool in = shapes[index].even_odd ? (w & 1) != 0 : w != 0;
            if (in) cover[c].push_back(index);
        }
    }
    // Ordered covering sets; each with the classes having it and the segments bordering those classes.
    struct SetInfo {
        std::vector<std::uint32_t> classes, segments;
    };
    std::map<std::vector<std::uint32_t>, SetInfo> sets;
    std::vector<SetInfo*> set_of(cover.size(), nullptr);
    for (std::uint32_t c = 0; c < cover.size(); ++c) {
        if (cover[c].empty()) continue;
        set_of[c] = &sets[cover[c]];
        set_of[c]->classes.push_back(c);
    }
    auto segs = arr->segments();
    for (std::uint32_t i = 0; i < segs.size(); ++i) {
        SetInfo* l = set_of[segs[i].left_class];
        SetInfo* r = set_of[segs[i].right_class];
        if (l) l->segments.push_back(i);
        if (r && r != l) r->segments.push_back(i);
    }

    std::vector<OverlapRegion> regions;
    std::vector<char> selected(cover.size(), 0);
    for (const auto& [set, info] : sets) {
        if (info.segments.empty()) continue;
        for (std::uint32_t c : info.classes) selected[c] = 1;
        std::vector<SweepContour> contours = arr->contours_of_classes(selected, info.segments);
        for (std::uint32_t c : info.classes) selected[c] = 0;
        // Contours come outer first, each followed by its own holes.
        for (std::size_t i = 0; i < contours.size(); ++i) {
            if (!contours[i].outer) continue;
            OverlapRegion r;
            r.path = contours[i].path;
            for (std::size_t k = i + 1; k < contours.size() && !contours[k].outer; ++k)
                if (contours[k].parent == i) r.path.append(contours[k].path);
            r.covering = set;
            regions.push_back(std::move(r));
            if (regions.size() >= kOverlapMaxRegions) return regions;
        }
    }
    return regions;
}

}  // namespace zelto
