#pragma once
// The working sets the synchronisation's steps share within one run.
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

struct EngineCaches;

struct SyncSets {
    std::set<NodeId> rebuild_instances;
    std::set<NodeId> rebuild_components;
    std::vector<NodeId> structure_parents;
    std::set<NodeId> handled;
    std::vector<std::pair<NodeId, std::vector<std::string>>> property_changes;
};

// Answers about the chains of many layers in one run: each layer's answer is its parent's unless
// the layer itself decides it, so a walk up stops at the first layer already answered. A run's
// writes never change which layers are instances, components or filled slots while these are asked.
class ChainMemo {
public:
    // A walk's answer from each layer it passed through above the first. A walk that stops at
    // filled slots never passes through one, so an answer kept for a parent holds for its children.
    using Memo = std::unordered_map<NodeId, std::optional<NodeId>>;

    explicit ChainMemo(const Document& doc) : doc_(doc) {}
    // The node itself or its nearest ancestor that is an instance, not looking past a filled slot.
    // `known`: the node's record when the caller holds it.
    std::optional<NodeId> first_instance(NodeId id, const Node* known = nullptr);
    // A proper ancestor within the chain is an instance.
    bool inside_instance(NodeId id);
    // The node itself or its nearest ancestor that is a component.
    std::optional<NodeId> enclosing_component(NodeId id, const Node* known = nullptr);

private:
    const Document& doc_;
    Memo instance_, component_;
};

// The changed layers the document holds (ascending), with their records in it and in the version
// before, read once for every step of the run.
struct SyncLive {
    const std::vector<NodeId>& ids;
    std::vector<const Node*> now, before;
};

// The record of the i-th live layer in the document: the one read at the start while nothing has
// been written since (every write marks its record, and the run starts with none marked), else
// read again.
inline const Node* sync_live_now(const Document& doc, const SyncLive& live, std::size_t i) {
    return doc.changed.empty() ? live.now[i] : doc_node(doc, live.ids[i]);
}

// The steps after the overrides: main components' changes carried into their instances, the copies
// found through the engine's kept index.
void comp_propagate_mains(Document& doc, const Document& before, const SyncLive& live,
                          const std::vector<NodeId>& changed, SyncSets& sets, EngineCaches& caches);

}  // namespace zelto
