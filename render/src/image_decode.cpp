/*
 * Recognises an image by its leading bytes, hands it to the matching decoder and turns the result
 * into a premultiplied pixmap in the target colours. Decoders deliver straight RGBA plus raw
 * colour facts; read_colour_info makes a profile of those facts, and lcms converts the pixels when
 * that profile can be used. Premultiplying comes last, because the colour transform needs straight
 * values. Reading just the profile name takes the same route but stops after the header. Failures,
 * including running out of memory, come back as an empty optional.
 */
#include "zelto/render/image_decode.hpp"

#include <cstring>

#include "image_colour.hpp"

namespace zelto {

namespace image_codecs {

// The side checks come first, so the product is formed from bounded sides only. The allowance
// counts four bytes per pixel: 1000 x 500 needs 2,000,000 bytes. A zero side is refused.
bool size_allowed(std::uint64_t width, std::uint64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxPixmapSide && height <= kMaxPixmapSide &&
           width * height * 4 <= kImageDecodeAllowance;
}

}  // namespace image_codecs

using namespace image_codecs;

namespace {

// GIF and BMP report no colour facts, so without want_pixels they succeed at once with an empty
// image and their data is not parsed. For those two, success in that mode proves no more than a
// matching signature.
std::optional<RawImage> decode_raw(ImageFormat format, std::span<const std::uint8_t> bytes, RawColour& colour,
                                   bool want_pixels) {
    switch (format) {
        case ImageFormat::png: return decode_png(bytes, colour, want_pixels);
        case ImageFormat::jpeg: return decode_jpeg(bytes, colour, want_pixels);
        case ImageFormat::webp: return decode_webp(bytes, colour, want_pixels);
        case ImageFormat::tiff: return decode_tiff(bytes, colour, want_pixels);
        case ImageFormat::gif: return want_pixels ? decode_gif_first(bytes) : std::optional<RawImage>(RawImage{});
        case ImageFormat::bmp: return want_pixels ? decode_bmp(bytes) : std::optional<RawImage>(RawImage{});
        case ImageFormat::unknown: return std::nullopt;
    }
    return std::nullopt;
}

// The length is passed explicitly because some signatures contain zero bytes, where a string
// compare would stop early.
bool starts_with(std::span<const std::uint8_t> b, const char* sig, std::size_t n, std::size_t at = 0) {
    return b.size() >= at + n && std::memcmp(b.data() + at, sig, n) == 0;
}

}  // namespace

ImageFormat render_detect_image_format(std::span<const std::uint8_t> b) {
    if (starts_with(b, "\x89PNG\r\n\x1a\n", 8)) return ImageFormat::png;
    if (starts_with(b, "\xff\xd8\xff", 3)) return ImageFormat::jpeg;
    if (starts_with(b, "GIF87a", 6) || starts_with(b, "GIF89a", 6)) return ImageFormat::gif;
    // RIFF is a general container; bytes 4 to 7 hold its size, so the WebP tag is looked for at
    // offset 8.
    if (starts_with(b, "RIFF", 4) && starts_with(b, "WEBP", 4, 8)) return ImageFormat::webp;
    if (starts_with(b, "II*\0", 4) || starts_with(b, "MM\0*", 4) || starts_with(b, "II+\0", 4) ||
        starts_with(b, "MM\0+", 4))
        return ImageFormat::tiff;
    // Two bytes are weak evidence, so the BMP decoder still has to confirm the file.
    if (starts_with(b, "BM", 2)) return ImageFormat::bmp;
    return ImageFormat::unknown;
}

// Makes a profile's own text fit for display: drops control characters, keeps at most 64 code
// points, trims blanks at both ends and encodes as UTF-8. Text with nothing visible yields an
// empty string.
std::string render_clean_profile_description(std::u32string_view text) {
    std::u32string kept;
    for (char32_t c : text) {
        if (c < 32 || (c >= 127 && c <= 159)) continue;
        // Tested after the control check, so dropped characters do not use up the 64. Trimming
        // follows the cut, so a cut right after a space leaves no trailing blank.
        if (kept.size() == 64) break;
        kept.push_back(c);
    }
    auto space = [](char32_t c) {
        return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
               c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x1680 || c == 0x85;
    };
    std::size_t a = 0, z = kept.size();
    while (a < z && space(kept[a])) ++a;
    while (z > a && space(kept[z - 1])) --z;
    std::string out;
    for (std::size_t i = a; i < z; ++i) {
        char32_t c = kept[i];
        // Surrogates and values past the Unicode range have no UTF-8 form; the replacement
        // character keeps the output well formed.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            // U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
            out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
                    char(0x80 | (c & 0x3F))};
        }
    }
    return out;
}

