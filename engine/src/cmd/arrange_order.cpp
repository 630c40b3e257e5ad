// The stacking-order rows: front, forward, backward and back within each target's own parent.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "arrange.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_error_doc.hpp"
#include "zelto/engine/tree_order.hpp"

namespace zelto {

namespace {

// The target's parent record, none for a page; a missing target or parent fails.
std::expected<const Node*, CmdError> parent_of(const Document& doc, NodeId id) {
    // Looked up afresh on each call, because both passes move nodes between calls and a record
    // fetched earlier is not relied on.
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(CmdError::no_such_node(id));
    // A page yields a null pointer as a successful value, so callers must test the expected for an
    // error first and then the pointer inside it.
    if (!n->parent) return nullptr;
    const Node* p = doc_node(doc, *n->parent);
    if (!p) return std::unexpected(CmdError::no_such_node(*n->parent));
    return p;
}

// Translates a document error into a command error, so that both passes can return a failure as it
// stands.
CmdStatus reorder(Document& doc, NodeId id, std::size_t index) {
    if (auto r = doc_reorder_node(doc, id, index); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    return {};
}

}  // namespace

// Works in up to two passes. Forward and backward need only the step pass; front and back push
// each target to the end of its parent one by one, then run the settle pass to restore the order
// among the targets. Every failure returns at once.
CmdResult cmd_arrange_order(Engine& e, const Json& args, OrderMode mode) {
    auto targets = cmd_target_ids("arrange", e, args);
    if (!targets) return std::unexpected(targets.error());
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    // A target lying under another target is dropped, since it travels with its ancestor. What
    // remains is in tree order, which both passes depend on.
    const std::vector<NodeId> order = cmd_ids_in_tree_order(doc, cmd_ids_topmost(doc, *targets));
    const std::unordered_set<NodeId> chosen(order.begin(), order.end());

    // Step pass: from the target furthest in the moving direction, so a run moves as a block.
    const bool upward = mode == OrderMode::front || mode == OrderMode::forward;
    // Moves one target by at most one place, or right to the end for front and back. The sibling
    // list is read again for each target because the previous step may have shifted it.
    auto step = [&](NodeId id) -> CmdStatus {
        auto parent = parent_of(doc, id);
        if (!parent) return std::unexpected(parent.error());
        // A page has no siblings to move among here, so it counts as done and not as an error.
        if (!*parent) return {};
        const std::vector<NodeId>& kids = (*parent)->children;
        const std::size_t n = kids.size();
        const auto at = std::find(kids.begin(), kids.end(), id);
        const std::size_t i = at == kids.end() ? 0 : static_cast<std::size_t>(at - kids.begin());
        std::size_t to = i;
        switch (mode) {
        case OrderMode::front: to = n == 0 ? 0 : n - 1; break;
        // A chosen neighbour blocks the move, so targets never swap with each other. With children
        // A, B, C where B and C are chosen, C is already last and stays, and B then stays because
        // its next sibling C is chosen.
        case OrderMode::forward: to = i + 1 < n && !chosen.contains(kids[i + 1]) ? i + 1 : i; break;
        case OrderMode::backward: to = i > 0 && !chosen.contains(kids[i - 1]) ? i - 1 : i; break;
        case OrderMode::back: to = 0; break;
        }
        return reorder(doc, id, to);
    };
    if (upward) {
        // Last target first. With children A, B, C, D and B, C chosen, forward moves C past D,
        // giving A, B, D, C, and then B past D, giving A, D, B, C. Starting with B would find C in
        // the way and leave B behind.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (auto ok = step(*it); !ok) return std::unexpected(ok.error());
    } else {
        for (NodeId id : order)
            if (auto ok = step(id); !ok) return std::unexpected(ok.error());
    }

    // Settle pass: several targets of one parent end in the relative order they had.
    if (mode == OrderMode::front || mode == OrderMode::back) {
        // Counts, per parent, how many targets have been settled at the back. A parent seen for
        // the first time starts at 0, as the map creates missing entries with a zero value.
        std::unordered_map<NodeId, std::size_t> placed;
        for (NodeId id : order) {
            auto parent = parent_of(doc, id);
            if (!parent) return std::unexpected(parent.error());
            if (!*parent) continue;
            // For back, the targets of one parent get indexes 0, 1, 2 and so on. With children A,
            // B, C, D and B, D chosen, the step pass leaves D, B, A, C; settling puts B at 0 and D
            // at 1, giving B, D, A, C.
            const std::size_t to = mode == OrderMode::front ? (*parent)->children.size() : placed[(*parent)->id]++;
            if (auto ok = reorder(doc, id, to); !ok) return std::unexpected(ok.error());
        }
    }
    return cmd_ok();
}

}  // namespace zelto
