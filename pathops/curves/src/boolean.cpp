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
        sweep_boolean(path_close_open_subpaths(a), path_close_open_subpaths(b), FillRule::NonZero, op);
    if (!contours) return std::nullopt;
    BezPath out;
    for (const SweepContour& c : *contours) out.append(c.path);
    return out;
}

std::optional<BezPath> path_boolean_fold(std::span<const BezPath> paths, PathOp op) {
    if (paths.empty()) return BezPath{};
    if (paths.size() == 1) return path_boolean_op(paths[0], BezPath{}, PathOp::Union);
    auto result = path_boolean_op(paths[0], paths[1], op);
    for (std::size_t i = 2; result && i < paths.size(); ++i) result = path_boolean_op(*result, paths[i], op);
    return result;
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
