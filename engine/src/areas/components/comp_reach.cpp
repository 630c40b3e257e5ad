#include "areas/components/comp_reach.hpp"

#include <algorithm>

#include "areas/components/comp_id_lists.hpp"
#include "core/engine_caches.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_build.hpp"

namespace zelto {

namespace {

// A down walk that has listed this many layers without an answer starts walking up as well.
constexpr std::size_t kReachDownAloneLayers = 1'024;

const InstanceKind* reach_instance_of(const NodeMap& nodes, NodeId id) {
    const Node* n = doc_nodes_get(nodes, id);
    return n ? n->as<InstanceKind>() : nullptr;
}

std::shared_ptr<CompInstancesByMain> instances_scan(const Document& doc) {
    auto index = std::make_shared<CompInstancesByMain>();
    // Ascending ids: each list is built in order.
    for (auto it = doc.nodes.begin(); it != doc.nodes.end(); ++it)
        if (const NodeRef& rec = it.value(); rec)
            if (const InstanceKind* inst = rec->as<InstanceKind>()) (*index)[inst->component].push_back(rec->id);
    return index;
}

}  // namespace

struct CompInstancesCache {
    NodeMap nodes;
    std::shared_ptr<CompInstancesByMain> index;
};

std::shared_ptr<const CompInstancesByMain> comp_instances_by_main(const Document& doc, EngineCaches* caches) {
    if (!caches) return instances_scan(doc);
    // One for the engine: the index follows whichever document asks, which for the edits of one
    // document differs from the last version by what the edit wrote.
    CompInstancesCache& memo = caches->comp_instances.get();
    if (memo.index) {
        const std::uint64_t limit = std::max<std::uint64_t>(1'000, doc.nodes.size() / 8);
        auto differ = doc.nodes.diff(memo.nodes, limit, [](const NodeRef& a, const NodeRef& b) { return a.same(b); });
        if (differ && !differ->empty()) {
            // Updated in place unless a caller still reads the index it was given.
            if (memo.index.use_count() > 1) memo.index = std::make_shared<CompInstancesByMain>(*memo.index);
            for (NodeId id : *differ) {
                if (const InstanceKind* old = reach_instance_of(memo.nodes, id)) comp_id_list_drop(*memo.index, old->component, id);
                if (const InstanceKind* now = reach_instance_of(doc.nodes, id)) comp_id_list_add(*memo.index, now->component, id);
            }
        }
        if (differ) {
            memo.nodes = doc.nodes;
            return memo.index;
        }
    }
    auto index = instances_scan(doc);
    memo.nodes = doc.nodes;
    memo.index = index;
    return index;
}

const std::vector<NodeId>& CompReachMemo::shown_by(NodeId component) {
    auto [it, fresh] = shown_.try_emplace(component);
    if (fresh) {
        std::vector<NodeId>& out = it->second;
        const std::vector<NodeId> layers = doc_subtree_ids(doc_, component);
        layers_listed_ += layers.size();
        for (NodeId id : layers) {
            const Node* n = doc_node(doc_, id);
            if (const InstanceKind* inst = n ? n->as<InstanceKind>() : nullptr) out.push_back(inst->component);
        }
        std::ranges::sort(out);
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return it->second;
}

const std::vector<NodeId>& CompReachMemo::showing(NodeId main) {
    auto [it, fresh] = showing_.try_emplace(main);
    if (!fresh) return it->second;
    if (!instances_) instances_ = comp_instances_by_main(doc_, caches_);
    std::vector<NodeId>& out = it->second;
    auto list = instances_->find(main);
    if (list == instances_->end()) return out;
    // The layers around one instance are mostly those around the last: a walk up stops where an
    // earlier one passed.
    ++layer_walk_;
    for (NodeId id : list->second) {
        std::optional<NodeId> at = id;
        for (std::size_t steps = 0; at && steps < kWalkUpLimit; ++steps) {
            std::uint64_t& mark = layer_seen_[*at];
            if (mark == layer_walk_) break;
            mark = layer_walk_;
            const Node* n = doc_node(doc_, *at);
            if (!n) break;
            if (n->is<ComponentKind>() || instances_->contains(*at)) out.push_back(*at);
            at = n->parent;
        }
    }
    return out;
}

bool CompReachMemo::is_component_layer(NodeId component) const {
    const Node* n = doc_node(doc_, component);
    return n && n->is<ComponentKind>();
}

bool CompReachMemo::reaches(NodeId component, NodeId target) {
    if (auto it = answers_.find({component, target}); it != answers_.end()) return it->second;
    // The up walk finds only components: a question from another layer is asked down.
    const bool can_up = is_component_layer(component);
    const bool use_down = walk_kind_ != Walk::up || !can_up;
    const bool use_up = walk_kind_ != Walk::down && can_up;
    // A walk marks what it has seen with its own number: no set to build for each question.
    ++walk_;
    std::vector<NodeId> down, up;
    if (use_down) {
        seen_[component] = walk_;
        down.push_back(component);
    }
    const std::size_t listed_before = layers_listed_;
    const auto step_down = [&] {
        const NodeId c = down.back();
        down.pop_back();
        if (c == target) return true;
        for (NodeId m : shown_by(c))
            if (std::uint64_t& mark = seen_[m]; mark != walk_) {
                mark = walk_;
                down.push_back(m);
            }
        return false;
    };
    const auto step_up = [&] {
        const NodeId c = up.back();
        up.pop_back();
        for (NodeId holder : showing(c)) {
            if (holder == component) return true;
            if (std::uint64_t& mark = seen_up_[holder]; mark != walk_) {
                mark = walk_;
                up.push_back(holder);
            }
        }
        return false;
    };
    bool found = component == target, up_started = false;
    // Either walk that ends without meeting the other end answers no.
    while (!found) {
        if (use_down) {
            if (down.empty()) break;
            if (step_down()) found = true;
        }
        if (found || !use_up) continue;
        if (!up_started && (walk_kind_ != Walk::either || layers_listed_ - listed_before > kReachDownAloneLayers)) {
            up_started = true;
            seen_up_[target] = walk_;
            up.push_back(target);
        }
        if (!up_started) continue;
        if (up.empty()) break;
        if (step_up()) found = true;
    }
    answers_.emplace(std::pair{component, target}, found);
    return found;
}

std::optional<NodeId> CompReachMemo::cycle_with_ancestors(NodeId component, NodeId node) {
    std::optional<NodeId> c = chains_.enclosing_component(node);
    for (std::size_t steps = 0; c && steps < kWalkUpLimit; ++steps) {
        if (reaches(component, *c)) return c;
        const Node* n = doc_node(doc_, *c);
        if (!n || !n->parent) break;
        c = chains_.enclosing_component(*n->parent);
    }
    return std::nullopt;
}

bool comp_component_reaches(const Document& doc, NodeId component, NodeId target) {
    return CompReachMemo(doc).reaches(component, target);
}

std::optional<NodeId> comp_cycle_with_ancestors(const Document& doc, NodeId component, NodeId node) {
    return CompReachMemo(doc).cycle_with_ancestors(component, node);
}

}  // namespace zelto
