/*
 * Changes node sizes and positions, passes a size change down to children, and keeps the stored
 * sizing modes valid. Positions are given for a node's bounding box in its parent, so they are set
 * after the size, which the box depends on. A resized frame moves its children by their
 * constraints, while a resized group scales all of its children; the two call each other down the
 * tree, up to kLayoutMaxDepth. Sizing modes are settled from the parent down, because a child's
 * mode depends on its parent's.
 */
#include "zelto/layout/node_size.hpp"

#include <cmath>

#include "layout_terms.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/curves/svg_path.hpp"

namespace zelto {

using layout_detail::is_text;

namespace {

// Nodes whose children scale with them instead of following constraints.
bool is_group_like(const Node& n) {
    return n.is<GroupKind>() || n.is<BooleanOpKind>();
}

// Size factors along the child's own axes for box factors (kx, ky).
std::pair<double, double> own_axis_factors(const Affine& t, double kx, double ky) {
    // Length of the axis after scaling, divided by its length before. For a child turned by 90
    // degrees, kx 2 and ky 1 give factors 1 and 2, so its own height doubles. An axis of almost no
    // length uses the fallback.
    auto factor = [](double p, double q, double kp, double kq, double fallback) {
        double den = std::hypot(p, q);
        if (!(den > 1e-12)) return fallback;
        double f = std::hypot(kp * p, kq * q) / den;
        return std::isfinite(f) ? f : fallback;
    };
    return {factor(t.a(), t.b(), kx, ky, kx), factor(t.c(), t.d(), kx, ky, ky)};
}

// The path is stored as text, so it is parsed, scaled and written back.
void rescale_text_path(TextPath& path, double rx, double ry) {
    auto parsed = parse_svg_path(path.d);
    if (!parsed) return;  // unreadable data stays as it was
    parsed->apply_affine(Affine::scale(rx, ry));
    path.d = path_to_svg(*parsed);
}

}  // namespace

Rect layout_node_box(const Node& n) {
    const Affine& t = n.transform;
    if (t.b() == 0 && t.c() == 0) {
        // Axis-aligned, the common case: two corners suffice when every number is finite.
        double x1 = t.e() + t.a() * n.width, y1 = t.f() + t.d() * n.height;
        // With an infinite number the zero terms of the full formula would turn into NaN (0 times
        // infinity), so such nodes take the general route.
        if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(t.e()) && std::isfinite(t.f()))
            return Rect::from_points({t.e(), t.f()}, {x1, y1});
    }
    return geom_affine_rect_bbox(t, Rect{0, 0, n.width, n.height});
}

void layout_node_set_size(Document& doc, NodeId id, double w, double h) {
    if (const Node* cur = doc_node(doc, id)) layout_detail::set_size(doc, id, *cur, w, h);
}

// A non-finite size keeps the current one and a negative size becomes 0. `cur` must be the present
// record of `id`. Use the returned pointer afterwards, as a write can replace that record.
const Node* layout_detail::set_size(Document& doc, NodeId id, const Node& cur, double w, double h) {
    double w2 = std::isfinite(w) ? std::max(w, 0.0) : cur.width;
    double h2 = std::isfinite(h) ? std::max(h, 0.0) : cur.height;
    if (std::abs(cur.width - w2) < kEps && std::abs(cur.height - h2) < kEps) {
        // Counts as written, but an unchanged record needn't be copied.
        doc_mark_changed(doc, id);
        return &cur;
    }
    Node* n = doc_node_mut_opt(doc, id);
    // A side of almost no length has no ratio to scale by, so its points stay where they are.
    double rx = n->width > kEps ? w2 / n->width : 1;
    double ry = n->height > kEps ? h2 / n->height : 1;
    if (auto* vec = n->as_mut<VectorKind>()) {
        // Points are stored in the node's own units and must follow its size: going from width 100
        // to 150 moves a vertex at x 40 to 60 and stretches a tangent of 10 to 15.
        for (Vertex& v : vec->network.vertices) {
            v.x *= rx;
            v.y *= ry;
        }
        for (Segment& s : vec->network.segments) {
            s.ta = {s.ta.x * rx, s.ta.y * ry};
            s.tb = {s.tb.x * rx, s.tb.y * ry};
        }
    } else if (auto* text = n->as_mut<TextData>(); text && text->path) {
        rescale_text_path(*text->path, rx, ry);
    }
    n->width = w2;
    n->height = h2;
    return n;
}

void layout_set_box_origin(Document& doc, NodeId id, double x, double y) {
    if (const Node* cur = doc_node(doc, id)) layout_detail::set_box_origin(doc, id, *cur, x, y);
}

