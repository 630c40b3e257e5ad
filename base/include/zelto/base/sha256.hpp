#pragma once
// The one SHA-256: image keys are its lower-case hexadecimal digest.
#include <cstdint>
#include <span>
#include <string>

namespace zelto {

// 64 lower-case hexadecimal characters.
std::string sha256_hex(std::span<const std::uint8_t> bytes);

}  // namespace zelto
