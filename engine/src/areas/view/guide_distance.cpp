/*
 * Finds the free distance on each side of a ruler guide. The owner's box gives the starting edges,
 * its children's boxes narrow them, and a line is emitted from the edge before the guide and to
 * the edge after it. The guide's position must be in page space, like the boxes.
 */
#include "areas/view/guide_distance.hpp"

#include <cmath>

#include "zelto/curves/rect.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

constexpr std::size_t kChildLimit = 512;

// Page boxes of the direct visible children with finite coordinates, at most 512 visible ones examined.
std::vector<Rect> child_page_boxes(const Document& doc, const Node& owner) {
    std::vector<Rect> out;
    std::size_t seen = 0;
    for (NodeId c : owner.children) {
        const Node* n = doc_node(doc, c);
        if (n == nullptr || !n->visible) continue;
        // Hidden and missing children don't count towards the limit, but visible ones without
        // finite bounds do.
        if (++seen > kChildLimit) break;
        if (auto box = doc_node_world_bounds(doc, c); box && box->is_finite()) out.push_back(*box);
    }
    return out;
}

}  // namespace

std::vector<MeasureLine> guide_distance_lines(const Document& doc, NodeId owner, bool vertical, double p) {
    std::vector<MeasureLine> out;
    const Node* node = doc_node(doc, owner);
    if (node == nullptr || !std::isfinite(p)) return out;
    auto box = doc_node_world_bounds(doc, owner);
    if (!box || !box->is_finite()) return out;
    // Work along the guide's normal axis `a` with the other axis `b`; swap back when emitting.
    auto along = [&](const Rect& r, double& a0, double& a1, double& b0, double& b1) {
        if (vertical) {
            a0 = r.x0, a1 = r.x1, b0 = r.y0, b1 = r.y1;
        } else {
            a0 = r.y0, a1 = r.y1, b0 = r.x0, b1 = r.x1;
        }
    };
    double a0, a1, b0, b1;
    along(*box, a0, a1, b0, b1);
    // A guide on or outside the owner's edge gets no lines.
    if (!(a0 < p && p < a1)) return out;
    double lo = a0, hi = a1;
    // Each line sits at the middle of the box whose edge it touches, starting with the owner's.
    double m = (b0 + b1) / 2, h_lo = m, h_hi = m;
    for (const Rect& child : child_page_boxes(doc, *node)) {
        double c0, c1, d0, d1;
        along(child, c0, c1, d0, d1);
        double c = (d0 + d1) / 2;
        // Both edges of a child can serve either side. In an owner from 0 to 200 with the guide at
        // 50, a child from 20 to 40 moves `lo` to 20, then 40; one from 10 to 80 around the guide
        // gives `lo` 10 and `hi` 80. An edge exactly on the guide makes that side's distance 0.
        if (lo < c0 && c0 <= p) lo = c0, h_lo = c;
        if (lo < c1 && c1 <= p) lo = c1, h_lo = c;
        if (p <= c0 && c0 < hi) hi = c0, h_hi = c;
        if (p <= c1 && c1 < hi) hi = c1, h_hi = c;
    }
    if (vertical) {
        push_measure_line(out, lo, h_lo, p, h_lo);
        push_measure_line(out, p, h_hi, hi, h_hi);
    } else {
        push_measure_line(out, h_lo, lo, h_lo, p);
        push_measure_line(out, h_hi, p, h_hi, hi);
    }
    return out;
}

}  // namespace zelto
