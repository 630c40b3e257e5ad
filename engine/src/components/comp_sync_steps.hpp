#pragma once
// The working sets the synchronisation's steps share within one run.
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "zelto/doc/document.hpp"

namespace zelto {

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
    explicit ChainMemo(const Document& doc) : doc_(doc) {}
    // The node itself or its nearest ancestor that is an instance, not looking past a filled slot.
    std::optional<NodeId> first_instance(NodeId id);
    // A proper ancestor within the chain is an instance.
    bool inside_instance(NodeId id);
    // The node itself or its nearest ancestor that is a component.
    std::optional<NodeId> enclosing_component(NodeId id);

private:
    const Document& doc_;
    std::unordered_map<NodeId, std::optional<NodeId>> instance_, component_;
};

// The steps after the overrides: main components' changes carried into their instances.
void comp_propagate_mains(Document& doc, const Document& before, const std::vector<NodeId>& live,
                          const std::vector<NodeId>& changed, SyncSets& sets);

}  // namespace zelto
