/*
 * Sizes and places the flow children of an auto-layout frame, then sizes the frame itself.
 * layout_frame and resize_read_child call each other: laying out a frame resizes its fill and
 * bounded children, and resizing a child that has its own layout lays that child out in turn. The
 * Depth passed down ends the recursion at kLayoutMaxDepth and carries the PassMemo that lets a
 * repeated resize be skipped. Inside a frame the order matters: children are measured, split into
 * lines and given their main sizes before the frame takes its own size, and positions come last
 * because they depend on that size.
 */
#include "zelto/layout/frame_layout.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "layout_terms.hpp"
#include "zelto/layout/grid_layout.hpp"
#include "zelto/layout/node_size.hpp"

namespace zelto {

using namespace layout_detail;

namespace layout_detail {
// resize_child for a caller that has just read the child's record `c`; returns the child's record after.
const Node* resize_read_child(Document& doc, NodeId child, const Node* c, double w, double h,
                              const TextMeasure& measure, Depth depth,
                              std::optional<std::pair<double, double>> constraints_from = std::nullopt);
}  // namespace layout_detail

namespace {

// Working state of one flow child while its frame is laid out. `main` and `cross` are measured
// from the transformed box, so a rotated child counts by its bounding box, while `main_size` is
// the room it takes along the line once fill sizes are shared out.
struct Rec {
    NodeId id = 0;
    // The child's record as last read; null once the pass wrote the child since.
    const Node* node = nullptr;
    double main = 0, cross = 0;  // box extents
    std::optional<double> main_min, main_max, cross_min, cross_max;
    bool main_fill = false, cross_fill = false;
    std::optional<double> baseline;
    double shift = 0;
    double main_size = 0;
    // A child that fills both axes of a wrapping line gets only its size from the fill sizing, and is laid out
    // once when it is placed at its line's size: the size it had before, which its constraints count from.
    std::optional<std::pair<double, double>> unsettled;
};

// `recs` holds indexes into the frame's record list. `main_len` includes the gaps and matters to a
// frame that hugs its main axis; `cross` starts as the line's content extent and may grow when the
// frame has room to spare.
struct Line {
    std::vector<std::size_t> recs;
    double main_len = 0;
    double cross = 0;
};

// Lets the layout steps be written once for both directions. wh also turns a (main, cross)
// position into (x, y).
struct Axes {
    bool horizontal = true;
    // (main, cross) -> (width, height)
    std::pair<double, double> wh(double main, double cross) const {
        return horizontal ? std::pair{main, cross} : std::pair{cross, main};
    }
    double main_of(const Rect& r) const { return horizontal ? r.width() : r.height(); }
    double cross_of(const Rect& r) const { return horizontal ? r.height() : r.width(); }
};

void set_auto_resize(Document& doc, NodeId id, AutoResize mode) {
    if (Node* n = doc_node_mut_opt(doc, id))
        if (auto* t = n->as_mut<TextData>()) t->auto_resize = mode;
}

bool has_bounds(const ChildLayout& c) { return c.min_w || c.max_w || c.min_h || c.max_h; }

// A text child sized to its text, then any child clamped to its bounds. Each step touches only the
// child itself, so one pass per child gives the same result as two passes over all children.
// `c` is the child's record as just read; returns it as it stands after.
const Node* size_text_and_bounds(Document& doc, NodeId cid, const Node* c, const TextMeasure& measure, Depth depth) {
    if (const auto* t = c->as<TextData>()) {
        // Text under a width limit is switched to `height` mode below, so a hugging text in that
        // mode is measured freely again here. Without this, a text once narrowed would never
        // return to its natural width after its content got shorter.
        bool sized_by_text = t->auto_resize == AutoResize::widthAndHeight ||
                             (t->auto_resize == AutoResize::height && c->child_layout().sizing_h == Sizing::hug);
        if (auto natural = sized_by_text ? measure.natural_size(doc, cid) : std::nullopt) {
            auto [w, h] = *natural;
            double w2 = clamp_bounds(w, c->child_layout().min_w, c->child_layout().max_w);
            double h2 = h;
            // A bound changed the width, so the height must be measured again at that width. With
            // a natural size of 300 × 20 and a maximum width of 200, the text gets width 200 and
            // the height of its wrapped lines, or 20 if the measure has no answer.
            if (std::abs(w2 - w) > 1e-6) {
                h2 = measure.size_at_width(doc, cid, w2).value_or(h);
                set_auto_resize(doc, cid, AutoResize::height);
            } else {
                set_auto_resize(doc, cid, AutoResize::widthAndHeight);
            }
            layout_node_set_size(doc, cid, w2, h2);
            // The write above makes the earlier record stale, so the bounds check below needs a
            // fresh read.
            c = doc_node(doc, cid);
        }
    }
    if (!has_bounds(c->child_layout())) return c;
    const ChildLayout& cl = c->child_layout();
    double w2 = clamp_bounds(c->width, cl.min_w, cl.max_w);
    double h2 = clamp_bounds(c->height, cl.min_h, cl.max_h);
    // Returning early matters beyond speed: storing a size marks the node changed even when the
    // size stays the same.
    if (std::abs(w2 - c->width) < kEps && std::abs(h2 - c->height) < kEps) return c;
    // Text takes both clamped sides directly. Through resize_read_child an auto-resizing text
    // would have its height measured again, and a height set by min_h or max_h would be lost.
    if (is_text(*c)) return set_size(doc, cid, *c, w2, h2);
    return resize_read_child(doc, cid, c, w2, h2, measure, depth + 1);
}

Rect box_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n ? layout_node_box(*n) : Rect{};
}

// Shares the line's free room equally among its fill children within their bounds, in rounds. When
// the clamped sizes add up to too much, the children held up by a minimum are fixed first; when
// too little, those held down by a maximum. With 300 free, A at most 50, B at least 280 and C
// unbounded, the first share is 100 and the sizes 50, 280 and 100 are 130 too much, so B is fixed
// at 280. The remaining 20 gives A and C 10 each; fixing A at 50 in the first round would have
// overflowed the line.
void distribute_fill(std::vector<Rec>& recs, const Line& line, double main_inner, double gap, MainAlign align) {
    double fixed = 0;
    std::vector<std::size_t> fill;
    for (std::size_t i : line.recs) {
        if (recs[i].main_fill)
            fill.push_back(i);
        else
            recs[i].main_size = recs[i].main, fixed += recs[i].main;
    }
    // The spacing alignments derive their gaps from leftover room, so no gap is reserved for them:
    // two unbounded fill children in 300 get 150 each, and start_and_spacing then finds nothing to
    // spread.
    bool packed = align == MainAlign::min || align == MainAlign::center || align == MainAlign::max;
    double gaps = packed ? double(line.recs.size() - 1) * gap : 0;
    // On overflow the share is 0, and fill children then get just their minimum.
    double free = std::max(0.0, main_inner - fixed - gaps);
    while (!fill.empty()) {
        double share = free / double(fill.size());
        std::vector<double> size(fill.size());
        double deviation = 0;
        for (std::size_t k = 0; k < fill.size(); ++k) {
            size[k] = clamp_bounds(share, recs[fill[k]].main_min, recs[fill[k]].main_max);
            deviation += size[k] - share;
        }
        std::vector<std::size_t> rest;
        for (std::size_t k = 0; k < fill.size(); ++k) {
            // A deviation of about zero means the clamped sizes use up the free room exactly, so
            // all remaining children are settled and the loop ends.
            bool take = std::abs(deviation) < 1e-9 || (deviation > 0 && size[k] > share + 1e-9) ||
                        (deviation < 0 && size[k] < share - 1e-9);
            if (take) {
                recs[fill[k]].main_size = size[k];
                free -= size[k];
            } else {
                rest.push_back(fill[k]);
            }
        }
        if (rest.size() == fill.size()) {
            // No record was fixed: repeating would change nothing, so the rest share what is left.
            for (std::size_t i : rest) recs[i].main_size = share;
            break;
        }
        fill = std::move(rest);
        // Minimums can use more than was left; the next share must not become negative.
        free = std::max(free, 0.0);
    }
}

// Returns the offset of the first child and the distance between neighbours. `free` is the room
// left by the children before gaps, and `gaps` the sum of the fixed gaps. For 3 children, 100 free
// and a gap of 10: center starts at 40, max at 80, spaceBetween puts 50 between children, and
// spaceEvenly uses 25 before, between and after. On overflow center and max start at a negative
// offset, while the spacing modes stop at 0.
std::pair<double, double> start_and_spacing(MainAlign align, double free, double gaps, double gap, std::size_t n) {
    switch (align) {
        case MainAlign::min: return {0, gap};
        case MainAlign::center: return {(free - gaps) * 0.5, gap};
        case MainAlign::max: return {free - gaps, gap};
        // A single child has no neighbour to be spaced from; the check also avoids dividing by
        // zero.
        case MainAlign::spaceBetween: return {0, n >= 2 ? std::max(0.0, free / double(n - 1)) : 0};
        case MainAlign::spaceAround: {
            double s = std::max(0.0, free / double(n));
            return {s / 2, s};
        }
        case MainAlign::spaceEvenly: {
            double s = std::max(0.0, free / double(n + 1));
            return {s, s};
        }
    }
    return {0, gap};
}

// Center and max go negative for a child larger than its line, which then sticks out. In a
// vertical frame no baselines are taken, so `shift` is 0 and baseline alignment acts like min.
double cross_offset(CrossAlign align, double line_cross, double c, double shift) {
    switch (align) {
        case CrossAlign::min: return 0;
        case CrossAlign::center: return (line_cross - c) * 0.5;
        case CrossAlign::max: return line_cross - c;
        case CrossAlign::baseline: return shift;
    }
    return 0;
}

}  // namespace

