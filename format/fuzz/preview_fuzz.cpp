// Random bytes through the recent-file preview's readers: the partial document read, the exchange
// file's meta colour and the thumbnail decoder within its limits.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "zelto/format/preview.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)first_page_background(text);
    (void)fig_meta_background(text);
    (void)decode_thumbnail(std::span(data, size), static_cast<std::uint32_t>(size % 300));
    return 0;
}
