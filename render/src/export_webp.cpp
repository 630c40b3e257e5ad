/*
 * Encodes a pixmap as a lossless WebP file in memory and reports failures as text. The encoder
 * first writes a simple container, which is returned unchanged when there is no ICC profile. With
 * a profile, the VP8L payload is located in that container and wrapped again in an extended one,
 * in the order VP8X, ICCP, VP8L.
 */
#include <webp/encode.h>

#include <cstring>

#include "zelto/render/export_raster.hpp"

namespace zelto {

namespace {

const char* webp_error_text(WebPEncodingError e) {
    switch (e) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY: return "out of memory";
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "out of memory while flushing the bitstream";
        case VP8_ENC_ERROR_NULL_PARAMETER: return "missing encoder parameter";
        case VP8_ENC_ERROR_INVALID_CONFIGURATION: return "invalid encoder configuration";
        case VP8_ENC_ERROR_BAD_DIMENSION: return "image too large for WebP";
        case VP8_ENC_ERROR_PARTITION0_OVERFLOW: return "partition 0 overflow";
        case VP8_ENC_ERROR_PARTITION_OVERFLOW: return "partition overflow";
        case VP8_ENC_ERROR_BAD_WRITE: return "cannot write the WebP data";
        case VP8_ENC_ERROR_FILE_TOO_BIG: return "WebP file too big";
        case VP8_ENC_ERROR_USER_ABORT: return "WebP encoding aborted";
        default: return "WebP encoder failed";
    }
}

void put_u32le(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// The stored length leaves out the padding byte that keeps chunks on even offsets. Five bytes of
// data are stored with length 5 but add 4 + 4 + 5 + 1 = 14 bytes to the output.
void put_chunk(Bytes& out, const char* tag, std::span<const std::uint8_t> data) {
    out.insert(out.end(), tag, tag + 4);
    put_u32le(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
}

// The VP8L payload of a simple-container file, or nothing when the encoder wrote something else.
std::optional<std::span<const std::uint8_t>> find_vp8l(std::span<const std::uint8_t> file) {
    // Chunks start after the 12 bytes of "RIFF", the file size and "WEBP".
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        std::uint32_t len = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | std::uint32_t(file[at + 7]) << 24;
        // The loop condition guarantees at + 8 <= file.size(), so this subtraction cannot wrap;
        // adding len to at instead might.
        if (len > file.size() - at - 8) return std::nullopt;
        if (std::memcmp(file.data() + at, "VP8L", 4) == 0) return file.subspan(at + 8, len);
        at += 8 + len + (len & 1);
    }
    return std::nullopt;
}

}  // namespace

std::expected<Bytes, std::string> render_encode_webp_lossless(const Pixmap& pixmap, const std::optional<Bytes>& icc) {
    if (pixmap.width == 0 || pixmap.height == 0 || pixmap.data.size() < std::size_t(pixmap.width) * pixmap.height * 4)
        return std::unexpected(std::string("image has no pixels"));
    if (pixmap.width > WEBP_MAX_DIMENSION || pixmap.height > WEBP_MAX_DIMENSION)
        return std::unexpected(std::string(webp_error_text(VP8_ENC_ERROR_BAD_DIMENSION)));
    Bytes simple;
    try {
        Bytes rgba = render_pixmap_to_rgba(pixmap);
        WebPConfig config;
        if (!WebPConfigInit(&config)) return std::unexpected(std::string("WebP encoder version mismatch"));
        config.lossless = 1;
        config.exact = 1;  // keep (0, 0, 0, 0) for transparent pixels
        WebPPicture pic;
        if (!WebPPictureInit(&pic)) return std::unexpected(std::string("WebP encoder version mismatch"));
        pic.use_argb = 1;
        pic.width = int(pixmap.width);
        pic.height = int(pixmap.height);
        WebPMemoryWriter writer;
        WebPMemoryWriterInit(&writer);
        pic.writer = WebPMemoryWrite;
        pic.custom_ptr = &writer;
        bool ok = WebPPictureImportRGBA(&pic, rgba.data(), int(pixmap.width * 4)) != 0;
        // A failed import is reported as out of memory; pic.error_code is read only after
        // WebPEncode has run.
        WebPEncodingError code = ok ? VP8_ENC_OK : VP8_ENC_ERROR_OUT_OF_MEMORY;
        if (ok) {
            ok = WebPEncode(&config, &pic) != 0;
            code = pic.error_code;
        }
        WebPPictureFree(&pic);
        if (ok) {
            // The writer's buffer is plain C memory with no destructor, so it has to be released
            // here before the exception goes on to the outer catch.
            try {
                simple.assign(writer.mem, writer.mem + writer.size);
            } catch (...) {
                WebPMemoryWriterClear(&writer);
                throw;
            }
        }
        WebPMemoryWriterClear(&writer);
        if (!ok) return std::unexpected(std::string(webp_error_text(code)));
        if (!icc || icc->empty()) return simple;
        auto vp8l = find_vp8l(simple);
        if (!vp8l) return std::unexpected(std::string("WebP encoder wrote no lossless bitstream"));
        Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
        // 0x30 sets the ICC and alpha flags. Width and height follow as 24-bit little-endian
        // values less one: a width of 300 is stored as 299, bytes 2B 01 00.
        std::uint8_t vp8x[10] = {0x30, 0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            vp8x[4 + i] = std::uint8_t((pixmap.width - 1) >> (8 * i));
            vp8x[7 + i] = std::uint8_t((pixmap.height - 1) >> (8 * i));
        }
        put_chunk(out, "VP8X", vp8x);
        put_chunk(out, "ICCP", *icc);
        put_chunk(out, "VP8L", *vp8l);
        // The size field can be filled in only once all chunks are written. It does not count the
        // eight bytes of the "RIFF" tag and the field itself.
        const std::uint32_t riff = std::uint32_t(out.size() - 8);
        for (int i = 0; i < 4; ++i) out[4 + i] = std::uint8_t(riff >> (8 * i));
        return out;
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::string("out of memory"));
    }
}

}  // namespace zelto
