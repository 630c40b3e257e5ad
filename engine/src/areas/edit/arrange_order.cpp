// The stacking-order rows: front, forward, backward and back within each target's own parent.
#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "arrange.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "areas/edit/structure.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/tree_order.hpp"

namespace zelto {

namespace {

// The target's parent record, none for a page; a missing target or parent fails.
std::expected<const Node*, CmdError> parent_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(CmdError::no_such_node(id));
    if (!n->parent) return nullptr;
    const Node* p = doc_node(doc, *n->parent);
    if (!p) return std::unexpected(CmdError::no_such_node(*n->parent));
    return p;
}

CmdStatus reorder(Document& doc, NodeId id, std::size_t index) {
    if (auto r = doc_reorder_node(doc, id, index); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    return {};
}

// The targets of one parent, in tree order.
struct Siblings {
    NodeId parent;
    std::vector<NodeId> targets;
};

// The order the step and settle passes give, in one pass over the parent's children: front and
// back keep the targets' relative order at the top or bottom; forward and backward sweep from the
// end they move towards, so a run of targets moves as a block.
std::vector<NodeId> settled_order(std::vector<NodeId> kids, const std::unordered_set<NodeId>& chosen, OrderMode mode) {
    const auto is_target = [&](NodeId id) { return chosen.contains(id); };
    switch (mode) {
    case OrderMode::front: std::ranges::stable_partition(kids, [&](NodeId id) { return !is_target(id); }); break;
    case OrderMode::back: std::ranges::stable_partition(kids, is_target); break;
    case OrderMode::forward: {
        std::vector<char> mark(kids.size());
        for (std::size_t i = 0; i < kids.size(); ++i) mark[i] = is_target(kids[i]);
        for (std::size_t i = kids.size(); i-- > 1;)
            if (mark[i - 1] && !mark[i]) {
                std::swap(kids[i - 1], kids[i]);
                std::swap(mark[i - 1], mark[i]);
            }
        break;
    }
    case OrderMode::backward: {
        std::vector<char> mark(kids.size());
        for (std::size_t i = 0; i < kids.size(); ++i) mark[i] = is_target(kids[i]);
        for (std::size_t i = 1; i < kids.size(); ++i)
            if (mark[i] && !mark[i - 1]) {
                std::swap(kids[i - 1], kids[i]);
                std::swap(mark[i - 1], mark[i]);
            }
        break;
    }
    }
    return kids;
}

// Whether every target stands exactly once among its parent's children: then one pass gives what
// moving the targets one by one gives.
bool listed_once(const std::vector<NodeId>& kids, const std::vector<NodeId>& targets) {
    std::unordered_map<NodeId, int> seen;
    seen.reserve(targets.size());
    for (NodeId t : targets)
        if (!seen.emplace(t, 0).second) return false;
    for (NodeId k : kids)
        if (auto it = seen.find(k); it != seen.end()) ++it->second;
    return std::ranges::all_of(seen, [](const auto& kv) { return kv.second == 1; });
}

// The targets moved one by one: the step pass, then the settle pass of front and back.
CmdStatus order_one_by_one(Document& doc, const std::vector<NodeId>& order, const std::unordered_set<NodeId>& chosen,
                           OrderMode mode) {
    const bool upward = mode == OrderMode::front || mode == OrderMode::forward;
    auto step = [&](NodeId id) -> CmdStatus {
        auto parent = parent_of(doc, id);
        if (!parent) return std::unexpected(parent.error());
        if (!*parent) return {};
        const std::vector<NodeId>& kids = (*parent)->children;
        const std::size_t n = kids.size();
        const auto at = std::find(kids.begin(), kids.end(), id);
        const std::size_t i = at == kids.end() ? 0 : static_cast<std::size_t>(at - kids.begin());
        std::size_t to = i;
        switch (mode) {
        case OrderMode::front: to = n == 0 ? 0 : n - 1; break;
        case OrderMode::forward: to = i + 1 < n && !chosen.contains(kids[i + 1]) ? i + 1 : i; break;
        case OrderMode::backward: to = i > 0 && !chosen.contains(kids[i - 1]) ? i - 1 : i; break;
        case OrderMode::back: to = 0; break;
        }
        return reorder(doc, id, to);
    };
    if (upward) {
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (auto ok = step(*it); !ok) return ok;
    } else {
        for (NodeId id : order)
            if (auto ok = step(id); !ok) return ok;
    }
    if (mode == OrderMode::front || mode == OrderMode::back) {
        std::unordered_map<NodeId, std::size_t> placed;
        for (NodeId id : order) {
            auto parent = parent_of(doc, id);
            if (!parent) return std::unexpected(parent.error());
            if (!*parent) continue;
            const std::size_t to = mode == OrderMode::front ? (*parent)->children.size() : placed[(*parent)->id]++;
            if (auto ok = reorder(doc, id, to); !ok) return ok;
        }
    }
    return {};
}

}  // namespace

CmdResult cmd_arrange_order(DocTab* tab, const Json& args, OrderMode mode) {
    auto targets = cmd_top_targets_mut("arrange", tab, args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = targets->doc;
    const std::vector<NodeId> order = cmd_ids_in_tree_order(doc, targets->ids);
    const std::unordered_set<NodeId> chosen(order.begin(), order.end());

    // Every refusal first, in the order the step pass meets the targets.
    const bool upward = mode == OrderMode::front || mode == OrderMode::forward;
    std::vector<Siblings> groups;
    std::unordered_map<NodeId, std::size_t> group_of;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const NodeId id = order[upward ? order.size() - 1 - k : k];
        auto parent = parent_of(doc, id);
        if (!parent) return std::unexpected(parent.error());
        if (!*parent) continue;
        const auto [it, fresh] = group_of.emplace((*parent)->id, groups.size());
        if (fresh) groups.push_back({(*parent)->id, {}});
        groups[it->second].targets.push_back(id);
    }
    // A parent that lists a target twice or not at all (or a target given twice) takes the targets
    // one by one, which is what the one-pass order stands for.
    std::unordered_set<NodeId> slow;
    for (const Siblings& g : groups) {
        const std::vector<NodeId>& kids = doc_node(doc, g.parent)->children;
        if (!listed_once(kids, g.targets)) {
            slow.insert(g.targets.begin(), g.targets.end());
            continue;
        }
        std::vector<NodeId> next = settled_order(kids, chosen, mode);
        doc_node_mut_opt(doc, g.parent)->children = std::move(next);
    }
    if (!slow.empty()) {
        std::vector<NodeId> slow_order;
        std::ranges::copy_if(order, std::back_inserter(slow_order), [&](NodeId id) { return slow.contains(id); });
        if (auto ok = order_one_by_one(doc, slow_order, chosen, mode); !ok) return std::unexpected(ok.error());
    }
    return cmd_ok();
}

}  // namespace zelto
