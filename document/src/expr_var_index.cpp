/*
 * Finds variables by id or name through an open-addressing hash table, and follows aliases to a
 * final value. Slots hold positions in the store, not pointers, so a lookup reads from the store
 * passed to it. Nothing is removed from the table, which lets a search stop at the first empty
 * slot.
 */
#include "expr_var_index.hpp"

#include <bit>

namespace zelto::detail {
namespace {

// Length and a few bytes; keys that share them only make probing longer.
size_t hash_key(std::string_view s) {
    const auto at = [&](size_t i) { return std::uint64_t{static_cast<unsigned char>(s[i])}; };
    std::uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
    if (!s.empty()) {
        h ^= at(0) * 0xC2B2AE3D27D4EB4Full;
        h ^= at(s.size() - 1) * 0x165667B19E3779F9ull;
        h ^= at(s.size() / 2) * 0x27D4EB2F165667C5ull;
        if (s.size() > 1) h ^= at(s.size() - 2) * 0xFF51AFD7ED558CCDull;
    }
    // The high bits are folded down because callers mask off everything but the low ones.
    return static_cast<size_t>(h ^ (h >> 31));
}

}  // namespace

VariableIndex::VariableIndex(const Variables& variables) : keys_(variables) {
    // A power of two lets `mask_` replace a modulo. Two keys per variable plus two spare slots
    // mean a probe for a missing key meets an empty slot and ends: 3 variables give 8 slots for at
    // most 6 keys.
    slots_.resize(std::bit_ceil(keys_.ids.size() * 2 + 2));
    mask_ = slots_.size() - 1;
    // Each variable is tried on its id and its name before the next one, so earlier entries win.
    for (size_t k = 0; k < keys_.ids.size(); ++k) {
        insert(keys_.ids[k], static_cast<std::uint32_t>(k));
        insert(keys_.names[k], static_cast<std::uint32_t>(k));
    }
}

void VariableIndex::insert(std::string_view key, std::uint32_t var) {
    for (size_t s = hash_key(key) & mask_;; s = (s + 1) & mask_) {
        if (slots_[s].var == kEmpty) {
            slots_[s] = Slot{key, var};
            return;
        }
        if (slots_[s].key == key) return;
    }
}

const Variable* VariableIndex::find(const Variables& variables, std::string_view key) const {
    for (size_t s = hash_key(key) & mask_; slots_[s].var != kEmpty; s = (s + 1) & mask_)
        if (slots_[s].key == key) return &variables.variables[slots_[s].var];
    return nullptr;
}

std::optional<VariableValue> VariableIndex::resolve(const Variables& variables, std::string_view key,
                                                    const ModeChoices& modes) const {
    if (variables.variables.empty() || variables.collections.empty()) return std::nullopt;
    std::string_view current = key;
    // The limit also ends alias cycles, which then give no value.
    for (int visited = 1; visited <= kAliasChainVariables; ++visited) {
        const Variable* var = find(variables, current);
        if (!var) return std::nullopt;
        const Collection* coll = doc_collection_find(variables.collections, var->collection);
        if (!coll || coll->modes.empty()) return std::nullopt;
        // The chosen mode counts only when the variable has a value for it.
        const std::string* mode_id = &coll->modes.front().id;
        if (const auto it = modes.find(coll->id); it != modes.end() && var->values.contains(it->second))
            mode_id = &it->second;
        auto value = var->values.find(*mode_id);
        if (value == var->values.end()) {
            if (var->values.empty()) return std::nullopt;
            // With no value for the picked mode, the first entry in the map's own order stands in.
            value = var->values.begin();
        }
        const auto* alias = std::get_if<VariableAlias>(&value->second);
        if (!alias) return value->second;
        current = alias->id;
    }
    return std::nullopt;
}

}  // namespace zelto::detail
