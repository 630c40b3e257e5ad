#pragma once
// The schema of a binary payload: an ordered list of definitions, a definition's place in the list
// being its type id. Decoded from a file's schema chunk or compiled from schema text, read only after.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

enum class KiwiKind : std::uint8_t { Enum = 0, Struct = 1, Message = 2 };

struct KiwiType {
    enum class Tag : std::uint8_t { Bool, Byte, Int, Uint, Float, Str, Int64, Uint64, Def };
    Tag tag = Tag::Bool;
    std::uint32_t def = 0;  // the definition index of `Def`

    static constexpr KiwiType builtin(Tag t) { return {t, 0}; }
    static constexpr KiwiType definition(std::uint32_t index) { return {Tag::Def, index}; }
    friend bool operator==(const KiwiType&, const KiwiType&) = default;
};

struct KiwiField {
    std::string name;
    std::optional<KiwiType> type;  // none for the values of an enum
    bool is_array = false;
    std::uint32_t value = 0;  // enum number, field number, or a struct field's 1-based place
};

struct KiwiDefinition {
    std::string name;
    KiwiKind kind = KiwiKind::Enum;
    std::vector<KiwiField> fields;
};

// Definitions keep their addresses once built: decoded values refer to their names.
struct KiwiSchema {
    std::vector<KiwiDefinition> definitions;
};

// The first definition of that name, compared byte for byte.
std::optional<std::uint32_t> kiwi_find_definition(const KiwiSchema& schema, std::string_view name);

// Bool, Byte, Int, Uint, Float, Str, Int64, Uint64 or Def(n).
std::string kiwi_type_debug(const KiwiType& type);

// The built-in type of a binary type id from -1 to -8.
std::optional<KiwiType> kiwi_builtin_type(std::int32_t id);
// The type's id in the binary schema: -1 to -8, or the definition index capped at 2^31 - 1.
std::int32_t kiwi_type_id(const KiwiType& type);

}  // namespace zelto
