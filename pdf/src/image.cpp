// Pixels and picture files as image objects.
#include "image.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "zelto/base/saturate.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_cache.hpp"
#include "zelto/base/named_logger.hpp"
#include "paint.hpp"

namespace zelto {

namespace {

// Turns the picture of an image paint into a PDF image object. pdf_image_for_paint first looks in
// the painter's cache, then refuses stored pictures that claim more pixels than this limit (2^28,
// so 16384 × 16384 still passes), and decodes the rest. A suitable JPEG is embedded with its bytes
// unchanged; other pictures go through pdf_image_from_rgba, which splits off the alpha and
// converts to CMYK when the mode asks for it. Results, including failures, go back into the cache.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 28;

std::uint16_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

// The orientation tag of an EXIF block ("Exif\0\0" and a TIFF header); 1 when it has none.
std::optional<std::uint16_t> exif_orientation(std::span<const std::uint8_t> seg) {
    // Fourteen bytes are the six-byte signature and the eight-byte TIFF header. Another kind of
    // APP1 segment, such as XMP, says nothing about orientation and counts as upright.
    if (seg.size() < 14 || std::string_view(reinterpret_cast<const char*>(seg.data()), 6) != std::string_view("Exif\0\0", 6))
        return 1;
    const auto tiff = seg.subspan(6);
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    // None means a damaged EXIF block, as opposed to 1 for a missing tag; the JPEG check then
    // declines to pass the file through.
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return std::nullopt;
    const auto u16 = [&](std::size_t at) -> std::optional<std::uint32_t> {
        if (at + 2 > tiff.size()) return std::nullopt;
        return little ? std::uint32_t(tiff[at] | tiff[at + 1] << 8) : std::uint32_t(tiff[at] << 8 | tiff[at + 1]);
    };
    const auto u32 = [&](std::size_t at) -> std::optional<std::uint32_t> {
        // The two halves trade places with the byte order: little-endian data has its high half
        // second. Each half is bounds-checked by u16.
        auto hi = u16(little ? at + 2 : at), lo = u16(little ? at : at + 2);
        if (!hi || !lo) return std::nullopt;
        return *hi << 16 | *lo;
    };
    const auto ifd = u32(4);
    if (!ifd) return std::nullopt;
    const auto count = u16(*ifd);
    if (!count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // A directory is a two-byte count followed by twelve-byte entries. With the directory at
        // 8, entry 0 starts at 10 and entry 1 at 22.
        const std::size_t entry = std::size_t(*ifd) + 2 + std::size_t(i) * 12;
        const auto tag = u16(entry);
        if (!tag) return std::nullopt;
        if (*tag != 0x0112) continue;
        // The value field begins eight bytes into the entry, and a 16-bit value fills its first
        // two bytes in either byte order.
        const auto value = u16(entry + 8);
        if (!value) return std::nullopt;
        return static_cast<std::uint16_t>(*value);
    }
    return 1;
}

// Holds the keys that colour images and soft masks share. The samples must have eight bits each
// and as many channels as `space` implies.
QPDFObjectHandle image_dict(std::uint32_t w, std::uint32_t h, const char* space) {
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    d.replaceKey("/Width", QPDFObjectHandle::newInteger(w));
    d.replaceKey("/Height", QPDFObjectHandle::newInteger(h));
    d.replaceKey("/ColorSpace", QPDFObjectHandle::newName(space));
    d.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    d.replaceKey("/Interpolate", QPDFObjectHandle::newBool(true));
    return d;
}

// Serves as part of the cache key: a filter missing from this text would let two paints that
// differ only in it share one image.
std::string filters_text(const ImageFilters& f) {
    return fmt::format("ImageFilters {{ exposure: {}, contrast: {}, saturation: {}, temperature: {}, tint: {}, "
                       "highlights: {}, shadows: {} }}",
                       f.exposure, f.contrast, f.saturation, f.temperature, f.tint, f.highlights, f.shadows);
}

}  // namespace

// Takes the grey part out as black and spreads the rest over the inks. Orange 255, 128, 0 has no
// black and gives 0, 127, 255, 0.
std::array<std::uint8_t, 4> pdf_cmyk_bytes(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
    const float r = r8 / 255.0f, g = g8 / 255.0f, b = b8 / 255.0f;
    const float k = 1 - std::max({r, g, b});
    // Pure black would divide by zero below. The next darkest value, 1 of 255, has k near 0.996
    // and takes the normal path.
    if (k >= 0.999999f) return {0, 0, 0, 255};
    const auto part = [&](float v) {
        const float c = std::clamp((1 - v - k) / (1 - k), 0.0f, 1.0f);
        return static_cast<std::uint8_t>(saturating_round<int>(c * 255));
    };
    return {part(r), part(g), part(b), static_cast<std::uint8_t>(saturating_round<int>(k * 255))};
}

// Walks the segments up to the first scan and returns the frame's size when the file can be
// embedded as it stands. None means that the picture has to be decoded instead, not that it is
// broken.
std::optional<PdfJpegInfo> pdf_jpeg_passthrough_info(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    std::optional<PdfJpegInfo> frame;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        // Extra 0xFF bytes may pad the space before a marker, so the walk moves on by one byte and
        // looks again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to read.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const std::size_t len = be16(b, at + 2);
        // The length counts its own two bytes. A value below 2 would wrap `len - 2` around, and
        // one past the end would read outside the file.
        if (len < 2 || at + 2 + len > b.size()) return std::nullopt;
        const auto seg = b.subspan(at + 4, len - 2);
        if (marker == 0xE1) {
            const auto orientation = exif_orientation(seg);
            // A PDF image stream does not apply the EXIF orientation, so a picture that is turned
            // or mirrored cannot be passed through.
            if (!orientation || *orientation != 1) return std::nullopt;
        } else if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (seg.size() < 6) return std::nullopt;
            const std::uint32_t h = be16(seg, 1), w = be16(seg, 3), comps = seg[5];
            // The frame header holds the precision, height, width and component count in that
            // order. Four-component and 12-bit files are left to the decoder, as are those with a
            // zero height or width.
            if ((comps != 1 && comps != 3) || seg[0] != 8 || w == 0 || h == 0) return std::nullopt;
            frame = PdfJpegInfo{w, h, comps};
        } else if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return std::nullopt;  // lossless, hierarchical or arithmetic-coded
        } else if (marker == 0xDA) {
            // Compressed data follows, which has no segment structure to walk. The result is none
            // if no frame header came before.
            return frame;
        }
        // Skips the marker and its segment, including Huffman tables (0xC4), whose number falls
        // among the frame markers: a length of 17 moves on by 19.
        at += 2 + len;
    }
    return std::nullopt;
}

