#pragma once
// Standard Base64 (A-Z a-z 0-9 + /) with "=" padding.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

std::string base64_encode(std::span<const std::uint8_t> bytes);
// The strict reverse: padding required, nothing else inside (no blanks, no line breaks), and the
// spare bits of the last symbol zero. Errors: "Invalid symbol {byte}, offset {i}.", "Invalid padding",
// "Invalid input length: {n}", "Invalid last symbol {byte}, offset {i}.".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text);

}  // namespace zelto
