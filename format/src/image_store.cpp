/*
 * Turns raw image bytes into image table entries. A new image goes through header sniffing,
 * hashing into a key and storing under that key, while a caller that already has a key builds just
 * the entry.
 */
#include "zelto/format/image_store.hpp"

#include <memory>

#include <fmt/format.h>

#include "zelto/base/sha256.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

std::string file_sha256_hex(std::span<const std::uint8_t> bytes) { return sha256_hex(bytes); }

ImageEntry file_image_entry(std::vector<std::uint8_t> bytes) {
    auto header = image_sniff_header(bytes);
    ImageEntry entry;
    // An unrecognised header is no error here: the bytes are kept and the sizes stay at their
    // defaults.
    if (header) {
        entry.width = header->width;
        entry.height = header->height;
    }
    entry.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return entry;
}

std::expected<StoredImage, FormatError> file_image_key(std::span<const std::uint8_t> bytes) {
    auto header = image_sniff_header(bytes);
    if (!header) return std::unexpected(FormatError::invalid(fmt::format("unsupported image: {}", header.error())));
    return StoredImage{file_sha256_hex(bytes), header->width, header->height};
}

void file_store_keyed_image(Document& doc, const StoredImage& image, std::vector<std::uint8_t> bytes) {
    doc.image_index.mut()[image.key] =
        ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), image.width, image.height};
}

std::expected<StoredImage, FormatError> file_store_image(Document& doc, std::vector<std::uint8_t> bytes) {
    // The key is taken before the move below, which gives the bytes away. Equal bytes hash to the
    // same key, so storing an image twice leaves one entry.
    auto out = file_image_key(bytes);
    if (!out) return std::unexpected(out.error());
    file_store_keyed_image(doc, *out, std::move(bytes));
    return out;
}

}  // namespace zelto