std::vector<NodeId> layout_flow_children(const Document& doc, NodeId frame) {
    std::vector<NodeId> out;
    const Node* f = doc_node(doc, frame);
    if (!f) return out;
    for (NodeId cid : f->children) {
        const Node* c = doc_node(doc, cid);
        if (c && c->visible && !c->child_layout().absolute) out.push_back(cid);
    }
    return out;
}

std::optional<double> layout_node_baseline(const Document& doc, NodeId id, const TextMeasure& measure, int depth) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    const Affine& t = n->transform;
    // A rotated, skewed or mirrored node has no usable baseline. The caller then gives it no
    // shift, so it sits at the top of its line.
    if (std::abs(t.b()) > 1e-9 || std::abs(t.c()) > 1e-9 || t.a() < 0 || t.d() < 0) return std::nullopt;
    if (is_text(*n)) {
        auto b = measure.first_baseline(doc, id);
        if (b && std::isfinite(*b)) return b;
        return std::nullopt;
    }
    if (doc_kind_is_frame_like(n->kind) && n->layout() && depth <= 31) {
        for (NodeId cid : layout_flow_children(doc, id)) {
            // The first child in child order that has a baseline decides, even if another lies
            // higher. Its baseline is relative to its own box, so the top of that box is added to
            // bring it into this frame's coordinates.
            if (auto b = layout_node_baseline(doc, cid, measure, depth + 1)) return *b + box_of(doc, cid).y0;
        }
    }
    return std::nullopt;
}