std::optional<PdfImage> pdf_image_from_rgba(PdfObjects& objects, PdfColorMode mode, std::span<const std::uint8_t> rgba,
                                            std::uint32_t w, std::uint32_t h) {
    const std::size_t pixels = std::size_t(w) * h;
    // The buffer must hold exactly four bytes per pixel, which keeps the indexing below in range.
    if (pixels == 0 || rgba.size() != pixels * 4) return std::nullopt;
    std::string alpha(pixels, '\0');
    bool opaque = true;
    for (std::size_t i = 0; i < pixels; ++i) {
        alpha[i] = static_cast<char>(rgba[i * 4 + 3]);
        opaque = opaque && rgba[i * 4 + 3] == 255;
    }
    std::string colour;
    const char* space = "/DeviceRGB";
    if (mode == PdfColorMode::Cmyk) {
        space = "/DeviceCMYK";
        colour.resize(pixels * 4);
        for (std::size_t i = 0; i < pixels; ++i) {
            const auto c = pdf_cmyk_bytes(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
            for (std::size_t k = 0; k < 4; ++k) colour[i * 4 + k] = static_cast<char>(c[k]);
        }
    } else {
        colour.resize(pixels * 3);
        for (std::size_t i = 0; i < pixels; ++i)
            for (std::size_t k = 0; k < 3; ++k) colour[i * 3 + k] = static_cast<char>(rgba[i * 4 + k]);
    }
    QPDFObjectHandle dict = image_dict(w, h, space);
    // The mask is attached before the colour stream is made from `dict`. A fully opaque picture
    // gets none, which saves a grey stream of one byte per pixel.
    if (!opaque) dict.replaceKey("/SMask", objects.stream(std::move(alpha), image_dict(w, h, "/DeviceGray")));
    return PdfImage{objects.stream(std::move(colour), dict), w, h};
}

std::optional<PdfImage> pdf_image_for_paint(PdfPainter& painter, const ImagePaint& paint) {
    const PdfColorMode mode = pdf_color_mode(painter);
    // The colour mode belongs in the key because the same picture yields different samples for RGB
    // and CMYK.
    std::string key = fmt::format("{}|{}|{}", paint.image, filters_text(paint.filters),
                                  mode == PdfColorMode::Cmyk ? "Cmyk" : "Rgb");
    // A hit may hold none: a picture that failed once is not decoded again, and the size warning
    // is not repeated.
    if (auto it = painter.image_cache.find(key); it != painter.image_cache.end()) return it->second;
    std::optional<PdfImage> made;
    const auto& images = *painter.document.image_index;
    const auto entry = images.find(paint.image);
    // A picture without stored data still goes to render_image_cached, with no bytes, and may come
    // back decoded from there.
    const bool stored = entry != images.end() && entry->second.data;
    // Widened to 64 bits before multiplying so that large claimed dimensions do not wrap around to
    // a small count.
    if (stored && std::uint64_t(entry->second.width) * entry->second.height > kMaxImagePixels) {
        named_logger("zelto_pdf")->warn("PDF export: the image {} claims {} × {} pixels and is left out", paint.image,
                                      entry->second.width, entry->second.height);
    } else {
        std::optional<std::span<const std::uint8_t>> bytes;
        if (stored) bytes = std::span<const std::uint8_t>(*entry->second.data);
        const auto decoded = render_image_cached(paint.image, bytes, paint.filters, painter.document.color_profile);
        if (decoded) {
            // The original bytes carry neither filter changes nor a CMYK conversion, so they can
            // stand in for the decoded picture just when neither is wanted.
            if (stored && mode == PdfColorMode::Rgb && doc_image_filters_is_neutral(paint.filters))
                if (auto jpeg = pdf_jpeg_passthrough_info(*bytes);
                    jpeg && jpeg->width == decoded->width && jpeg->height == decoded->height) {
                    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
                    d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
                    d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
                    d.replaceKey("/Width", QPDFObjectHandle::newInteger(jpeg->width));
                    d.replaceKey("/Height", QPDFObjectHandle::newInteger(jpeg->height));
                    d.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
                    d.replaceKey("/Interpolate", QPDFObjectHandle::newBool(true));
                    QPDFObjectHandle s = QPDFObjectHandle::newStream(&painter.objects.qpdf());
                    const std::string data(bytes->begin(), bytes->end());
                    d.replaceKey("/ColorSpace",
                                 QPDFObjectHandle::newName(jpeg->components == 1 ? "/DeviceGray" : "/DeviceRGB"));
                    // Sets the stream's /Filter to DCTDecode, which leaves the decompression to
                    // the PDF reader.
                    s.replaceStreamData(data, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
                    // Copied key by key: replacing the whole dictionary would lose the /Filter
                    // entry set just above.
                    for (const auto& k : d.getKeys()) s.getDict().replaceKey(k, d.getKey(k));
                    made = PdfImage{s, jpeg->width, jpeg->height};
                }
            // Reached with nothing made when passthrough did not apply or was declined; the
            // decoded pixels are embedded instead.
            if (!made) {
                const Bytes rgba = render_pixmap_to_rgba(*decoded);
                made = pdf_image_from_rgba(painter.objects, mode, rgba, decoded->width, decoded->height);
            }
        }
    }
    painter.image_cache.emplace(std::move(key), made);
    return made;
}

}  // namespace zelto
