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

// How long the chains of a store's aliases are (any mode), read from one walk of the alias graph:
// for a variable, the most variables on a chain that ends at it and on one that starts at it, itself
// counted in both. An alias on a loop adds nothing to either (loops are refused on their own).
class AliasChainLengths {
public:
    explicit AliasChainLengths(const Variables& store);
    // Variables on the longest chain through an alias from variables[holder] to variables[target],
    // whether the store holds that alias yet or not.
    std::size_t through(std::size_t holder, std::size_t target) const { return ending_[holder] + starting_[target]; }
    // Variables on the longest chain that starts at variables[v].
    std::size_t from(std::size_t v) const { return starting_[v]; }

private:
    std::vector<std::size_t> ending_, starting_;
};

// The value a variable of the type holds when it has nothing else: opaque black, 0, "", true.
VariableValue doc_variable_default_value(VariableType type);

}  // namespace zelto
