/*
 * Tells an image's format by its opening bytes and reads the width and height from its header,
 * without decoding pixels. `image_sniff_header` picks the reader; each checks that enough bytes
 * are there before it reads a field, and hands the size to `sized`, which refuses empty and
 * oversized images. Failures come back as texts.
 */
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "zelto/format/image_store.hpp"

namespace zelto {

namespace {

using Bytes = std::span<const std::uint8_t>;
using Header = std::expected<ImageHeaderInfo, std::string>;

bool starts_with(Bytes b, std::string_view sig, std::size_t at = 0) {
    return b.size() >= at + sig.size() && std::memcmp(b.data() + at, sig.data(), sig.size()) == 0;
}
// These readers don't check bounds; the caller must. For the bytes 01 02, `be16` gives 258 and
// `le16` 513.
std::uint32_t be16(Bytes b, std::size_t at) { return std::uint32_t(b[at]) << 8 | b[at + 1]; }
std::uint32_t le16(Bytes b, std::size_t at) { return std::uint32_t(b[at + 1]) << 8 | b[at]; }
std::uint32_t be32(Bytes b, std::size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
std::uint32_t le32(Bytes b, std::size_t at) { return le16(b, at + 2) << 16 | le16(b, at); }
std::uint32_t le24(Bytes b, std::size_t at) { return std::uint32_t(b[at + 2]) << 16 | le16(b, at); }

Header cut_short(std::string_view what) { return std::unexpected(fmt::format("the {} header is cut short", what)); }

// The reader's default limits: any width and height, at most 512 MiB of pixels at four bytes each.
Header sized(SniffedImageFormat f, std::uint64_t w, std::uint64_t h) {
    if (w == 0 || h == 0) return std::unexpected(fmt::format("the image has no pixels ({} × {})", w, h));
    if (w * h > kMaxImagePixels)
        return std::unexpected(fmt::format("{} × {} pixels is beyond the decoder limits ({} pixels in all)", w, h,
                                           kMaxImagePixels));
    return ImageHeaderInfo{f, std::uint32_t(w), std::uint32_t(h)};
}

// Eight signature bytes and a four-byte chunk length come before "IHDR" at 12; width and height
// follow at 16 and 20, hence the 24 bytes.
Header png(Bytes b) {
    if (b.size() < 24) return cut_short("PNG");
    if (!starts_with(b, "IHDR", 12)) return std::unexpected(std::string("the PNG file does not begin with IHDR"));
    return sized(SniffedImageFormat::png, be32(b, 16), be32(b, 20));
}

// Steps from segment to segment, starting after the two-byte start marker, until one is a frame
// header.
Header jpeg(Bytes b) {
    std::size_t at = 2;
    while (true) {
        // Fill bytes before a marker are allowed.
        if (at >= b.size() || b[at] != 0xff) return std::unexpected(std::string("the JPEG file has no frame header"));
        while (at < b.size() && b[at] == 0xff) ++at;
        if (at >= b.size()) return cut_short("JPEG");
        const std::uint8_t m = b[at++];
        if (m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7)) continue;  // no length
        // The image ends or its scan data begins, and a frame header has to come before either.
        if (m == 0xd9 || m == 0xda) return std::unexpected(std::string("the JPEG file has no frame header"));
        if (at + 2 > b.size()) return cut_short("JPEG");
        const std::uint32_t len = be16(b, at);
        // The length counts its own two bytes, so a smaller one can't be real.
        if (len < 2) return std::unexpected(std::string("the JPEG file has a broken segment"));
        // Three codes inside the frame header range mean something else: c4 and cc introduce
        // tables and c8 is reserved.
        const bool sof = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
        if (sof) {
            // Length (2), precision (1), height (2) and width (2) make 7 bytes. Height comes
            // first, so width is read from the later offset.
            if (len < 7 || at + 7 > b.size()) return cut_short("JPEG");
            return sized(SniffedImageFormat::jpeg, be16(b, at + 5), be16(b, at + 3));
        }
        // `at` stands on the length field, which the length includes: 4 plus a length of 16 leads
        // to the next marker at 20. A jump past the end is caught at the top of the loop.
        at += len;
    }
}

// The size of the whole canvas, right after the six signature bytes; single frames may be smaller.
Header gif(Bytes b) {
    if (b.size() < 10) return cut_short("GIF");
    return sized(SniffedImageFormat::gif, le16(b, 6), le16(b, 8));
}

Header webp(Bytes b) {
    if (b.size() < 30) return cut_short("WebP");
    if (starts_with(b, "VP8 ", 12)) {
        if (!(b[23] == 0x9d && b[24] == 0x01 && b[25] == 0x2a))
            return std::unexpected(std::string("the WebP frame has no start code"));
        // The size takes the low 14 bits; the two above them are a scaling hint.
        return sized(SniffedImageFormat::webp, le16(b, 26) & 0x3fff, le16(b, 28) & 0x3fff);
    }
    if (starts_with(b, "VP8L", 12)) {
        if (b[20] != 0x2f) return std::unexpected(std::string("the lossless WebP frame has no signature"));
        const std::uint32_t bits = le32(b, 21);
        // Both sizes are stored less one, in 14 bits each: 799 and 599 mean 800 × 600.
        return sized(SniffedImageFormat::webp, (bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    // The extended header gives the canvas size, also less one, in three bytes each.
    if (starts_with(b, "VP8X", 12))
        return sized(SniffedImageFormat::webp, std::uint64_t(le24(b, 24)) + 1, std::uint64_t(le24(b, 27)) + 1);
    return std::unexpected(std::string("the WebP file has no image chunk"));
}

// The signature test has already made sure of the first four bytes. A '+' in place of '*' marks
// BigTIFF, which has wider offsets and counts.
Header tiff(Bytes b) {
    const bool le = b[0] == 'I';
    const bool big = b[2] == '+' || b[3] == '+';
    auto u16 = [&](std::size_t at) { return le ? le16(b, at) : be16(b, at); };
    auto u32 = [&](std::size_t at) { return le ? le32(b, at) : be32(b, at); };
    auto u64 = [&](std::size_t at) {
        const std::uint64_t lo = u32(at), hi = u32(at + 4);
        return le ? hi << 32 | lo : lo << 32 | hi;
    };
    std::uint64_t ifd = 0;
    if (big) {
        if (b.size() < 16) return cut_short("TIFF");
        ifd = u64(8);
    } else {
        if (b.size() < 8) return cut_short("TIFF");
        ifd = u32(4);
    }
    const std::size_t count_size = big ? 8 : 2, entry_size = big ? 20 : 12;
    // Subtracting after the first test avoids adding to a file-supplied 64-bit offset, which could
    // overflow.
    if (ifd > b.size() || b.size() - ifd < count_size) return cut_short("TIFF");
    const std::uint64_t count = big ? u64(std::size_t(ifd)) : u16(std::size_t(ifd));
    std::optional<std::uint64_t> w, h;
    std::size_t at = std::size_t(ifd) + count_size;
    // Ends as soon as both sizes are known. The count comes from the file and may be far too
    // large, but the check on the bytes left stops the loop.
    for (std::uint64_t i = 0; i < count && !(w && h); ++i, at += entry_size) {
        if (b.size() - at < entry_size) return cut_short("TIFF");
        const std::uint32_t tag = u16(at), type = u16(at + 2);
        if (tag != 256 && tag != 257) continue;
        // Tag and type take 4 bytes and the value count 4 more, or 8 in BigTIFF, so the value
        // starts at 8 or 12.
        const std::size_t value_at = at + (big ? 12 : 8);
        std::uint64_t v = 0;
        // A short value fills the first two bytes of its field in either byte order.
        if (type == 3) v = u16(value_at);       // SHORT
        else if (type == 4) v = u32(value_at);  // LONG
        else if (type == 16 && big) v = u64(value_at);
        else return std::unexpected(std::string("the TIFF image size has an unknown type"));
        (tag == 256 ? w : h) = v;
    }
    if (!w || !h) return std::unexpected(std::string("the TIFF image has no size"));
    return sized(SniffedImageFormat::tiff, *w, *h);
}

Header bmp(Bytes b) {
    if (b.size() < 26) return cut_short("BMP");
    const std::uint32_t dib = le32(b, 14);
    // The oldest header, 12 bytes long, has 16-bit sizes; those from 40 bytes up have signed
    // 32-bit ones.
    if (dib == 12) return sized(SniffedImageFormat::bmp, le16(b, 18), le16(b, 20));
    if (dib < 40) return std::unexpected(std::string("the BMP header has an unknown size"));
    const auto w = static_cast<std::int32_t>(le32(b, 18));
    const auto h = static_cast<std::int32_t>(le32(b, 22));
    if (w <= 0 || h == 0 || h == INT32_MIN) return std::unexpected(std::string("the BMP image size is invalid"));
    // A negative height means rows stored from the top down: -480 is 480 rows.
    return sized(SniffedImageFormat::bmp, std::uint64_t(w), std::uint64_t(h < 0 ? -std::int64_t(h) : h));
}

}  // namespace

std::expected<ImageHeaderInfo, std::string> image_sniff_header(std::span<const std::uint8_t> b) {
    if (starts_with(b, "\x89PNG\r\n\x1a\n")) return png(b);
    if (starts_with(b, "\xff\xd8\xff")) return jpeg(b);
    if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) return gif(b);
    // Other formats use the RIFF container too, so its type at offset 8 is tested as well.
    if (starts_with(b, "RIFF") && starts_with(b, "WEBP", 8)) return webp(b);
    // These signatures contain a zero byte, so their length is given; otherwise the view would end
    // at that byte.
    if (starts_with(b, std::string_view("II*\0", 4)) || starts_with(b, std::string_view("MM\0*", 4)) ||
        starts_with(b, std::string_view("II+\0", 4)) || starts_with(b, std::string_view("MM\0+", 4)))
        return tiff(b);
    if (starts_with(b, "BM")) return bmp(b);
    return std::unexpected(std::string("not a PNG, JPEG, GIF, WebP, TIFF or BMP image"));
}

}  // namespace zelto
