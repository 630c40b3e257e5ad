// The image choice of an image paint: read, recognised by its header, keyed and stored.
#include "zelto/ui/colorpicker/image_choice.hpp"

#include <memory>

#include <fmt/format.h>

#include "zelto/base/file_io.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/ui/colorpicker/paint_switch.hpp"

namespace zelto {

// Returns the key under which the image is stored, or an error text. Both checks come before the
// first write, so a failed read or an unknown header leaves the document unchanged.
std::expected<std::string, std::string> cp_store_chosen_image(Document& doc, const std::string& path) {
    auto bytes = file_read_at_most(path, kChosenImageMaxBytes, false);
    if (!bytes) return std::unexpected(bytes.error().message);
    const auto header = image_sniff_header(*bytes);
    if (!header) return std::unexpected(fmt::format("{}: not an image ({})", path, header.error()));
    // The key needs the bytes, so it must be worked out before they are moved into the entry
    // below.
    const std::string key = cp_image_store_key(*doc.image_index, cp_image_key(*bytes), *bytes);
    auto& index = doc.image_index.mut();
    index.insert_or_assign(key, ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)),
                                           header->width, header->height});
    return key;
}

}  // namespace zelto
