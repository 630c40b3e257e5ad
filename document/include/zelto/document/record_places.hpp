#pragma once
// A document's records in key order, found by key in a flat table, for checks of a whole tree that
// look every child and parent up: a search of the table is several times cheaper than one of the map,
// and lists mostly hold records of rising keys, so the entry after the last one found is tried first.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

inline constexpr std::size_t kNoRecordPlace = static_cast<std::size_t>(-1);

struct RecordPlaces {
    std::vector<NodeId> keys;
    std::vector<const Node*> recs;

    explicit RecordPlaces(const NodeMap& nodes) {
        keys.reserve(nodes.size());
        recs.reserve(nodes.size());
        for (auto [id, rec] : nodes) {
            keys.push_back(id);
            recs.push_back(rec ? &*rec : nullptr);
        }
    }
    std::size_t size() const { return keys.size(); }
    // The place of `id`, or kNoRecordPlace; `hint` is the place last found in the same list.
    std::size_t at(NodeId id, std::size_t hint = kNoRecordPlace) const {
        if (hint != kNoRecordPlace && hint + 1 < keys.size() && keys[hint + 1] == id) return hint + 1;
        const auto it = std::lower_bound(keys.begin(), keys.end(), id);
        return it != keys.end() && *it == id ? static_cast<std::size_t>(it - keys.begin()) : kNoRecordPlace;
    }
};

}  // namespace zelto