std::optional<Pixmap> render_premultiply_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                              std::uint32_t height) {
    auto out = Pixmap::create(width, height);
    if (!out) return std::nullopt;
    // The smaller count wins, so a short input is not read past its end and a long one does not
    // overrun the pixmap.
    const std::size_t n = std::min(rgba.size() / 4, std::size_t(width) * height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* s = rgba.data() + i * 4;
        std::uint8_t* d = out->data.data() + i * 4;
        const unsigned a = s[3];
        if (a == 255) {  // opaque: the same bytes, without three divisions a pixel
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
            continue;
        }
        // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. A colour
        // of 255 gives exactly the alpha, so no channel can exceed it.
        for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((s[c] * a + 127) / 255);
        d[3] = std::uint8_t(a);
    }
    return out;
}

// Empty both when the header cannot be read and when the file names no colours. A name does not
// imply a profile.
std::optional<std::string> render_read_image_profile_name(std::span<const std::uint8_t> bytes) {
    const ImageFormat format = render_detect_image_format(bytes);
    if (format == ImageFormat::unknown) return std::nullopt;
    RawColour colour;
    if (!decode_raw(format, bytes, colour, false)) return std::nullopt;
    LcmsContext lc;
    return read_colour_info(lc, format, colour).name;
}

// The second member of the result is true when the pixels kept their source values and false when
// the transform ran.
std::optional<DecodedImage> render_decode_image(std::span<const std::uint8_t> bytes, ColorProfile target) {
    const ImageFormat format = render_detect_image_format(bytes);
    if (format == ImageFormat::unknown) return std::nullopt;
    RawColour colour;
    auto raw = decode_raw(format, bytes, colour, true);
    // The loops below index by width and height alone, so the buffer has to match them exactly.
    if (!raw || !size_allowed(raw->width, raw->height) ||
        raw->rgba.size() != std::size_t(raw->width) * raw->height * 4)
        return std::nullopt;
    try {
        // Declared before the profiles, so it is destroyed after they are closed.
        LcmsContext lc;
        ImageColourInfo info = read_colour_info(lc, format, colour);
        if (info.profile) {
            const cmsColorSpaceSignature space = cmsGetColorSpace(info.profile.get());
            const bool gray_profile = space == cmsSigGrayData;
            // A gray profile has one input channel and cannot describe colour pixels; such a
            // picture is passed on unconverted.
            if (!(gray_profile && !raw->gray)) {
                ProfilePtr dst = target_profile(lc, target);
                std::vector<std::uint8_t> src_buf;
                cmsUInt32Number src_format = TYPE_RGBA_8;
                // Gray pictures arrive with equal R, G and B, so red alone carries the value. Gray
                // and alpha are packed as two bytes per pixel to match the source format.
                if (gray_profile) {
                    src_format = TYPE_GRAYA_8;
                    src_buf.resize(std::size_t(raw->width) * raw->height * 2);
                    for (std::size_t i = 0, n = src_buf.size() / 2; i < n; ++i) {
                        src_buf[i * 2] = raw->rgba[i * 4];
                        src_buf[i * 2 + 1] = raw->rgba[i * 4 + 3];
                    }
                }
                // Null when the profile does not fit the pixel layout, for instance a CMYK profile
                // against RGBA; the picture is then used unconverted. The flag has lcms carry
                // alpha over, which it otherwise leaves unwritten in the output.
                cmsHTRANSFORM xf = dst ? cmsCreateTransformTHR(lc.ctx, info.profile.get(), src_format, dst.get(),
                                                               TYPE_RGBA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA)
                                       : nullptr;
                if (xf) {
                    std::vector<std::uint8_t> out(raw->rgba.size());
                    const std::uint8_t* src = gray_profile ? src_buf.data() : raw->rgba.data();
                    const std::size_t src_stride = std::size_t(raw->width) * (gray_profile ? 2 : 4);
                    for (std::uint32_t y = 0; y < raw->height; ++y)
                        cmsDoTransform(xf, src + y * src_stride, out.data() + std::size_t(y) * raw->width * 4,
                                       raw->width);
                    cmsDeleteTransform(xf);
                    auto pm = render_premultiply_rgba(out, raw->width, raw->height);
                    if (!pm) return std::nullopt;
                    return DecodedImage{std::move(*pm), false};
                }
            }
        }
        auto pm = render_premultiply_rgba(raw->rgba, raw->width, raw->height);
        if (!pm) return std::nullopt;
        return DecodedImage{std::move(*pm), true};
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace zelto
