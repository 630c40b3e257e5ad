// The align area: lining the top-level targets up along an edge or centre of their common box, or
// of the parent's box for a single layer.
#include "arrange.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

Point align_offset(AlignEdge edge, const Rect& r, const Rect& b) {
    switch (edge) {
    case AlignEdge::left: return {r.x0 - b.x0, 0};
    case AlignEdge::hcenter: return {(r.x0 + r.x1) / 2 - (b.x0 + b.x1) / 2, 0};
    case AlignEdge::right: return {r.x1 - b.x1, 0};
    case AlignEdge::top: return {0, r.y0 - b.y0};
    case AlignEdge::vcenter: return {0, (r.y0 + r.y1) / 2 - (b.y0 + b.y1) / 2};
    case AlignEdge::bottom: return {0, r.y1 - b.y1};
    }
    return {0, 0};
}

template <AlignEdge edge>
CmdResult align_row(const CmdCtx& ctx, const Json& args) {
    return cmd_align(ctx.tab, args, edge);
}

}  // namespace

CmdResult cmd_align(DocTab* tab, const Json& args, AlignEdge edge) {
    auto targets = arrange_topmost_targets("align", tab, args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = doc_mut(*tab);
    ParentWorlds parents;
    Rect reference{0, 0, 0, 0};
    if (targets->size() == 1) {
        // A single layer aligns within its parent frame or group, never within the page.
        const Node* n = doc_node(doc, targets->front());
        if (!n || !n->parent) return cmd_ok();
        const Node* parent = doc_node(doc, *n->parent);
        if (parent && doc_is_page(*parent)) return cmd_ok();
        if (auto box = doc_node_world_bounds(doc, *n->parent)) reference = *box;
    } else {
        const std::vector<TargetBox> boxes = arrange_target_boxes(doc, *targets, parents);
        if (!boxes.empty()) {
            reference = boxes.front().box;
            for (const TargetBox& t : boxes) reference = reference.union_with(t.box);
        }
    }
    for (NodeId id : *targets) {
        // Measured as it stands now: a layer listed twice is already in place the second time.
        const auto box = cmd_layer_box(doc, id, parents);
        if (!box) continue;
        const Point d = align_offset(edge, reference, *box);
        if (auto ok = cmd_node_move_by(doc, id, d.x, d.y, "align", "ids", &parents); !ok)
            return std::unexpected(ok.error());
    }
    return cmd_ok();
}

std::span<const CommandSpec> align_rows() {
    static const CommandSpec kRows[] = {
        {"align.left", "Align left", "{ids?}", align_row<AlignEdge::left>, true, {}, 4010},
        {"align.hcenter", "Align horizontal centers", "{ids?}", align_row<AlignEdge::hcenter>, true, {}, 4020},
        {"align.right", "Align right", "{ids?}", align_row<AlignEdge::right>, true, {}, 4030},
        {"align.top", "Align top", "{ids?}", align_row<AlignEdge::top>, true, {}, 4040},
        {"align.vcenter", "Align vertical centers", "{ids?}", align_row<AlignEdge::vcenter>, true, {}, 4050},
        {"align.bottom", "Align bottom", "{ids?}", align_row<AlignEdge::bottom>, true, {}, 4060},
    };
    return kRows;
}

}  // namespace zelto