// Moves the node so that its bounding box starts at (x, y), leaving rotation and scale alone. The
// box is measured without the translation, and its corner is then subtracted. For a 100 by 50 node
// turned by 90 degrees (a 0, b 1, c -1, d 0), that box starts at (-50, 0), so a target of (10, 20)
// gives a translation of (60, 20).
void layout_detail::set_box_origin(Document& doc, NodeId id, const Node& cur, double x, double y) {
    Affine linear = cur.transform;
    linear.m[4] = 0;
    linear.m[5] = 0;
    Rect box = geom_affine_rect_bbox(linear, Rect{0, 0, cur.width, cur.height});
    double e = x - box.x0, f = y - box.y0;
    if (cur.transform.m[4] == e && cur.transform.m[5] == f) {
        doc_mark_changed(doc, id);
        return;
    }
    Node* n = doc_node_mut_opt(doc, id);
    n->transform.m[4] = e;
    n->transform.m[5] = f;
}

// Call after the frame has its new size; old_w and old_h are the size it had before.
void layout_apply_constraints(Document& doc, NodeId frame, double old_w, double old_h) {
    layout_detail::apply_constraints(doc, frame, old_w, old_h, 0);
}

void layout_scale_group_children(Document& doc, NodeId group, double sx, double sy) {
    layout_detail::scale_group_children(doc, group, sx, sy, 0);
}

namespace layout_detail {

void apply_constraints(Document& doc, NodeId frame, double W0, double H0, Depth depth) {
    if (depth > kLayoutMaxDepth) return;
    const Node* f = doc_node(doc, frame);
    if (!f) return;
    double dx = f->width - W0, dy = f->height - H0;
    if (std::abs(dx) < kEps && std::abs(dy) < kEps) return;
    // Groups are handled by scale_group_children.
    if (is_group_like(*f)) return;
    double sx = W0 > kEps ? f->width / W0 : 1;
    double sy = H0 > kEps ? f->height / H0 : 1;
    bool has_layout = f->layout().has_value();
    // A copy, since writing to the document can replace the record that holds the list.
    std::vector<NodeId> children = f->children;
    // Children of an auto-layout frame are mostly skipped unread and unwritten: a finder makes
    // reading them in order cheap. Any write ends its use.
    NodeFinder finder;
    for (NodeId cid : children) {
        const Node* c = doc_nodes_get(doc.nodes, cid, finder);
        // Flow children of an auto layout get their place from that layout, so only absolute ones
        // respond to constraints.
        if (!c || (has_layout && !c->child_layout().absolute)) continue;
        finder = NodeFinder{};
        Rect b = layout_node_box(*c);
        double nx0 = b.x0, nx1 = b.x1, ny0 = b.y0, ny1 = b.y1;
        // With the frame going from 200 to 300 and a child from 20 to 60: right gives 120 to 160,
        // leftRight 20 to 160, center 70 to 110, and scale 30 to 90.
        switch (c->constraints.horizontal) {
            case HConstraint::left: break;
            case HConstraint::right: nx0 += dx; nx1 += dx; break;
            case HConstraint::leftRight: nx1 += dx; break;
            case HConstraint::center: nx0 += dx / 2; nx1 += dx / 2; break;
            case HConstraint::scale: nx0 *= sx; nx1 *= sx; break;
        }
        switch (c->constraints.vertical) {
            case VConstraint::top: break;
            case VConstraint::bottom: ny0 += dy; ny1 += dy; break;
            case VConstraint::topBottom: ny1 += dy; break;
            case VConstraint::center: ny0 += dy / 2; ny1 += dy / 2; break;
            case VConstraint::scale: ny0 *= sy; ny1 *= sy; break;
        }
        double kx = b.width() > kEps ? (nx1 - nx0) / b.width() : 1;
        double ky = b.height() > kEps ? (ny1 - ny0) / b.height() : 1;
        // The box factors hold along the parent's axes, but width and height run along the
        // child's, which differ when it is turned.
        auto [fx, fy] = own_axis_factors(c->transform, kx, ky);
        double w = c->width, h = c->height;
        double nw = w * fx, nh = h * fy;
        bool resized = std::abs(nw - w) > kEps || std::abs(nh - h) > kEps;
        // Kinds and old size are taken before the writes below, after which `c` may be out of
        // date.
        bool group_like = is_group_like(*c);
        bool frame_like = doc_kind_is_frame_like(c->kind);
        if (resized) layout_node_set_size(doc, cid, nw, nh);
        layout_set_box_origin(doc, cid, nx0, ny0);
        if (resized) {
            // A frame child needs its old size to find the difference, a group child only the
            // factors. A child that was merely moved needs neither, since its children are
            // relative to it.
            if (group_like)
                scale_group_children(doc, cid, fx, fy, depth + 1);
            else if (frame_like)
                apply_constraints(doc, cid, w, h, depth + 1);
        }
    }
}

// Ignores constraints: every child is scaled, and its centre moves by the same factors. At factor
// 2, an upright child from 10 to 30 has its centre moved from 20 to 40 and its width doubled, so
// it spans 20 to 60.
void scale_group_children(Document& doc, NodeId group, double sx, double sy, Depth depth) {
    if (depth > kLayoutMaxDepth) return;
    const Node* g = doc_node(doc, group);
    if (!g) return;
    std::vector<NodeId> children = g->children;
    for (NodeId cid : children) {
        const Node* c = doc_node(doc, cid);
        if (!c) continue;
        Rect b = layout_node_box(*c);
        auto [fx, fy] = own_axis_factors(c->transform, sx, sy);
        double w = c->width, h = c->height;
        bool group_like = is_group_like(*c);
        bool frame_like = doc_kind_is_frame_like(c->kind);
        layout_node_set_size(doc, cid, w * fx, h * fy);
        // Measured after the resize, because a turned child's box need not grow by exactly sx and
        // sy.
        Rect nb = layout_node_box(*doc_node(doc, cid));
        layout_set_box_origin(doc, cid, (b.x0 + b.x1) / 2 * sx - nb.width() / 2,
                              (b.y0 + b.y1) / 2 * sy - nb.height() / 2);
        if (group_like)
            scale_group_children(doc, cid, fx, fy, depth + 1);
        else if (frame_like)
            apply_constraints(doc, cid, w, h, depth + 1);
    }
}

}  // namespace layout_detail

