#pragma once
// A file published in the form the app saves it: read with the native reader, which takes a file as
// outside input, and held to the checks a publish of changes meets. Its stored row is the saved bytes
// behind a marker no row of changes starts with, so both kinds of row sit side by side.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "zelto/collab/collab_doc.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {

// A row of changes starts with the wire's version byte, never with a zero.
inline constexpr std::string_view kStoredSavedMarker{"\0zelto-saved-1\n", 15};

[[nodiscard]] bool stored_is_saved(std::span<const std::uint8_t> row);
[[nodiscard]] StoreBytes stored_saved_row(std::span<const std::uint8_t> saved);
// The saved bytes of such a row.
[[nodiscard]] std::span<const std::uint8_t> stored_saved_bytes(std::span<const std::uint8_t> row);

// The document of saved bytes, reading at most `budget` bytes out of them and held to the checks, or
// why it can't be read (the reader's or the check's words).
[[nodiscard]] std::expected<Document, std::string> saved_publish_check(std::span<const std::uint8_t> saved,
                                                                      std::uint64_t budget);
// The same as a store document.
[[nodiscard]] std::expected<CollabDoc, std::string> saved_publish_read(std::span<const std::uint8_t> saved,
                                                                      std::uint64_t budget);

}  // namespace zelto::server
