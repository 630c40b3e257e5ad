// The arrange area's rows and the helpers the arranging commands share: top-level targets, their
// page-space boxes taken once, and stable sorts in the total order of floats.
#include "arrange.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// A table row holds a plain handler of context and arguments, so these adapters fix the direction
// or order mode that the shared commands take as an extra argument.
CmdResult pack_h(const CmdCtx& ctx, const Json& args) { return cmd_pack(ctx.tab, args, true); }
CmdResult pack_v(const CmdCtx& ctx, const Json& args) { return cmd_pack(ctx.tab, args, false); }
CmdResult order_front(const CmdCtx& ctx, const Json& args) { return cmd_arrange_order(ctx.tab, args, OrderMode::front); }
CmdResult order_forward(const CmdCtx& ctx, const Json& args) { return cmd_arrange_order(ctx.tab, args, OrderMode::forward); }
CmdResult order_backward(const CmdCtx& ctx, const Json& args) { return cmd_arrange_order(ctx.tab, args, OrderMode::backward); }
CmdResult order_back(const CmdCtx& ctx, const Json& args) { return cmd_arrange_order(ctx.tab, args, OrderMode::back); }

// Halves away from zero; a size above 0 stays at least 1, one at or below 0 at least 0.
double whole_size(double v) { return std::max(std::round(v), v > 0 ? 1.0 : 0.0); }

}  // namespace

std::expected<std::vector<NodeId>, CmdError> arrange_topmost_targets(std::string_view cmd, const DocTab* tab,
                                                                     const Json& args) {
    // Target errors are reported ahead of a missing document; past both checks the tab can be
    // dereferenced, which callers rely on when they call doc_mut on it.
    auto targets = cmd_target_ids(cmd, tab, args);
    if (!targets) return std::unexpected(targets.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    return cmd_ids_topmost(*tab->document, *targets);
}

// Ids without a box are dropped, so the result can be shorter than `ids` and must not be matched
// to it by index. `parents` belongs to the caller, who can pass the same cache on to the moves
// that follow.
std::vector<TargetBox> arrange_target_boxes(const Document& doc, const std::vector<NodeId>& ids,
                                            ParentWorlds& parents) {
    std::vector<TargetBox> out;
    out.reserve(ids.size());
    for (NodeId id : ids)
        if (auto box = cmd_layer_box(doc, id, parents)) out.push_back({id, *box});
    return out;
}

void arrange_sort_by(std::vector<TargetBox>& boxes, double (*key)(const Rect&)) {
    std::stable_sort(boxes.begin(), boxes.end(), [key](const TargetBox& a, const TargetBox& b) {
        // A plain < on NaN keys would break the strict weak ordering that stable_sort requires;
        // strong_order ranks NaN as well, and puts -0 before +0. Boxes with equal keys keep their
        // order.
        return std::strong_order(key(a.box), key(b.box)) < 0;
    });
}

// Works on the targets as given, without reducing them to the topmost, so a group and a layer
// inside it are both rounded when both are listed. It rounds each node's own transform and size,
// not its page-space box, so a layer under a scaled or shifted parent can still lie between
// pixels.
CmdResult cmd_arrange_round_to_pixels(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("arrange.roundToPixels", args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = ctx.doc();
    for (NodeId id : *targets) {
        Node* n = doc_node_mut_opt(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        // Halves go away from zero: 10.5 becomes 11 and -10.5 becomes -11.
        n->transform.m[4] = std::round(n->transform.m[4]);
        n->transform.m[5] = std::round(n->transform.m[5]);
        // A width of 0.3 rounds to 0 but is kept at 1, so a thin layer doesn't vanish; 0 stays 0,
        // and -3 becomes 0.
        n->width = whole_size(n->width);
        n->height = whole_size(n->height);
    }
    return cmd_ok();
}

// The table is static, so the returned span stays valid after the call.
std::span<const CommandSpec> arrange_rows() {
    static const CommandSpec kRows[] = {
        {"arrange.tidy", "Tidy up", "{ids?, spacing?}", cmd_arrange_tidy, true, {}, 4090},
        {"arrange.packH", "Pack horizontal", "{ids?}", pack_h, true, {}, 4100},
        {"arrange.packV", "Pack vertical", "{ids?}", pack_v, true, {}, 4110},
        {"arrange.roundToPixels", "Round to pixels", "{ids?}", cmd_arrange_round_to_pixels, true, {}, 4120},
        {"arrange.front", "Bring to front", "{ids?}", order_front, true, {}, 4130},
        {"arrange.forward", "Bring forward", "{ids?}", order_forward, true, {}, 4140},
        {"arrange.backward", "Send backward", "{ids?}", order_backward, true, {}, 4150},
        {"arrange.back", "Send to back", "{ids?}", order_back, true, {}, 4160},
    };
    return kRows;
}

}  // namespace zelto