namespace layout_detail {

// A frame resized in this pass to a size its own layout reads as the one it was last laid out at, and still at
// the size that layout left it, would be laid out to the same result: only its own layout writes inside its
// subtree. Skipping it keeps nested fill frames from being laid out twice per level, which doubled the work at
// every level. The layout reads nothing of the given size on an axis the frame hugs, and on the others only
// the size within the frame's bounds and insets.
struct PassMemo {
    // `read_*` is what the layout took from the size it was given, none on a hugged axis; `got_*`
    // is the size the frame had when that layout ended. Both must match before a resize is
    // skipped.
    struct Entry {
        std::optional<double> read_w, read_h;
        double got_w, got_h;
    };
    std::unordered_map<NodeId, Entry> frames;
};

namespace {

// What the frame's own layout reads of the size (w, h) that it is given while it measures cur_w × cur_h.
std::pair<std::optional<double>, std::optional<double>> size_read(const Node& c, double w, double h, double cur_w,
                                                                  double cur_h) {
    const ChildLayout& cl = c.child_layout();
    const Insets ins = frame_insets(c, *c.layout());
    const auto read = [](Sizing s, double x, double cur, std::optional<double> mn, std::optional<double> mx,
                         double insets) -> std::optional<double> {
        // No value on a hugged axis makes any two given sizes compare equal there, since the
        // content decides the result.
        if (s == Sizing::hug) return std::nullopt;
        // Treats negative and non-finite input the way storing a size does. Bounds are applied
        // before comparing, so with a minimum width of 100, given widths of 40 and 80 read alike
        // and the second resize can be skipped.
        return frame_side(std::isfinite(x) ? std::max(x, 0.0) : cur, mn, mx, insets);
    };
    return {read(cl.sizing_h, w, cur_w, cl.min_w, cl.max_w, ins.left + ins.right),
            read(cl.sizing_v, h, cur_h, cl.min_h, cl.max_h, ins.top + ins.bottom)};
}

bool already_laid_out(const PassMemo* memo, const Node& c, NodeId id, double w, double h) {
    if (!memo) return false;
    auto it = memo->frames.find(id);
    if (it == memo->frames.end()) return false;
    const PassMemo::Entry& e = it->second;
    // The comparison is exact on purpose: if anything has stored another size since, the entry no
    // longer describes the content.
    if (e.got_w != c.width || e.got_h != c.height) return false;
    return size_read(c, w, h, c.width, c.height) == std::pair{e.read_w, e.read_h};
}

}  // namespace

}  // namespace layout_detail

