// Delete and duplicate.
#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "edit.hpp"
#include "shared/edit_targets.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/prefs.hpp"
#include "shared/props/pattern_guard.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Layers to remove whole, sorted out while the targets are read: the roots in the order given,
// the same sorted (the test for "is this layer removed"), their parents, and the roots with
// children.
struct Removal {
    std::vector<NodeId> roots;
    std::vector<NodeId> sorted_roots;
    std::vector<NodeId> parents;
    std::vector<NodeId> inner;
};

// Removes whole subtrees at once: each parent's child list is filtered in one pass instead of one
// search per removed child, and the records go in one sweep of the map, which keeps deleting every
// layer of a large page linear.
void remove_subtrees(Document& doc, Removal& r) {
    std::sort(r.parents.begin(), r.parents.end());
    r.parents.erase(std::unique(r.parents.begin(), r.parents.end()), r.parents.end());
    const auto gone = [&](NodeId c) { return std::binary_search(r.sorted_roots.begin(), r.sorted_roots.end(), c); };
    for (NodeId parent : r.parents)
        if (Node* p = doc_node_mut_opt(doc, parent)) std::erase_if(p->children, gone);
    std::vector<NodeId> ids = r.sorted_roots;
    if (!r.inner.empty()) {
        for (NodeId id : r.inner) {
            const std::vector<NodeId> sub = doc_subtree_ids(doc, id);
            ids.insert(ids.end(), sub.begin(), sub.end());
        }
        std::sort(ids.begin(), ids.end());
    }
    doc.nodes.erase_sorted(ids, [&](NodeId id, const NodeRef&) { doc_mark_changed(doc, id); });
}

// "Frame 3" → "Frame 4", anything else gets " 2".
std::string next_copy_name(const std::string& name) {
    const auto space = name.rfind(' ');
    if (space != std::string::npos) {
        std::string_view digits = std::string_view(name).substr(space + 1);
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        std::uint64_t n = 0;
        const bool all_digits =
            !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (all_digits) {
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            // The largest number has no successor: it counts as no number.
            if (ec == std::errc() && end == digits.data() + digits.size() &&
                n < std::numeric_limits<std::uint64_t>::max())
                return name.substr(0, space + 1) + std::to_string(n + 1);
        }
    }
    return name + " 2";
}

}  // namespace

CmdResult cmd_edit_delete(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("edit.delete", args);
    if (!targets) return std::unexpected(targets.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    Removal removal;
    NodeFinder finder;
    // Roots that rise can't repeat (a whole page selected in order): the set of seen ids is only
    // built once the order breaks.
    std::unordered_set<NodeId> seen;
    bool rising = true;
    for (NodeId id : cmd_ids_topmost(doc, *targets)) {
        const Node* n = doc_nodes_get(doc.nodes, id, finder);
        // Pages go through the page commands; an id given twice is removed once.
        if (!n || doc_is_page(*n)) continue;
        if (rising && !removal.roots.empty() && id <= removal.roots.back()) {
            rising = false;
            seen.insert(removal.roots.begin(), removal.roots.end());
        }
        if (!rising && !seen.insert(id).second) continue;
        removal.roots.push_back(id);
        if (n->parent && (removal.parents.empty() || removal.parents.back() != *n->parent))
            removal.parents.push_back(*n->parent);
        if (!n->children.empty()) removal.inner.push_back(id);
    }
    removal.sorted_roots = removal.roots;
    if (!rising) std::sort(removal.sorted_roots.begin(), removal.sorted_roots.end());
    if (!removal.roots.empty()) remove_subtrees(doc_mut(*tab), removal);
    engine_set_selection(*ctx.tab, {});
    Json out = Json::object();
    out["deleted"] = node_ids_json(removal.roots);
    return out;
}

CmdResult cmd_edit_duplicate(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("edit.duplicate", args);
    if (!targets) return std::unexpected(targets.error());
    const bool rename = engine_prefs(ctx.engine).rename_duplicates;
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const std::vector<NodeId> handled =
        cmd_ids_in_tree_order(*tab->document, cmd_ids_topmost(*tab->document, *targets));
    const auto dx = cmd_arg_number_opt(args, "dx");
    const auto dy = cmd_arg_number_opt(args, "dy");
    Document& doc = doc_mut(*tab);
    std::vector<NodeId> fresh;
    for (NodeId id : handled) {
        const Node* src = doc_node(doc, id);
        if (!src) return std::unexpected(CmdError::no_such_node(id));
        if (!src->parent)
            return std::unexpected(CmdError::invalid_params("edit.duplicate", "pages are duplicated with page.duplicate"));
        const NodeId parent = *src->parent;
        const Node* p = doc_node(doc, parent);
        const bool to_right = p && doc_is_page(*p) && doc_kind_is_frame_like(src->kind);
        const double width = src->width;
        auto at = doc_parent_index(doc, id);
        auto copy = doc_duplicate_subtree(doc, id, parent, at ? ChildIndex(*at + 1) : std::nullopt);
        if (!copy) return std::unexpected(cmd_error_from_doc(copy.error()));
        double ox = 0, oy = 0;
        if (dx || dy) {
            ox = dx.value_or(0);
            oy = dy.value_or(0);
        } else if (to_right) {
            ox = width + 100;
        }
        Node* c = doc_node_mut_opt(doc, *copy);
        if (!c) return std::unexpected(CmdError::no_such_node(*copy));
        const double nx = c->transform.m[4] + ox, ny = c->transform.m[5] + oy;
        // The handler's changes are rolled back with its error.
        if (auto ok = cmd_check_finite("edit.duplicate", "dx", {nx}); !ok)
            return std::unexpected(ok.error());
        if (auto ok = cmd_check_finite("edit.duplicate", "dy", {ny}); !ok) return std::unexpected(ok.error());
        c->transform.m[4] = nx;
        c->transform.m[5] = ny;
        if (rename) c->name = next_copy_name(c->name);
        fresh.push_back(*copy);
    }
    return select_made_layers(*ctx.tab, fresh);
}

}  // namespace zelto
