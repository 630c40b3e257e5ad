#pragma once
// Variable lookups for evaluation: the same answers as doc_variable_find and doc_variable_resolve,
// with the linear search replaced by a table built once per evaluation.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/document/variables.hpp"

namespace zelto::detail {

class VariableIndex {
public:
    explicit VariableIndex(const Variables& variables);

    // The first variable in store order whose id or name equals the key.
    const Variable* find(std::string_view key) const;

    // The variable's value under the mode choices, aliases followed (at most 32 variables visited).
    std::optional<VariableValue> resolve(std::string_view key, const ModeChoices& modes) const;

private:
    struct Slot {
        std::string_view key;
        const Variable* var = nullptr;
    };
    const Variables& vars_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;

    void insert(std::string_view key, const Variable* var);
};

}  // namespace zelto::detail
