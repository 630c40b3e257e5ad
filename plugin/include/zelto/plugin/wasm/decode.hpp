#pragma once
// Decodes a WebAssembly binary and validates it in full. The accepted features are the first version of the
// format with sign extension, non-trapping float-to-int conversion, multiple values, bulk memory and
// reference types; SIMD, threads, exception handling and 64-bit memories are refused.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "zelto/plugin/wasm/module.hpp"

namespace zelto {

// Declared locals one function may have: the format allows 2^32, which the interpreter would have to allocate.
inline constexpr std::uint32_t kWasmMaxLocals = 50'000;
// Blocks one function body may nest.
inline constexpr std::uint32_t kWasmMaxBlockDepth = 10'000;

// The module, or a short English text naming the first fault and its byte offset.
[[nodiscard]] std::expected<WasmModule, std::string> wasm_decode(std::span<const std::uint8_t> bytes);
// The same, keeping the given bytes in the module instead of a copy.
[[nodiscard]] std::expected<WasmModule, std::string> wasm_decode(std::vector<std::uint8_t>&& bytes);

}  // namespace zelto
