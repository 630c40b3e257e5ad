// Random bytes as a binary schema followed by a message of it: the first two bytes say where the
// schema ends. Small budgets keep one input small; whatever decodes must encode or refuse cleanly.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zelto/format/fig/kiwi_decode.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, std::size_t(data[0]) | std::size_t(data[1]) << 8);
    const std::span<const std::uint8_t> schema_bytes(data + 2, split);
    const std::span<const std::uint8_t> message_bytes(data + 2 + split, size - 2 - split);
    auto schema = decode_kiwi_schema(schema_bytes);
    if (!schema) return 0;
    for (std::uint32_t i = 0; i < schema->definitions.size() && i < 4; ++i) {
        KiwiReader reader(*schema, message_bytes, KiwiLimits{100'000, 500'000});
        auto value = decode_kiwi_message(reader, i, 0);
        if (!value) continue;
        KiwiBytes out;
        (void)encode_kiwi_message(*schema, i, *value, out, 0);
        (void)kiwi_value_debug(*value);
    }
    return 0;
}
