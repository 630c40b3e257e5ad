#pragma once
// Immediates of a body the validator has already read, so they are known to be well formed.
#include <cstdint>

namespace zelto::wasm {

inline std::uint32_t read_u32(const std::uint8_t* code, std::uint32_t& pc) {
    std::uint32_t result = 0;
    unsigned shift = 0;
    for (;;) {
        const std::uint8_t b = code[pc++];
        result |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return result;
        shift += 7;
    }
}

inline std::uint64_t read_s64(const std::uint8_t* code, std::uint32_t& pc) {
    std::uint64_t result = 0;
    unsigned shift = 0;
    std::uint8_t b = 0;
    do {
        b = code[pc++];
        result |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        shift += 7;
    } while ((b & 0x80) != 0);
    if (shift < 64 && (b & 0x40) != 0) result |= ~std::uint64_t{0} << shift;
    return result;
}

inline void skip_leb(const std::uint8_t* code, std::uint32_t& pc) {
    while ((code[pc++] & 0x80) != 0) {
    }
}

}  // namespace zelto::wasm
