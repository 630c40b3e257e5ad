#pragma once
// The working sets the synchronisation's steps share within one run.
#include <set>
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

// The steps after the overrides: main components' changes carried into their instances.
void comp_propagate_mains(Document& doc, const Document& before, const std::vector<NodeId>& live,
                          const std::vector<NodeId>& changed, SyncSets& sets);

}  // namespace zelto
