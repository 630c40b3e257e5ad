// The node area: rows, and moving layers in the tree (reparent, reorder). Creation is in
// node_create.cpp, node.set in node_set.cpp; node.get reads the inspector, so its handler is in dev/.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "shared/edit_targets.hpp"
#include "node.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/node_create.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/pattern_guard.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// NaN fails both comparisons that would sort it out, so it has its own test; it and anything below
// zero mean the front of the list. Other values go through the saturating cast because a plain
// cast of a double too large for the integer is undefined behaviour.
std::uint64_t whole_index(double v) {
    if (std::isnan(v) || v < 0) return 0;
    return saturating_cast<std::uint64_t>(v);
}

}  // namespace

// The node area's rows in catalogue order.
std::span<const CommandSpec> node_rows() {
    // The array is static because the returned span only refers to it; a local one would be gone
    // by the time a caller read the rows.
    static const CommandSpec kRows[] = {
        {"node.create", "Create layer",
         "{type: rectangle|ellipse|polygon|star|line|arrow|vector|text|frame|section|component|slice, x?, y? (relative to "
         "the parent frame; groups don't count), width?, height?, parent? (id; default: the page), index?, name?, text? | "
         "characters? (for text), path? (SVG path data for vector) | points? [[x, y], ...] (vector), closed? (vector), "
         "props? {node.set keys}, select? (default true)}",
         cmd_node_create, true, {}, 1010},
        {"node.set", "Set properties", kNodeSetHelp, cmd_node_set, true, {}, 2470},
        {"node.get", "Get layer", "{id}", nullptr /* the inspector's (filled in by the wiring) */, false, {}, 2480},
        {"node.reparent", "Move layer into", "{ids?, parent, index?}", cmd_node_reparent, true, {}, 2490},
        {"node.reorder", "Reorder layer", "{id, index}", cmd_node_reorder, true, {}, 2500},
    };
    return kRows;
}

// Moves the targets next to a fixed neighbour instead of to a fixed number, since every move
// shifts the positions of the layers after it.
CmdResult cmd_node_reparent(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("node.reparent", args);
    if (!targets) return std::unexpected(targets.error());
    auto parent = cmd_arg_node_id("node.reparent", args, "parent");
    if (!parent) return std::unexpected(parent.error());
    std::optional<std::uint64_t> index;
    if (auto n = cmd_arg_number_opt(args, "index")) index = whole_index(*n);
    // The targets are reduced and sorted here, so the order in which the caller listed the ids
    // doesn't decide the order in which they land.
    const std::vector<NodeId> moving =
        cmd_ids_in_tree_order(*ctx.tab->document, cmd_ids_topmost(*ctx.tab->document, *targets));
    const std::unordered_set<NodeId> moving_set(moving.begin(), moving.end());

    // The anchor is the first child at or after `index` that stays where it is. With children A,
    // B, C, D, moving A and C to index 2 passes over C and takes D. It stays empty when no index
    // is given, the index is past the end or only moving layers follow it.
    std::optional<NodeId> anchor;
    if (index)
        if (const Node* p = doc_node(*ctx.tab->document, *parent))
            for (std::size_t i = *index; i < p->children.size(); ++i)
                if (!moving_set.contains(p->children[i])) {
                    anchor = p->children[i];
                    break;
                }

    // The writable document is taken only after the arguments have been read; the lookups above go
    // through the tab's read-only one.
    Document& doc = ctx.doc();
    for (NodeId id : moving) {
        // The anchor's position is looked up again for each layer. Moving X and Y from elsewhere
        // to before B in A, B puts X at 1, which pushes B to 2, so Y goes to 2 and the result is
        // A, X, Y, B. Without an anchor `at` keeps its default.
        ChildIndex at;
        if (anchor)
            if (const Node* p = doc_node(doc, *parent)) {
                auto it = std::find(p->children.begin(), p->children.end(), *anchor);
                if (it != p->children.end()) at = static_cast<std::uint64_t>(it - p->children.begin());
            }
        if (auto r = doc_move_node(doc, id, *parent, at); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    }
    // A layer whose pattern fill draws the container it now sits in would draw itself.
    for (NodeId id : moving)
        if (auto loop = pattern_chain_error_in_subtree(doc, id))
            return std::unexpected(CmdError::invalid_params("node.reparent", *loop));
    return cmd_ok();
}

CmdResult cmd_node_reorder(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_arg_node_id("node.reorder", args, "id");
    if (!id) return std::unexpected(id.error());
    // A place in the parent's list: below 0 or between two places is none.
    auto index = cmd_arg_uint("node.reorder", args, "index");
    if (!index) return std::unexpected(index.error());
    // An unknown id is refused on the read-only document, before `ctx.doc()` asks for a writable
    // one.
    if (!doc_node(*ctx.tab->document, *id)) return std::unexpected(CmdError::no_such_node(*id));
    if (auto r = doc_reorder_node(ctx.doc(), *id, *index); !r)
        return std::unexpected(cmd_error_from_doc(r.error()));
    return cmd_ok();
}

}  // namespace zelto
