#pragma once
// Loops among variable aliases, found in one pass over the graph of aliases (any mode).
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/variables.hpp"

namespace zelto {

// An alias of `store.variables[holder]` in `mode` that points at `store.variables[target]`.
struct AliasLink {
    std::size_t holder = 0;
    std::size_t target = 0;
    std::string mode;
};

// The last of `links` (holder -> target, store indexes) that lies on a loop of the store's
// aliases: the loop's variables from its holder on, in alias order. Empty when none does.
std::vector<std::size_t> doc_alias_loop_through(const Variables& store,
                                                std::span<const std::pair<std::size_t, std::size_t>> links);

// The aliases whose removal leaves no loop: walking the variables in store order and each one's
// aliases in mode order, an alias that points back at a variable still being walked closes a
// loop. Empty when the aliases hold no loop.
std::vector<AliasLink> doc_alias_loop_links(const Variables& store);

// The value a variable of the type holds when it has nothing else: opaque black, 0, "", true.
VariableValue doc_variable_default_value(VariableType type);

}  // namespace zelto
