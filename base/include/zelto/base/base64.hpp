#pragma once
// Standard Base64 (A-Z a-z 0-9 + /) with "=" padding.
#include <cstdint>
#include <span>
#include <string>

namespace zelto {

std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace zelto
