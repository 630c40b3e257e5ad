#pragma once
// Server links shown without their secrets, the usage a file reports for a team library, and a
// library packed as the bytes of a `.zelto` file for a server.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// A server link with every `token=` and `key=` value (ASCII case ignored) and a user-info password
// shown as "…"; any other text unchanged.
std::string lib_mask_link_token(std::string_view text);

struct LibraryUsage {
    std::string file;
    // (library component id, instance count), ascending ids, at most 10,000.
    std::vector<std::pair<NodeId, std::uint32_t>> components;
    friend bool operator==(const LibraryUsage&, const LibraryUsage&) = default;
};
LibraryUsage lib_usage_report(const Document& doc, std::string_view library_id);

// An empty document named after the library, carrying it as its own published library.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> lib_pack_for_server(const PublishedLibrary& library);

}  // namespace zelto
