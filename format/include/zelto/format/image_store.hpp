#pragma once
// Images of a document's image table: the content key, the format and pixel size read from the header
// (pixels are never decoded here), storing new bytes and taking bytes read back from a file.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/document_fwd.hpp"
#include "zelto/format/format_error.hpp"

namespace zelto {

struct ImageEntry;

// The image reader's memory allowance: 512 MiB of pixels at four bytes each.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(134'217'728);

enum class SniffedImageFormat : std::uint8_t { png, jpeg, gif, webp, tiff, bmp };

struct ImageHeaderInfo {
    SniffedImageFormat format = SniffedImageFormat::png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The format from the leading bytes and the pixel size from the header. The error describes why the
// bytes are no usable image.
[[nodiscard]] std::expected<ImageHeaderInfo, std::string> image_sniff_header(std::span<const std::uint8_t> bytes);

// Lower-case hexadecimal SHA-256 of the bytes (64 characters).
std::string file_sha256_hex(std::span<const std::uint8_t> bytes);

// The bytes as a table entry, sized from the header; 0 × 0 when the header can't be read. Never fails.
ImageEntry file_image_entry(std::vector<std::uint8_t> bytes);

struct StoredImage {
    std::string key;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Recognises the image, keys it by content and stores it (shared) in the document's image table; an
// entry with the same key is replaced by the same bytes. Unknown or broken images fail with
// `invalid` "unsupported image: {why}" and leave the table as it was.
[[nodiscard]] std::expected<StoredImage, FormatError> file_store_image(Document& doc, std::vector<std::uint8_t> bytes);
// The same in two steps, for bytes keyed away from the document's thread: the key and the size from
// the bytes (any thread; fails as above), then the entry stored under that key.
[[nodiscard]] std::expected<StoredImage, FormatError> file_image_key(std::span<const std::uint8_t> bytes);
void file_store_keyed_image(Document& doc, const StoredImage& image, std::vector<std::uint8_t> bytes);

}  // namespace zelto
