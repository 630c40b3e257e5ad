/*
 * Reads a whole image file of at most kMaxImageBytes and words the failure text.
 */
#include <fmt/format.h>

#include "zelto/base/file_io.hpp"
#include "zelto/engine/image_store.hpp"

namespace zelto {

std::expected<std::vector<std::uint8_t>, std::string> image_read_file(const std::string& path) {
    auto r = file_read_at_most(path, kMaxImageBytes);
    if (r) return std::move(*r);
    // Shifting right by 20 turns bytes into MiB.
    if (r.error().too_large) return std::unexpected(fmt::format("{}: the file is larger than {} MiB", path, kMaxImageBytes >> 20));
    return std::unexpected(std::move(r.error().message));
}

}  // namespace zelto
