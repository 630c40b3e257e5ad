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
    if (header) {
        entry.width = header->width;
        entry.height = header->height;
    }
    entry.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return entry;
}

std::expected<StoredImage, FormatError> file_store_image(Document& doc, std::vector<std::uint8_t> bytes) {
    auto header = image_sniff_header(bytes);
    if (!header) return std::unexpected(FormatError::invalid(fmt::format("unsupported image: {}", header.error())));
    StoredImage out{file_sha256_hex(bytes), header->width, header->height};
    doc.image_index.mut()[out.key] =
        ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), out.width, out.height};
    return out;
}

}  // namespace zelto
