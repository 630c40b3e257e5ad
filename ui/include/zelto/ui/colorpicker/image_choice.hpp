#pragma once
// An image file chosen for an image paint, put into the document's image store. This is the one write
// of the picker outside a command, so it reads only what is safe to read and never replaces other bytes.
#include <cstdint>
#include <expected>
#include <string>

#include "zelto/doc/document.hpp"

namespace zelto {

// The largest image file the picker reads: 256 MiB.
inline constexpr std::uint64_t kChosenImageMaxBytes = std::uint64_t{256} << 20;

// Reads a regular file of at most 256 MiB, checks that its bytes are an image the program reads, and
// stores it under its key (or the key with a suffix when other bytes hold it). The key stored under, or
// why nothing was stored; the document is untouched on failure.
[[nodiscard]] std::expected<std::string, std::string> cp_store_chosen_image(Document& doc, const std::string& path);

}  // namespace zelto
