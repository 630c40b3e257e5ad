#pragma once
// Images entering a document from outside (placing, pasting): base64 text and files. Storing them is
// the native file's image store.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/format/image_store.hpp"

namespace zelto {

// The largest image file read or decoded: in line with the decoders' 512 MiB pixel allowance.
inline constexpr std::size_t kMaxImageBytes = std::size_t(512) << 20;
// Standard base64 (A-Z a-z 0-9 + /) with canonical '=' padding and nothing else inside. Errors:
// "Invalid symbol {byte}, offset {offset}.", "Invalid input length: {n}",
// "Invalid last symbol {byte}, offset {offset}.", "Invalid padding".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> image_base64_decode(std::string_view text);

// The whole of a regular file of at most kMaxImageBytes; the error is "{path}: {reason}".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> image_read_file(const std::string& path);

}  // namespace zelto
