// Arbitrary bytes through every picture decoder, the colour description reader and the GIF frame reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zelto/render/image_animation.hpp"
#include "zelto/render/image_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    (void)zelto::render_decode_image(bytes, zelto::ColorProfile::displayP3);
    (void)zelto::render_read_image_profile_name(bytes);
    (void)zelto::render_gif_frames(bytes);
    return 0;
}
