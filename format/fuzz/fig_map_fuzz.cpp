// Random bytes as a message of the export schema, decoded with small budgets and mapped with small
// limits; the first byte picks how many of the rest are blob 0 (path and network geometry read it).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "zelto/format/fig/fig_map_parts.hpp"
#include "zelto/format/fig/kiwi_decode.hpp"
#include "zelto/format/fig/schema_text.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::optional<KiwiSchema> schema = [] {
        auto s = compile_schema_text(fig_export_schema_text());
        return s ? std::optional<KiwiSchema>(std::move(*s)) : std::nullopt;
    }();
    static const auto root = schema ? kiwi_find_definition(*schema, "Message") : std::nullopt;
    if (!root || size < 1) return 0;
    const std::size_t blob = std::min<std::size_t>(data[0], size - 1);
    KiwiReader reader(*schema, std::span<const std::uint8_t>(data + 1 + blob, size - 1 - blob), KiwiLimits{100'000, 500'000});
    auto value = decode_kiwi_message(reader, *root, 0);
    if (!value) return 0;
    // The blob goes first, so it decides over any blob list the message holds.
    std::vector<KiwiEntry> entries;
    std::vector<std::uint8_t> blob_bytes(data + 1, data + 1 + blob);
    entries.push_back({"blobs", KiwiValue::array({KiwiValue::object({{"bytes", KiwiValue::bytes(std::move(blob_bytes))}})})});
    if (value->is(KiwiValue::Kind::Object)) entries.insert(entries.end(), value->entries().begin(), value->entries().end());
    const KiwiValue message = KiwiValue::object(std::move(entries));
    FigLimits limits;
    limits.depth = 16;
    limits.layers = 2'000;
    limits.visits = 20'000;
    limits.output = 200'000;
    (void)map_fig_message_limited(message, "Fuzz", limits);
    return 0;
}
