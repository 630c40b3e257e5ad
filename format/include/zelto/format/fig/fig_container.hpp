#pragma once
// The `canvas.fig` container: "fig-kiwi", the version 101, then chunks of a u32 little-endian length
// and that many compressed bytes; chunk 0 holds the binary schema, chunk 1 the message.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "zelto/format/format_error.hpp"

namespace zelto {

inline constexpr std::uint64_t kFigContainerMax = 268'435'456;
inline constexpr std::uint64_t kFigChunkMax = 536'870'912;
inline constexpr std::size_t kFigMaxChunks = 16;
inline constexpr std::string_view kFigTooLarge = "the document is too large for a .fig file";

// ".fig file: {}": the prefix of every read failure.
std::string fig_error(std::string_view text);

// Both chunks deflated raw at the fastest level with a 32 KiB window. Fails (`invalid`) with "the document is
// too large for a .fig file" for a compressed chunk of 4 GiB or more or a container over `max_size`.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, FormatError> write_fig_container(
    std::span<const std::uint8_t> schema, std::span<const std::uint8_t> message, std::uint64_t max_size = kFigContainerMax);

// The raw deflate stream of the bytes at the fastest level: the message's deflate was a fifth of an
// export at the native save's level, for a package about a tenth smaller. From 512 KiB on it is
// deflated in 256 KiB pieces side by side, joined into one stream (the same bytes on any machine).
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> fig_deflate_raw(std::span<const std::uint8_t> bytes);

// The chunks framed from offset 12, at most 16, as views into the canvas. Fails with the prefixed
// "canvas.fig has no header", "truncated chunk" or "canvas.fig needs a schema and a message chunk".
[[nodiscard]] std::expected<std::vector<std::span<const std::uint8_t>>, std::string> fig_split_chunks(
    std::span<const std::uint8_t> canvas);

// One chunk decompressed, at most `cap` bytes: a chunk beginning 28 B5 2F FD is one Zstandard frame
// (nothing may follow it), any other raw deflate and then zlib-wrapped deflate. The output grows step
// by step and never past cap + 1 bytes, whatever the data claims. Fails with the prefixed "zstd: {}",
// "damaged or oversized zstd chunk" or "damaged or oversized deflate chunk".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> fig_inflate_chunk(
    std::span<const std::uint8_t> chunk, std::uint64_t cap = kFigChunkMax);

}  // namespace zelto
