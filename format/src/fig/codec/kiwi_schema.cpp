/*
 * Finds definitions by name, names types for messages, and converts between types and their
 * numeric ids, where builtins are negative and definitions use their index.
 */
#include "zelto/format/fig/kiwi_schema.hpp"

#include <fmt/format.h>

namespace zelto {

// Scans in order, so the first of two equal names wins.
std::optional<std::uint32_t> kiwi_find_definition(const KiwiSchema& schema, std::string_view name) {
    for (std::size_t i = 0; i < schema.definitions.size(); ++i)
        if (schema.definitions[i].name == name) return static_cast<std::uint32_t>(i);
    return std::nullopt;
}

std::string kiwi_type_debug(const KiwiType& type) {
    using T = KiwiType::Tag;
    switch (type.tag) {
        case T::Bool: return "Bool";
        case T::Byte: return "Byte";
        case T::Int: return "Int";
        case T::Uint: return "Uint";
        case T::Float: return "Float";
        case T::Str: return "Str";
        case T::Int64: return "Int64";
        case T::Uint64: return "Uint64";
        case T::Def: return fmt::format("Def({})", type.def);
    }
    return {};
}

std::optional<KiwiType> kiwi_builtin_type(std::int32_t id) {
    using T = KiwiType::Tag;
    static constexpr T kByNegId[] = {T::Bool, T::Byte, T::Int, T::Uint, T::Float, T::Str, T::Int64, T::Uint64};
    // The check must come before the table lookup: -1 maps to slot 0 and -8 to slot 7.
    if (id > -1 || id < -8) return std::nullopt;
    return KiwiType::builtin(kByNegId[-id - 1]);
}

std::int32_t kiwi_type_id(const KiwiType& type) {
    if (type.tag == KiwiType::Tag::Def)
        return type.def > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(type.def);
    // This reverses kByNegId only while Tag numbers the builtins in that table's order: Int at
    // slot 2 has id -3.
    return -1 - static_cast<std::int32_t>(type.tag);
}

}  // namespace zelto
