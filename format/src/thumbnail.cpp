/*
 * Turns encoded image bytes into a small straight-alpha RGBA picture whose longest side is at most
 * the requested size. The header is checked against fixed limits, the image is decoded, and each
 * output pixel is then the average of the block of source pixels it covers. A failure at any stage
 * gives no thumbnail rather than an error text.
 */
#include <algorithm>

#include "zelto/format/image_store.hpp"
#include "zelto/format/preview.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto {

namespace {

constexpr std::uint32_t kMaxThumbnailSide = 8192;
// A square at the side limit takes 8192 * 8192 * 4 = 268435456 bytes, exactly this cap, and still
// passes.
constexpr std::uint64_t kMaxThumbnailPixelBytes = 256u << 20;

}  // namespace

std::optional<Thumbnail> decode_thumbnail(std::span<const std::uint8_t> bytes, std::uint32_t size) {
    // The header first: an image over the limits is never decoded.
    auto header = image_sniff_header(bytes);
    if (!header || header->width > kMaxThumbnailSide || header->height > kMaxThumbnailSide ||
        std::uint64_t(header->width) * header->height * 4 > kMaxThumbnailPixelBytes)
        return std::nullopt;
    auto decoded = render_decode_image(bytes, ColorProfile::srgb);
    if (!decoded) return std::nullopt;
    const Pixmap& src = decoded->pixmap;
    // The loops below are sized by the decoded picture, not by the header, so its sides are
    // checked again.
    if (src.width == 0 || src.height == 0 || src.width > kMaxThumbnailSide || src.height > kMaxThumbnailSide)
        return std::nullopt;

    // A requested size of 0 becomes 1.
    const std::uint32_t box = std::clamp<std::uint32_t>(size, 1, kMaxThumbnailSide);
    const std::uint32_t longest = std::max(src.width, src.height);
    Thumbnail out;
    out.width = src.width;
    out.height = src.height;
    // A picture that already fits keeps its size, so small images are never enlarged.
    if (longest > box) {
        auto fit = [&](std::uint32_t side) {
            // Rounds to nearest: 4000 x 3000 in a box of 256 gives 256 x 192. The floor of 1 keeps
            // a very thin side from vanishing.
            return std::max<std::uint32_t>(
                1, static_cast<std::uint32_t>((std::uint64_t(side) * box + longest / 2) / longest));
        };
        out.width = fit(src.width);
        out.height = fit(src.height);
    }
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    for (std::uint32_t ty = 0; ty < out.height; ++ty) {
        // Neighbouring blocks share their edge, so no source row is skipped or counted twice: 3000
        // rows into 192 gives rows 0 to 14, then 15 to 30.
        const auto y0 = static_cast<std::uint32_t>(std::uint64_t(ty) * src.height / out.height);
        const auto y1 = std::max<std::uint32_t>(
            y0 + 1, static_cast<std::uint32_t>(std::uint64_t(ty + 1) * src.height / out.height));
        for (std::uint32_t tx = 0; tx < out.width; ++tx) {
            const auto x0 = static_cast<std::uint32_t>(std::uint64_t(tx) * src.width / out.width);
            const auto x1 = std::max<std::uint32_t>(
                x0 + 1, static_cast<std::uint32_t>(std::uint64_t(tx + 1) * src.width / out.width));
            // Averaged premultiplied, so transparent pixels lend no colour; straight alpha after.
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::uint32_t y = y0; y < y1; ++y)
                for (std::uint32_t x = x0; x < x1; ++x) {
                    const std::uint8_t* p = src.pixel(x, y);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const std::uint64_t n = std::uint64_t(x1 - x0) * (y1 - y0);
            std::uint8_t* o = out.rgba.data() + (std::size_t(ty) * out.width + tx) * 4;
            const std::uint64_t a = (sum[3] + n / 2) / n;
            o[3] = static_cast<std::uint8_t>(a);
            for (int c = 0; c < 3; ++c) {
                const std::uint64_t premul = (sum[c] + n / 2) / n;
                // One opaque red and one clear pixel average to alpha 128 and premultiplied red
                // 128, which divides back to 255. Alpha 0 has no colour to recover and would
                // divide by zero.
                o[c] = a == 0 ? 0
                              : static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (premul * 255 + a / 2) / a));
            }
        }
    }
    return out;
}

}  // namespace zelto
