/*
 * Works out where among an auto-layout frame's children a pointer would drop something, and the
 * segment that marks the spot. Boxes are first reordered so that slots 0 and 2 run along the main
 * axis and 1 and 3 across it, which lets the same code serve both directions. Wrapped layouts are
 * split into lines and the line nearest the pointer is searched; other layouts, grids included,
 * search the whole flow. In both, the drop goes before the first child whose centre lies past the
 * pointer. Hidden and absolute children take no part, yet they still count in the index returned.
 */
#include "zelto/engine/routines/drop.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

constexpr double kLineStep = 0.5;
constexpr double kLineOffset = 2;

std::optional<std::array<double, 4>> main_first_box(const Document& doc, NodeId id, bool vertical) {
    auto b = doc_node_world_bounds(doc, id);
    if (!b) return std::nullopt;
    if (vertical) return std::array<double, 4>{b->y0, b->x0, b->y1, b->x1};
    return std::array<double, 4>{b->x0, b->y0, b->x1, b->y1};
}

double centre(const std::array<double, 4>& b) { return (b[0] + b[2]) / 2; }

std::array<double, 4> page_line(double pos, double lo, double hi, bool vertical) {
    // Along a vertical main axis the line runs across x; along a horizontal one across y.
    if (vertical) return {lo, pos, hi, pos};
    return {pos, lo, pos, hi};
}

}  // namespace

std::vector<std::vector<DropLineItem>> layout_drop_lines(const Document& doc, std::span<const NodeId> flow,
                                                         bool vertical) {
    std::vector<std::vector<DropLineItem>> lines;
    for (std::size_t i = 0; i < flow.size(); ++i) {
        auto box = main_first_box(doc, flow[i], vertical);
        if (!box) continue;
        DropLineItem item{i, *box};
        // A line ends where the main start falls back by more than 0.5: starts of 0, 50, 100, 0
        // make two lines, while 100 followed by 99.6 stays on one. The comparison is negated so
        // that a start that is not a number also opens a line.
        if (lines.empty() || !(item.box[0] >= lines.back().back().box[0] - kLineStep)) lines.emplace_back();
        lines.back().push_back(item);
    }
    return lines;
}

std::optional<DropSpot> layout_auto_drop_index(const Document& doc, NodeId frame, double x, double y,
                                               std::span<const NodeId> excluded) {
    const Node* f = doc_node(doc, frame);
    if (!f || !f->layout()) return std::nullopt;
    const AutoLayout& layout = *f->layout();
    const bool vertical = layout.mode == LayoutMode::vertical;

    std::vector<NodeId> remaining;
    for (NodeId c : f->children)
        if (std::find(excluded.begin(), excluded.end(), c) == excluded.end()) remaining.push_back(c);
    std::vector<NodeId> flow;
    std::vector<std::uint64_t> place;  // each flow child's position among the remaining children
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        const Node* n = doc_node(doc, remaining[i]);
        if (!n || !n->visible || n->child_layout().absolute) continue;
        flow.push_back(remaining[i]);
        place.push_back(i);
    }
    const double main = vertical ? y : x;
    const double cross = vertical ? x : y;
    // The default answer, the end of the remaining children with no marker, stands when the flow
    // is empty or none of its children has a box.
    DropSpot spot{remaining.size(), std::nullopt};
    // A pointer that is not a number finds no place among the children: the drop goes last, unmarked.
    if (!std::isfinite(main) || !std::isfinite(cross)) return spot;

    if (layout.wrap && layout.mode != LayoutMode::grid) {
        const auto lines = layout_drop_lines(doc, flow, vertical);
        if (lines.empty()) return spot;
        std::size_t chosen = 0;
        double best = 0;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            double lo = lines[l].front().box[1], hi = lines[l].front().box[3];
            for (const DropLineItem& it : lines[l]) {
                lo = std::min(lo, it.box[1]);
                hi = std::max(hi, it.box[3]);
            }
            // Zero anywhere within the line's cross extent; on a tie the strict comparison below
            // keeps the earlier line.
            const double d = cross < lo ? lo - cross : cross > hi ? cross - hi : 0;
            if (l == 0 || d < best) {
                chosen = l;
                best = d;
            }
        }
        const auto& line = lines[chosen];
        double lo = line.front().box[1], hi = line.front().box[3];
        for (const DropLineItem& it : line) {
            lo = std::min(lo, it.box[1]);
            hi = std::max(hi, it.box[3]);
        }
        const DropLineItem* before = nullptr;
        for (const DropLineItem& it : line)
            if (centre(it.box) > main) {
                before = &it;
                break;
            }
        if (before) {
            spot.index = place[before->flow_position];
            spot.line = page_line(before->box[0] - kLineOffset, lo, hi, vertical);
        } else {
            const DropLineItem& last = line.back();
            // The place of the next flow child, even one on another line, so out-of-flow siblings
            // between them stay ahead of the drop: with A, hidden H and B remaining, place is {0,
            // 2} and a drop after A gives 2.
            spot.index = last.flow_position + 1 < place.size() ? place[last.flow_position + 1] : remaining.size();
            spot.line = page_line(last.box[2] + kLineOffset, lo, hi, vertical);
        }
        return spot;
    }

    for (std::size_t k = 0; k < flow.size(); ++k) {
        auto box = main_first_box(doc, flow[k], vertical);
        if (!box || !(centre(*box) > main)) continue;
        spot.index = place[k];
        spot.line = page_line((*box)[0] - kLineOffset, (*box)[1], (*box)[3], vertical);
        return spot;
    }
    // No centre lies past the pointer, so the index stays at the end and the marker goes behind
    // the last flow child.
    if (!flow.empty())
        if (auto box = main_first_box(doc, flow.back(), vertical))
            spot.line = page_line((*box)[2] + kLineOffset, (*box)[1], (*box)[3], vertical);
    return spot;
}

}  // namespace zelto