namespace {

// A parent places its children in a flow: auto layout on a frame.
bool lays_out_children(const Node& parent) { return parent.layout() && doc_kind_is_frame_like(parent.kind); }

// Returns whether the stored modes changed. Reads the node and, of its parent, only what
// layout_sizing_context_equal compares.
bool normalize_held(Document& doc, NodeId id, const Node* n, const Node* parent) {
    // Uses the parent's modes as stored, so the parent must be normalized before its children.
    const LayerSizing s = parent ? layout_own_sizing(*n, parent, parent->child_layout().sizing_h,
                                                     parent->child_layout().sizing_v)
                                 : layout_own_sizing(*n, nullptr, Sizing::fixed, Sizing::fixed);
    if (s.h == n->child_layout().sizing_h && s.v == n->child_layout().sizing_v) return false;
    Node* m = doc_node_mut_opt(doc, id);
    m->child_layout_mut().sizing_h = s.h;
    m->child_layout_mut().sizing_v = s.v;
    return true;
}

bool normalize_one(Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return false;
    return normalize_held(doc, id, n, n->parent ? doc_node(doc, *n->parent) : nullptr);
}

}  // namespace

// Gives the modes the node can really have, without writing them. Parent modes are passed
// separately, so a caller can use ones that aren't stored on the parent.
LayerSizing layout_own_sizing(const Node& node, const Node* parent, Sizing parent_h, Sizing parent_v) {
    const Node* n = &node;
    bool flow_child = parent && lays_out_children(*parent) && !n->child_layout().absolute;
    bool can_hug = is_text(*n) || (n->layout() && doc_kind_is_frame_like(n->kind));
    auto normalize_axis = [&](Sizing s, Sizing parent_s) {
        switch (s) {
            case Sizing::fixed: return Sizing::fixed;
            case Sizing::hug: return can_hug ? Sizing::hug : Sizing::fixed;
            // Fill needs a flow parent whose size on this axis doesn't come from its children;
            // otherwise each would wait for the other. Absolute children are outside the flow and
            // become fixed.
            case Sizing::fill: return flow_child && parent_s != Sizing::hug ? Sizing::fill : Sizing::fixed;
        }
        return s;
    };
    Sizing h = normalize_axis(n->child_layout().sizing_h, parent_h);
    Sizing v = normalize_axis(n->child_layout().sizing_v, parent_v);
    // For text, auto_resize has the last word on hugging, but a valid fill survives it. With
    // AutoResize::height, fixed by fixed becomes fixed by hug; with none or truncate, hug becomes
    // fixed.
    if (const auto* t = n->as<TextData>()) {
        auto hug_unless_fill = [](Sizing s) { return s == Sizing::fill ? s : Sizing::hug; };
        switch (t->auto_resize) {
            case AutoResize::widthAndHeight:
                h = hug_unless_fill(h);
                v = hug_unless_fill(v);
                break;
            case AutoResize::height: v = hug_unless_fill(v); break;
            case AutoResize::none:
            case AutoResize::truncate:
                if (h == Sizing::hug) h = Sizing::fixed;
                if (v == Sizing::hug) v = Sizing::fixed;
                break;
        }
    }
    return {h, v};
}

// Settles the node first and then its direct children, which read its new modes. Deeper levels are
// not visited.
bool layout_normalize_sizing(Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return false;
    std::vector<NodeId> children = n->children;
    bool changed = normalize_one(doc, id);
    // The call stands left of || so that it runs for each child even after a change was found.
    for (NodeId c : children) changed = normalize_one(doc, c) || changed;
    return changed;
}

bool layout_normalize_own_sizing(Document& doc, NodeId id) { return normalize_one(doc, id); }

// For callers that already hold both records; `node` must be the present record of `id`.
bool layout_normalize_own_sizing(Document& doc, NodeId id, const Node& node, const Node* parent) {
    return normalize_held(doc, id, &node, parent);
}

// Covers everything normalize_held reads from a parent, so when a parent compares equal before and
// after an edit, the edit gives its children no new modes.
bool layout_sizing_context_equal(const Node& a, const Node& b) {
    return lays_out_children(a) == lays_out_children(b) && a.child_layout().sizing_h == b.child_layout().sizing_h &&
           a.child_layout().sizing_v == b.child_layout().sizing_v;
}

}  // namespace zelto
