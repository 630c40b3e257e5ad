#pragma once
// Variable lookups for evaluation: the same answers as doc_variable_find and doc_variable_resolve,
// with the linear search replaced by a table over the store's names and ids.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "expr_keys.hpp"
#include "zelto/document/variables.hpp"

namespace zelto::detail {

// Every lookup takes a store with the names and ids, in order, of the one the table was made from.
class VariableIndex {
public:
    explicit VariableIndex(const Variables& variables);
    VariableIndex(const VariableIndex&) = delete;
    VariableIndex& operator=(const VariableIndex&) = delete;

    const VariableKeys& keys() const { return keys_; }

    // The first variable in store order whose id or name equals the key.
    const Variable* find(const Variables& variables, std::string_view key) const;

    // The variable's value under the mode choices, aliases followed (at most 32 variables visited).
    std::optional<VariableValue> resolve(const Variables& variables, std::string_view key,
                                         const ModeChoices& modes) const;

private:
    static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
    struct Slot {
        std::string_view key;  // into keys_
        std::uint32_t var = kEmpty;  // position in the store
    };
    VariableKeys keys_;  // first: the slots point into it
    std::vector<Slot> slots_;
    size_t mask_ = 0;

    void insert(std::string_view key, std::uint32_t var);
};

}  // namespace zelto::detail
