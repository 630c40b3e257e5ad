#pragma once
// Two keys of the same kind in key order: layer properties by id then property, document keys by
// number, entries by id.
#include <type_traits>
#include <utility>
#include <variant>

#include "zelto/collab/entry_key.hpp"

namespace zelto {

template <class Key>
bool collab_same_kind_less(const Key& a, const Key& b) {
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, NodeEntryKey>)
                return std::pair(x.id, x.prop) < std::pair(y.id, y.prop);
            else if constexpr (std::is_same_v<T, DocEntryKey>)
                return x.key < y.key;
            else
                return x.id < y.id;
        },
        a);
}

}  // namespace zelto
