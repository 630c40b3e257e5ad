/*
 * Turns a grid frame's tracks and children into column and row positions, and applies them to the
 * document. Resolving only reads: it places the children, gathers the size each one demands, sizes
 * the tracks, and derives the frame's content size. The layout step resolves, resizes children
 * that fill their width, resolves again so that changed heights reach the rows, then sizes the
 * frame and puts each child in its cell. Snap lines are separate and come from the frame's visual
 * grids.
 */
#include "zelto/layout/grid_layout.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "layout_terms.hpp"
#include "zelto/document/walk_limits.hpp"
#include "zelto/layout/frame_layout.hpp"
#include "zelto/layout/node_size.hpp"

namespace zelto {

using namespace layout_detail;

namespace {

// The size one child asks of the tracks it covers, along one axis.
struct Demand {
    std::uint32_t start = 0;
    std::uint32_t span = 1;
    double value = 0;
};

// The same value serves as a length for fixed tracks and as a share for fill tracks; non-finite
// values count as 0.
double track_weight(const GridTrack& t) { return std::isfinite(t.value) ? std::clamp(t.value, 0.0, 1e6) : 0; }
double fixed_size(const GridTrack& t) { return track_weight(t); }

// Tracks beyond the defined list are fill tracks of weight 1.
bool is_fixed(const std::vector<GridTrack>& defs, std::size_t i) {
    return i < defs.size() && defs[i].sizing == Sizing::fixed;
}
// Not the opposite of is_fixed: a hug track is neither, and takes its size from its content alone.
bool is_fill(const std::vector<GridTrack>& defs, std::size_t i) {
    return i >= defs.size() || defs[i].sizing == Sizing::fill;
}
double weight_of(const std::vector<GridTrack>& defs, std::size_t i) {
    return i < defs.size() ? track_weight(defs[i]) : 1;
}

// Smallest sizes that hold the content. Fixed tracks come first, then children in one track, and
// wider children last, because they add only what the tracks under them still lack.
std::vector<double> base_sizes(std::size_t n, const std::vector<GridTrack>& defs, const std::vector<Demand>& demands,
                               bool hug, double gap) {
    std::vector<double> size(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (is_fixed(defs, i)) size[i] = fixed_size(defs[i]);
    for (const Demand& d : demands)
        if (d.span == 1 && d.start < n && !is_fixed(defs, d.start)) size[d.start] = std::max(size[d.start], d.value);
    for (const Demand& d : demands) {
        if (d.span < 2) continue;
        std::size_t end = std::size_t(d.start) + d.span;
        bool spans_fill = false;
        for (std::size_t i = d.start; i < end; ++i) spans_fill = spans_fill || is_fill(defs, i);
        // When the frame doesn't hug, fill tracks receive leftover space later, so a wide child
        // over one forces no growth here.
        if (!hug && spans_fill) continue;
        double covered = double(d.span - 1) * gap;
        std::vector<std::size_t> growable;
        for (std::size_t i = d.start; i < end; ++i) {
            if (i < n) covered += size[i];
            if (i < n && !is_fixed(defs, i)) growable.push_back(i);
        }
        if (d.value > covered && !growable.empty()) {
            // With gap 10 and tracks of 50 and 40, a child asking for 140 finds 100 covered, so
            // two growable tracks gain 20 each and become 70 and 60. Fixed tracks count as covered
            // but don't grow.
            double each = (d.value - covered) / double(growable.size());
            for (std::size_t i : growable) size[i] += each;
        }
    }
    return size;
}

// Shares the space left by other tracks among the fill tracks by weight, with each base size as a
// floor. If the bases alone exceed the space, the result overflows it.
std::vector<double> final_sizes(std::vector<double> size, const std::vector<GridTrack>& defs, double available,
                                bool share) {
    for (std::size_t i = 0; i < size.size(); ++i)
        if (is_fixed(defs, i)) size[i] = fixed_size(defs[i]);
    if (!share) return size;
    std::vector<std::size_t> S;
    double used = 0;
    for (std::size_t i = 0; i < size.size(); ++i) {
        if (is_fill(defs, i))
            S.push_back(i);
        else
            used += size[i];
    }
    // A track whose base is above its share keeps the base and leaves the set, and the rest share
    // again. With 300 available, equal weights and bases 150, 20 and 0, the first share is 100;
    // the first track stays at 150 and the others get 75 each. Every round that doesn't finish
    // removes a track, so the loop ends.
    while (!S.empty()) {
        double w = 0;
        for (std::size_t i : S) w += weight_of(defs, i);
        double per = w > 1e-12 ? std::max(available - used, 0.0) / w : 0;
        std::vector<std::size_t> rest;
        for (std::size_t i : S) {
            if (size[i] > weight_of(defs, i) * per)
                used += size[i];
            else
                rest.push_back(i);
        }
        if (rest.size() == S.size()) {
            for (std::size_t i : S) size[i] = weight_of(defs, i) * per;
            break;
        }
        S = std::move(rest);
    }
    return size;
}

// Start and end of each track, with the gap left out between one end and the next start.
std::vector<std::pair<double, double>> spans_from(const std::vector<double>& sizes, double start, double gap) {
    std::vector<std::pair<double, double>> out;
    double x = start;
    for (double s : sizes) {
        out.push_back({x, x + s});
        x += s + gap;
    }
    return out;
}

// Cell extent over spanned tracks; an index beyond the list gives 0, and the end is at least the start.
std::pair<double, double> cell_extent(const std::vector<std::pair<double, double>>& tracks, std::uint32_t first,
                                      std::uint32_t span) {
    // The gaps between spanned tracks belong to the cell: tracks 0 to 100 and 110 to 210 make one
    // cell from 0 to 210.
    double a = first < tracks.size() ? tracks[first].first : 0;
    std::size_t last = std::size_t(first) + std::max<std::uint32_t>(span, 1) - 1;
    double b = last < tracks.size() ? tracks[last].second : 0;
    return {a, std::max(a, b)};
}

// Negative when the child is larger than its cell, so a centred child sticks out equally on both
// sides.
double align_offset(CellAlign a, double cell, double extent) {
    switch (a) {
        case CellAlign::min: return 0;
        case CellAlign::center: return (cell - extent) * 0.5;
        case CellAlign::max: return cell - extent;
    }
    return 0;
}

}  // namespace

// Changes nothing in the document and gives no result unless the frame has a grid layout. Children
// count with their current boxes, so the answer depends on what has been resized before the call.
std::optional<GridLayout> layout_grid_resolve(const Document& doc, NodeId frame) {
    const Node* f = doc_node(doc, frame);
    if (!f || !f->layout() || f->layout()->mode != LayoutMode::grid) return std::nullopt;
    const AutoLayout& al = *f->layout();
    const ChildLayout& fcl = f->child_layout();
    const bool hug_h = fcl.sizing_h == Sizing::hug, hug_v = fcl.sizing_v == Sizing::hug;
    auto [placements, R] = layout_grid_place_children(doc, al, layout_flow_children(doc, frame));
    const std::uint32_t C = std::clamp<std::uint32_t>(al.grid_columns, 1, kMaxTracks);
    const double col_gap = max0(al.gap), row_gap = max0(al.cross_gap);
    const Insets ins = frame_insets(*f, al);

    std::vector<Demand> wd, hd;
    for (const GridPlacement& p : placements) {
        const Node* c = doc_node(doc, p.child);
        Rect b = c ? layout_node_box(*c) : Rect{};
        // A filling child takes its size from the track, so its present size must not hold the
        // track open; only its minimum counts. In a hugging frame there is no given space to fill,
        // and its box counts instead.
        bool fill_w = c && !hug_h && c->child_layout().sizing_h == Sizing::fill;
        bool fill_h = c && !hug_v && c->child_layout().sizing_v == Sizing::fill;
        wd.push_back({p.column, p.column_span, fill_w ? c->child_layout().min_w.value_or(0) : b.width()});
        hd.push_back({p.row, p.row_span, fill_h ? c->child_layout().min_h.value_or(0) : b.height()});
    }
    auto col_base = base_sizes(C, al.column_tracks, wd, hug_h, col_gap);
    auto row_base = base_sizes(R, al.row_tracks, hd, hug_v, row_gap);
    // Space for the tracks themselves; the gaps are taken off here because final_sizes knows
    // nothing of them.
    double avail_w = f->width - ins.left - ins.right - double(C - 1) * col_gap;
    double avail_h = f->height - ins.top - ins.bottom - double(R > 0 ? R - 1 : 0) * row_gap;
    auto cols = final_sizes(std::move(col_base), al.column_tracks, avail_w, !hug_h);
    auto rows = final_sizes(std::move(row_base), al.row_tracks, avail_h, !hug_v);

    GridLayout g;
    g.columns = spans_from(cols, ins.left, col_gap);
    g.rows = spans_from(rows, ins.top, row_gap);
    g.placements = std::move(placements);
    double sum_c = 0, sum_r = 0;
    for (double s : cols) sum_c += s;
    for (double s : rows) sum_r += s;
    double w = hug_h ? ins.left + ins.right + sum_c + double(C - 1) * col_gap : f->width;
    double h = hug_v ? ins.top + ins.bottom + sum_r + double(R > 0 ? R - 1 : 0) * row_gap : f->height;
    // A side that doesn't hug keeps the frame's own size even when the tracks overflow it.
    g.content_width = frame_side(w, fcl.min_w, fcl.max_w, ins.left + ins.right);
    g.content_height = frame_side(h, fcl.min_h, fcl.max_h, ins.top + ins.bottom);
    return g;
}

// The first list holds x positions and the second y positions, both mapped through T. Hidden grids
// are skipped.
std::pair<std::vector<double>, std::vector<double>> layout_grid_snap_lines(const Document& doc, NodeId frame,
                                                                           const Affine& T) {
    std::pair<std::vector<double>, std::vector<double>> out;
    const Node* f = doc_node(doc, frame);
    if (!f) return out;
    Point v{1, 0};
    const Node* n = f;
    // Carries the frame's x axis through its own and its ancestors' transforms, stopping at the
    // page. Moves don't matter, as v is a direction. The step limit ends the walk if parents form
    // a loop.
    for (std::size_t steps = 0; n && steps < kWalkUpLimit && !n->is<PageKind>(); ++steps) {
        const Affine& t = n->transform;
        v = {t.a() * v.x + t.c() * v.y, t.b() * v.x + t.d() * v.y};
        n = n->parent ? doc_node(doc, *n->parent) : nullptr;
    }
    double angle = std::atan2(v.y, v.x) * (-180.0 / std::numbers::pi);
    if (std::abs(angle) < 1e-9) angle = 0;
    if (angle <= -180) angle += 360;
    // A frame that appears turned gives no lines, since its edges would not be upright or level.
    // The negated test also rejects a NaN angle. A frame mirrored left to right has an angle of
    // 180 and is rejected too.
    if (!(std::abs(angle) < 1e-6)) return out;
    auto X = [&](double x, double y) { return T.a() * x + T.c() * y + T.e(); };
    auto Y = [&](double x, double y) { return T.b() * x + T.d() * y + T.f(); };
    for (const LayoutGrid& grid : f->grids()) {
        if (!grid.visible) continue;
        for (const Rect& b : layout_grid_rects(grid, f->width, f->height)) {
            switch (grid.kind) {
                case GridKind::columns:
                    out.first.push_back(X(b.x0, b.y0));
                    out.first.push_back(X(b.x1, b.y1));
                    break;
                case GridKind::rows:
                    out.second.push_back(Y(b.x0, b.y0));
                    out.second.push_back(Y(b.x1, b.y1));
                    break;
                case GridKind::grid:
                    // A square grid mixes both directions in one list; equal x0 and x1 mark an
                    // upright line.
                    if (std::abs(b.x0 - b.x1) < 1e-9)
                        out.first.push_back(X(b.x0, b.y0));
                    else
                        out.second.push_back(Y(b.x0, b.y0));
                    break;
            }
        }
    }
    return out;
}

namespace layout_detail {

void layout_grid_frame(Document& doc, NodeId F, const TextMeasure& measure, Depth depth) {
    const Node* f = doc_node(doc, F);
    if (!f || !f->layout()) return;
    // Copied, because the writes below can replace the frame's record.
    const AutoLayout al = *f->layout();
    const ChildLayout fcl = f->child_layout();
    const bool hug_h = fcl.sizing_h == Sizing::hug, hug_v = fcl.sizing_v == Sizing::hug;
    const Insets ins = frame_insets(*f, al);
    // The size before any change, kept for apply_constraints, which needs the whole difference and
    // not just the last step.
    const double W0 = f->width, H0 = f->height;
    // A hugging side keeps its old size for now; it becomes known only after the tracks are
    // resolved.
    double w = hug_h ? W0 : frame_side(W0, fcl.min_w, fcl.max_w, ins.left + ins.right);
    double h = hug_v ? H0 : frame_side(H0, fcl.min_h, fcl.max_h, ins.top + ins.bottom);
    layout_node_set_size(doc, F, w, h);

    auto g = layout_grid_resolve(doc, F);
    if (!g) return;
    // Widths are settled before heights, so a child whose height depends on its width, such as
    // wrapped text, has its new height when the rows are sized.
    if (!hug_h) {
        bool resized = false;
        for (const GridPlacement& p : g->placements) {
            const Node* c = doc_node(doc, p.child);
            if (!c || c->child_layout().sizing_h != Sizing::fill) continue;
            // A child that fills its row too is resized to its cell below, and the track sizes read only its
            // minimum: laying it out here as well would double the work at every level of a nest.
            if (!hug_v && c->child_layout().sizing_v == Sizing::fill) continue;
            auto [x0, x1] = cell_extent(g->columns, p.column, p.column_span);
            double cw = clamp_bounds(x1 - x0, c->child_layout().min_w, c->child_layout().max_w);
            resize_child(doc, p.child, cw, layout_node_box(*c).height(), measure, depth + 1);
            resized = true;
        }
        // Row sizes and placements from before the resizing are out of date, so the grid is
        // resolved anew.
        if (resized)
            if (auto again = layout_grid_resolve(doc, F)) g = std::move(again);
    }
    layout_node_set_size(doc, F, g->content_width, g->content_height);
    // With a layout present this touches absolute children only; those in the flow are placed by
    // the loop below.
    apply_constraints(doc, F, W0, H0, depth + 1);

    // The frame's main axis is horizontal here and its cross axis vertical. Alignments other than
    // center and max act as min.
    CellAlign def_h = al.main_align == MainAlign::center ? CellAlign::center
                      : al.main_align == MainAlign::max  ? CellAlign::max
                                                         : CellAlign::min;
    CellAlign def_v = al.cross_align == CrossAlign::center ? CellAlign::center
                      : al.cross_align == CrossAlign::max  ? CellAlign::max
                                                           : CellAlign::min;
    for (const GridPlacement& p : g->placements) {
        const Node* c = doc_node(doc, p.child);
        if (!c) continue;
        const ChildLayout cl = c->child_layout();
        auto [x0, x1] = cell_extent(g->columns, p.column, p.column_span);
        auto [y0, y1] = cell_extent(g->rows, p.row, p.row_span);
        Rect b = layout_node_box(*c);
        if (!hug_h && cl.sizing_h == Sizing::fill) {
            double cw = clamp_bounds(x1 - x0, cl.min_w, cl.max_w);
            // A height that doesn't fill stays as the earlier pass left it, and the child gets
            // both sides in a single call.
            double ch = !hug_v && cl.sizing_v == Sizing::fill ? clamp_bounds(y1 - y0, cl.min_h, cl.max_h) : b.height();
            resize_child(doc, p.child, cw, ch, measure, depth + 1);
        } else if (!hug_v && cl.sizing_v == Sizing::fill) {
            resize_child(doc, p.child, b.width(), clamp_bounds(y1 - y0, cl.min_h, cl.max_h), measure, depth + 1);
        }
        // Read again because resizing may have replaced the record, and the offsets need the
        // child's new box.
        const Node* after = doc_node(doc, p.child);
        if (!after) continue;
        Rect nb = layout_node_box(*after);
        // The child's own alignment wins over the frame's. It matters for filling children as
        // well, since a maximum can leave them smaller than the cell.
        double ox = align_offset(cl.grid_align_h.value_or(def_h), x1 - x0, nb.width());
        double oy = align_offset(cl.grid_align_v.value_or(def_v), y1 - y0, nb.height());
        layout_set_box_origin(doc, p.child, x0 + ox, y0 + oy);
    }
}

}  // namespace layout_detail

}  // namespace zelto
