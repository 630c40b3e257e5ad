#pragma once
// The working sets the synchronisation's steps share within one run.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

struct EngineCaches;

inline bool is_instance_node(const Node* n) { return n && n->is<InstanceKind>(); }

// Whether the list of property groups holds `g`.
inline bool holds_group(const std::vector<std::string>& list, std::string_view g) {
    return std::ranges::find(list, g) != list.end();
}

struct SyncSets {
    std::set<NodeId> rebuild_instances;
    std::set<NodeId> rebuild_components;
    std::vector<NodeId> structure_parents;
    std::set<NodeId> handled;
    std::vector<std::pair<NodeId, std::vector<std::string>>> property_changes;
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