void layout_frame(Document& doc, NodeId frame, const TextMeasure& measure) {
    // The memo lives for this one call, since edits between passes would make its entries stale.
    PassMemo memo;
    layout_detail::layout_frame(doc, frame, measure, {0, &memo});
}

void layout_resize_child(Document& doc, NodeId child, double width, double height, const TextMeasure& measure) {
    PassMemo memo;
    resize_child(doc, child, width, height, measure, {0, &memo});
}

namespace layout_detail {

std::optional<std::pair<double, double>> size_before_layout(Document& doc, NodeId child, double w, double h,
                                                            const TextMeasure& measure, Depth depth) {
    const Node* c = doc_node(doc, child);
    if (depth > kLayoutMaxDepth || !c) return std::nullopt;
    // A hugging frame's size comes out of its content, so it cannot be worked out without laying
    // that content out.
    const bool hugs = c->child_layout().sizing_h == Sizing::hug || c->child_layout().sizing_v == Sizing::hug;
    // Nodes without a layout of their own are resized in full too, as is a frame at the depth
    // limit, whose layout would not run and so would not apply the bounds assumed below.
    if (!c->layout() || !doc_kind_is_frame_like(c->kind) || hugs || depth + 1 > kLayoutMaxDepth) {
        resize_child(doc, child, w, h, measure, depth);
        return std::nullopt;
    }
    // Taken before the first write, because constraints must later count the change from this
    // size.
    const std::pair<double, double> before{c->width, c->height};
    layout_node_set_size(doc, child, w, h);
    // Read back rather than using `w` and `h`, since storing turns a negative size into 0 and
    // ignores a non-finite one.
    c = doc_node(doc, child);
    const ChildLayout& cl = c->child_layout();
    const Insets ins = frame_insets(*c, *c->layout());
    // As the layout steps size a frame that hugs neither axis: bounds and insets on the given size, and
    // again on the result; the grid steps store the first result before they size the content.
    const auto side_w = [&](double x) { return frame_side(x, cl.min_w, cl.max_w, ins.left + ins.right); };
    const auto side_h = [&](double x) { return frame_side(x, cl.min_h, cl.max_h, ins.top + ins.bottom); };
    double w1 = side_w(c->width), h1 = side_h(c->height);
    if (c->layout()->mode == LayoutMode::grid) {
        layout_node_set_size(doc, child, w1, h1);
        w1 = doc_node(doc, child)->width;
        h1 = doc_node(doc, child)->height;
    }
    layout_node_set_size(doc, child, side_w(w1), side_h(h1));
    return before;
}

void resize_child(Document& doc, NodeId child, double w, double h, const TextMeasure& measure, Depth depth,
                  std::optional<std::pair<double, double>> constraints_from) {
    if (depth > kLayoutMaxDepth) return;
    resize_read_child(doc, child, doc_node(doc, child), w, h, measure, depth, constraints_from);
}

// Order matters here: the memo check comes before any write, constraints move the content from the
// old size to the new one, and the frame's own layout runs last. A null record or excessive depth
// returns `c` untouched.
const Node* resize_read_child(Document& doc, NodeId child, const Node* c, double w, double h,
                              const TextMeasure& measure, Depth depth,
                              std::optional<std::pair<double, double>> constraints_from) {
    if (depth > kLayoutMaxDepth || !c) return c;
    if (const auto* t = c->as<TextData>();
        t && (t->auto_resize == AutoResize::widthAndHeight || t->auto_resize == AutoResize::height)) {
        // An imposed width ends free growth, so the text keeps that width and takes its height
        // from its lines. The given `h` serves as a fallback when the measure returns none.
        set_auto_resize(doc, child, AutoResize::height);
        double h2 = measure.size_at_width(doc, child, w).value_or(h);
        layout_node_set_size(doc, child, w, h2);
        return doc_node(doc, child);
    }
    if (c->layout() && already_laid_out(depth.memo, *c, child, w, h)) return c;
    const double cur_w = c->width, cur_h = c->height;
    // After size_before_layout the stored size is already the new one, so counting from it would
    // show the constraints no change. The caller passes the earlier size instead.
    const auto [w0, h0] = constraints_from.value_or(std::pair{cur_w, cur_h});
    bool frame_like = doc_kind_is_frame_like(c->kind);
    const Node* after = set_size(doc, child, *c, w, h);
    if (frame_like) {
        apply_constraints(doc, child, w0, h0, depth + 1);
        after = doc_node(doc, child);
    }
    if (!after || !after->layout()) return after;
    layout_detail::layout_frame(doc, child, measure, depth + 1);
    const Node* done = doc_node(doc, child);
    if (depth.memo && done && done->layout()) {
        // Worked out from the record after layout, but with the size held before the resize,
        // because that is what a non-finite `w` or `h` kept.
        const auto [read_w, read_h] = size_read(*done, w, h, cur_w, cur_h);
        depth.memo->frames[child] = {read_w, read_h, done->width, done->height};
    }
    return done;
}

void layout_frame(Document& doc, NodeId F, const TextMeasure& measure, Depth depth) {
    if (depth > kLayoutMaxDepth) return;
    const Node* f = doc_node(doc, F);
    if (!f || !f->layout()) return;
    // What is needed from the frame's record is copied before the first write, so `f` is not read
    // after the document starts to change. W0 and H0 stay as the size from which constraints count
    // the change.
    const AutoLayout al = *f->layout();
    const ChildLayout fcl = f->child_layout();
    const double W0 = f->width, H0 = f->height;
    const Insets ins = frame_insets(*f, al);
    double W = frame_side(W0, fcl.min_w, fcl.max_w, ins.left + ins.right);
    double H = frame_side(H0, fcl.min_h, fcl.max_h, ins.top + ins.bottom);

    if (al.mode == LayoutMode::grid) {
        // The grid steps expect text sizes and bounds to be settled already.
        for (NodeId cid : layout_flow_children(doc, F))
            if (const Node* c = doc_node(doc, cid)) size_text_and_bounds(doc, cid, c, measure, depth);
        layout_grid_frame(doc, F, measure, depth);
        return;
    }
    const std::vector<NodeId> children = f->children;

    const Axes ax{al.mode == LayoutMode::horizontal};
    const double main_insets = ax.horizontal ? ins.left + ins.right : ins.top + ins.bottom;
    const double cross_insets = ax.horizontal ? ins.top + ins.bottom : ins.left + ins.right;
    const double main_start = ax.horizontal ? ins.left : ins.top;
    const double cross_start = ax.horizontal ? ins.top : ins.left;
    double main_inner = (ax.horizontal ? W : H) - main_insets;
    double cross_inner = (ax.horizontal ? H : W) - cross_insets;
    // A negative gap is kept, so children may overlap; only a non-finite one becomes 0.
    const double gap = std::isfinite(al.gap) ? al.gap : 0;
    const double cross_gap = std::isfinite(al.cross_gap) ? al.cross_gap : 0;
    const bool hug_main = (ax.horizontal ? fcl.sizing_h : fcl.sizing_v) == Sizing::hug;
    const bool hug_cross = (ax.horizontal ? fcl.sizing_v : fcl.sizing_h) == Sizing::hug;
    // A frame that hugs its main axis has no width or height of its own to wrap against, so its
    // children stay in one line.
    const bool single = !al.wrap || hug_main;
    const bool baseline_mode = al.cross_align == CrossAlign::baseline && ax.horizontal;

    // Sizing a child touches only that child, so the flow children (those layout_flow_children
    // lists) are picked, sized and read in one pass, one lookup each.
    std::vector<Rec> recs;
    recs.reserve(children.size());
    for (NodeId cid : children) {
        const Node* c = doc_node(doc, cid);
        if (!c || !c->visible || c->child_layout().absolute) continue;
        c = size_text_and_bounds(doc, cid, c, measure, depth);
        if (!c) continue;
        const ChildLayout& cl = c->child_layout();
        Rect b = layout_node_box(*c);
        Rec r;
        r.id = cid;
        r.node = c;
        r.main = ax.main_of(b);
        r.cross = ax.cross_of(b);
        r.main_min = ax.horizontal ? cl.min_w : cl.min_h;
        r.main_max = ax.horizontal ? cl.max_w : cl.max_h;
        r.cross_min = ax.horizontal ? cl.min_h : cl.min_w;
        r.cross_max = ax.horizontal ? cl.max_h : cl.max_w;
        // Fill in a hugging frame would be circular, the frame waiting for the child and the child
        // for the frame. Such a child keeps its measured size.
        r.main_fill = (ax.horizontal ? cl.sizing_h : cl.sizing_v) == Sizing::fill && !hug_main;
        r.cross_fill = (ax.horizontal ? cl.sizing_v : cl.sizing_h) == Sizing::fill && !hug_cross;
        recs.push_back(r);
    }

    std::vector<Line> lines;
    if (single) {
        for (Rec& r : recs) {
            // Stretching across can change the length along the line: in a vertical frame, a
            // narrower text wraps and gets taller. It therefore happens before free room is shared
            // out, and `main` is measured again. Children that fill both axes wait until their
            // main size is known.
            if (!r.cross_fill || r.main_fill) continue;
            auto [w, h] = ax.wh(r.main, clamp_bounds(cross_inner, r.cross_min, r.cross_max));
            r.node = resize_read_child(doc, r.id, r.node, w, h, measure, depth + 1);
            r.main = ax.main_of(r.node ? layout_node_box(*r.node) : Rect{});
        }
        if (!recs.empty()) {
            Line line;
            for (std::size_t i = 0; i < recs.size(); ++i) line.recs.push_back(i);
            lines.push_back(std::move(line));
        }
    } else {
        // Wrapping counts a negative gap as 0, so overlap never lets more children onto a line.
        const double g = std::max(gap, 0.0);
        // The small slack keeps rounding from breaking a line that fits exactly. With 100 inside,
        // a gap of 10 and children of 45, two fit (45 + 10 + 45 = 100) and the third starts a new
        // line.
        const double limit = main_inner + 1e-6;
        Line cur;
        double running = 0;
        for (std::size_t i = 0; i < recs.size(); ++i) {
            // A fill child can shrink to its minimum, so that is all it claims when lines are
            // broken.
            double len = recs[i].main_fill ? recs[i].main_min.value_or(0) : recs[i].main;
            // The first child of a line is accepted even when it is too long, so no line is ever
            // empty.
            if (!cur.recs.empty() && running + g + len > limit) {
                lines.push_back(std::move(cur));
                cur = Line{};
                running = 0;
            }
            running = cur.recs.empty() ? len : running + g + len;
            cur.recs.push_back(i);
        }
        if (!cur.recs.empty()) lines.push_back(std::move(cur));
    }

    for (const Line& line : lines) distribute_fill(recs, line, main_inner, gap, al.main_align);

    for (Rec& r : recs) {
        if (!r.main_fill) continue;
        // In a single line the cross room is already known, so a child filling both axes gets its
        // final size in one resize.
        double cross = single && r.cross_fill ? clamp_bounds(cross_inner, r.cross_min, r.cross_max) : r.cross;
        auto [w, h] = ax.wh(r.main_size, cross);
        if (!single && r.cross_fill) {
            // With wrapping, the line's cross size is not known until its children are measured.
            // The child gets a provisional size now and is laid out when placed.
            r.unsettled = size_before_layout(doc, r.id, w, h, measure, depth + 1);
            r.node = doc_node(doc, r.id);
        } else {
            r.node = resize_read_child(doc, r.id, r.node, w, h, measure, depth + 1);
        }
        // The new main size may have changed the cross extent, as when text wraps to a new width,
        // and line heights depend on it.
        r.cross = ax.cross_of(r.node ? layout_node_box(*r.node) : Rect{});
    }

    // Baselines wait until main sizes are settled, because resizing can move the first line of
    // text. Children that fill the cross axis take no part.
    if (baseline_mode)
        for (Rec& r : recs)
            if (!r.cross_fill) r.baseline = layout_node_baseline(doc, r.id, measure, 0);

    double longest = 0, total_cross = 0;
    for (Line& line : lines) {
        double sum = 0, base = 0;
        for (std::size_t i : line.recs) {
            sum += recs[i].main_size;
            if (recs[i].baseline) base = std::max(base, *recs[i].baseline);
        }
        line.main_len = sum + double(line.recs.size() - 1) * gap;
        bool all_fill = true;
        double cross_nonfill = 0, cross_all = 0;
        bool first_nonfill = true, first_all = true;
        for (std::size_t i : line.recs) {
            Rec& r = recs[i];
            // Lowers the child so its baseline meets the deepest one in the line: baselines of 12
            // and 20 give shifts of 8 and 0. The shift counts toward the line's cross size below,
            // so a lowered child still fits.
            r.shift = r.baseline ? base - *r.baseline : 0;
            double v = r.cross + r.shift;
            cross_all = first_all ? v : std::max(cross_all, v);
            first_all = false;
            if (!r.cross_fill) {
                all_fill = false;
                cross_nonfill = first_nonfill ? v : std::max(cross_nonfill, v);
                first_nonfill = false;
            }
        }
        // Stretching children follow the line rather than set its size; their own extents count
        // just when the line holds nothing else.
        line.cross = all_fill ? cross_all : cross_nonfill;
        longest = std::max(longest, line.main_len);
        total_cross += line.cross;
    }
    if (!lines.empty()) total_cross += cross_gap * double(lines.size() - 1);

    // The frame's own size.
    double main_dim = ax.horizontal ? W : H;
    double cross_dim = ax.horizontal ? H : W;
    if (hug_main) main_dim = main_insets + longest;
    if (hug_cross) cross_dim = cross_insets + total_cross;
    auto [width, height] = ax.wh(main_dim, cross_dim);
    // Bounds are applied again because hugging may have replaced the size they were first applied
    // to.
    width = frame_side(width, fcl.min_w, fcl.max_w, ins.left + ins.right);
    height = frame_side(height, fcl.min_h, fcl.max_h, ins.top + ins.bottom);
    layout_node_set_size(doc, F, width, height);
    // Runs before the placing step, so the positions set there are the final ones for flow
    // children.
    apply_constraints(doc, F, W0, H0, depth + 1);
    if (const Node* nf = doc_node(doc, F)) {
        // Lines and children are aligned within the size actually stored, which hugging may have
        // changed. Fill sizes stay valid, since an axis that hugs has no fill children.
        main_inner = (ax.horizontal ? nf->width : nf->height) - main_insets;
        cross_inner = (ax.horizontal ? nf->height : nf->width) - cross_insets;
    }

    // Lines across the cross axis.
    double cross_pos = cross_start;
    double line_gap = cross_gap;
    if (lines.size() == 1) {
        // A lone line takes the frame's whole inner cross size, so its children align to the frame
        // and not to the tallest among them.
        lines[0].cross = max0(cross_inner);
    } else if (lines.size() >= 2) {
        double sum = 0;
        for (const Line& l : lines) sum += l.cross;
        double free = cross_inner - sum;
        double per = free / double(lines.size() - 1);
        // Lines are spread apart just when room is left over: 3 lines with 60 free are 30 apart.
        // Without spare room they are packed with no gap.
        if (al.content_align == ContentAlign::spaceBetween && per > 0) {
            line_gap = per;
        } else {
            line_gap = al.content_align == ContentAlign::spaceBetween ? 0 : cross_gap;
            double rest = free - double(lines.size() - 1) * line_gap;
            bool all_fill = std::all_of(recs.begin(), recs.end(), [](const Rec& r) { return r.cross_fill; });
            if (rest > 0 && all_fill) {
                // When all children fill the cross axis, the lines absorb the spare room. With 200
                // inside, lines of 60 and 80 and a gap of 20, 40 is left, so they become 80 and
                // 100.
                for (Line& l : lines) l.cross += rest / double(lines.size());
            } else if (al.cross_align == CrossAlign::center) {
                // `rest` is negative when the lines overflow, which makes centered lines stick out
                // equally on both sides.
                cross_pos += rest * 0.5;
            } else if (al.cross_align == CrossAlign::max) {
                cross_pos += rest;
            }
        }
    }

    // Placing.
    for (const Line& line : lines) {
        const double L = max0(line.cross);
        double sum = 0;
        for (std::size_t i : line.recs) sum += recs[i].main_size;
        const std::size_t n = line.recs.size();
        const double free = main_inner - sum;
        const double gaps = double(n - 1) * gap;
        auto [start, spacing] = start_and_spacing(al.main_align, free, gaps, gap, n);
        double main_pos = main_start + start;
        for (std::size_t i : line.recs) {
            const Rec& r = recs[i];
            double c = r.cross;
            const Node* node = r.node;
            if (r.cross_fill) {
                c = clamp_bounds(L, r.cross_min, r.cross_max);
                // In a single line the child already has this cross size. With wrapping the line's
                // size is known only now, so this is where the child gets its final size and its
                // content is laid out.
                if (!single) {
                    auto [w, h] = ax.wh(r.main_size, c);
                    node = resize_read_child(doc, r.id, node, w, h, measure, depth + 1, r.unsettled);
                }
            }
            double off = cross_offset(al.cross_align, L, c, r.shift);
            auto [x, y] = ax.wh(main_pos, cross_pos + off);
            if (node) set_box_origin(doc, r.id, *node, x, y);
            // Advances by the size assigned along the line, the same one used to compute the free
            // room, so the spacing adds up.
            main_pos += r.main_size + spacing;
        }
        cross_pos += L + line_gap;
    }
}

}  // namespace layout_detail

}  // namespace zelto
