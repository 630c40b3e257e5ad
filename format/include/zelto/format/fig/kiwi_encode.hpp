#pragma once
// The encoders of the export: a schema in its binary form, and a value as one definition's encoding.
#include <cstdint>
#include <expected>
#include <string>

#include "zelto/format/fig/kiwi_schema.hpp"
#include "zelto/format/fig/kiwi_value.hpp"
#include "zelto/format/fig/kiwi_wire.hpp"

namespace zelto {

// Counts as their low 32 bits, names without NUL bytes, definition types capped at 2^31 - 1.
[[nodiscard]] KiwiBytes encode_kiwi_schema(const KiwiSchema& schema);

// Appends the value as a value of definition `index`; fails with an "encode: ..." text, after which
// `out` holds an unfinished encoding.
[[nodiscard]] std::expected<void, std::string> encode_kiwi_message(const KiwiSchema& schema, std::uint32_t index,
                                                                   const KiwiValue& value, KiwiBytes& out,
                                                                   std::uint32_t depth);

}  // namespace zelto
