/*
 * Decodes inline image text to bytes by handing it to base64_decode.
 */
#include "zelto/base/base64.hpp"
#include "zelto/engine/image_store.hpp"

namespace zelto {

std::expected<std::vector<std::uint8_t>, std::string> image_base64_decode(std::string_view text) {
    return base64_decode(text);
}

}  // namespace zelto
