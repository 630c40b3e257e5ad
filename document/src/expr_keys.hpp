#pragma once
// The names and ids of a store's variables, copied in store order: a lookup table made from them
// outlives the store, and tells whether a later store has the same ones.
#include <memory>
#include <string>
#include <vector>

#include "zelto/document/variables.hpp"

namespace zelto::detail {

struct VariableKeys {
    std::vector<std::string> names, ids;  // each variable's, in store order

    explicit VariableKeys(const Variables& variables);
    bool same_as(const Variables& variables) const;
};

// The table T (made from a store, with `keys()`) of the store, made again only when its names or ids
// changed since the last call on this thread: a store is read many times between edits of its names.
template <class T>
std::shared_ptr<const T> expr_keyed_table(const Variables& variables) {
    thread_local std::shared_ptr<const T> last;
    if (!last || !last->keys().same_as(variables)) last = std::make_shared<const T>(variables);
    return last;
}

}  // namespace zelto::detail
