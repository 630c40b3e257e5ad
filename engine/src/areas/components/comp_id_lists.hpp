#pragma once
// Lists of layer ids kept ascending under a key, as the component indexes hold them.
#include <algorithm>

#include "zelto/document/node_id.hpp"

namespace zelto {

template <class Map>
void comp_id_list_add(Map& lists, NodeId key, NodeId id) {
    auto& list = lists[key];
    auto at = std::ranges::lower_bound(list, id);
    if (at == list.end() || *at != id) list.insert(at, id);
}

// Drops the key once its list is empty.
template <class Map>
void comp_id_list_drop(Map& lists, NodeId key, NodeId id) {
    auto it = lists.find(key);
    if (it == lists.end()) return;
    auto at = std::ranges::lower_bound(it->second, id);
    if (at != it->second.end() && *at == id) it->second.erase(at);
    if (it->second.empty()) lists.erase(it);
}

}  // namespace zelto
