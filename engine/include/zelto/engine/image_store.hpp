#pragma once
// Images entering a document from outside (placing, pasting): base64 text, files, the format and
// pixel size read from the header bytes, and the content key under which the image is stored once.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/doc/document.hpp"

namespace zelto {

// The largest image file read or decoded: in line with the decoders' 512 MiB pixel allowance.
inline constexpr std::size_t kMaxImageBytes = std::size_t(512) << 20;
// The decoders' limits on the pixel size.
inline constexpr std::uint32_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(134'217'728);

// Standard base64 (A-Z a-z 0-9 + /) with canonical '=' padding and nothing else inside. Errors:
// "Invalid symbol {byte}, offset {offset}.", "Invalid input length: {n}",
// "Invalid last symbol {byte}, offset {offset}.", "Invalid padding".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> image_base64_decode(std::string_view text);

enum class SniffedImageFormat : std::uint8_t { png, jpeg, gif, webp, tiff, bmp };

struct ImageHeaderInfo {
    SniffedImageFormat format = SniffedImageFormat::png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The format from the leading bytes and the pixel size from the header, without decoding pixels.
// The error describes why the bytes are no usable image.
[[nodiscard]] std::expected<ImageHeaderInfo, std::string> image_sniff_header(std::span<const std::uint8_t> bytes);

// Lower-case hexadecimal SHA-256 of the bytes (64 characters).
std::string image_content_key(std::span<const std::uint8_t> bytes);

// The whole of a regular file of at most kMaxImageBytes; the error is "{path}: {reason}".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> image_read_file(const std::string& path);

struct StoredImage {
    std::string key;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Recognises the image, keys it by content and stores it (shared) in the document's image table;
// an entry with the same key is replaced by the same bytes. Unknown or broken images fail with
// "not a valid Zelto file: unsupported image: {why}".
[[nodiscard]] std::expected<StoredImage, std::string> engine_store_image(Document& doc, std::vector<std::uint8_t> bytes);


}  // namespace zelto
