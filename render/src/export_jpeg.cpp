/*
 * Encodes a pixmap as JPEG in memory through libjpeg. The pixels are turned into straight RGBA,
 * flattened onto white and handed over row by row. A libjpeg error jumps back into encode, which
 * returns false and leaves the message in JpegErr for the caller to pass on.
 */
#include <cstdio>
// jpeglib needs stdio first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "zelto/render/export_raster.hpp"

namespace zelto {

namespace {

// mgr must stay the first member: libjpeg knows only its address, and jpeg_fail casts that back to
// the whole struct.
struct JpegErr {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg requires that error_exit does not return, so the text is formatted first and the jump
// comes last.
void jpeg_fail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

// The caller owns every buffer, so the longjmp skips no destructor.
bool encode(JpegErr& err, const Pixmap& pixmap, const Bytes& rgb, int quality, const std::optional<Bytes>& icc,
            unsigned char** out, unsigned long* out_size) {
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.mgr);
    // Set after jpeg_std_error, which fills the table with its defaults and would overwrite these.
    err.mgr.error_exit = jpeg_fail;
    err.mgr.emit_message = jpeg_quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates the output with malloc, and the caller must free it.
    jpeg_mem_dest(&cinfo, out, out_size);
    cinfo.image_width = pixmap.width;
    cinfo.image_height = pixmap.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The profile has to go in after jpeg_start_compress and before the first scanline.
    if (icc && !icc->empty()) jpeg_write_icc_profile(&cinfo, icc->data(), unsigned(icc->size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t(cinfo.next_scanline) * pixmap.width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::expected<Bytes, std::string> render_encode_jpeg(const Pixmap& pixmap, int quality,
                                                     const std::optional<Bytes>& icc) {
    // libjpeg takes at most 65500 pixels a side, so 65500 passes and 65501 is refused.
    if (pixmap.width == 0 || pixmap.height == 0 || pixmap.width > 65500 || pixmap.height > 65500 ||
        pixmap.data.size() < std::size_t(pixmap.width) * pixmap.height * 4)
        return std::unexpected(std::string("image has no pixels"));
    JpegErr err;
    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    bool ok = false;
    Bytes result;
    try {
        Bytes rgba = render_pixmap_to_rgba(pixmap);
        Bytes rgb(std::size_t(pixmap.width) * pixmap.height * 3);
        for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
            const unsigned a = rgba[i * 4 + 3];
            // Blends over white, with 127 added for rounding: black at alpha 128 gives (0 + 255 *
            // 127 + 127) / 255 = 127.
            for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = std::uint8_t((rgba[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
        }
        ok = encode(err, pixmap, rgb, quality, icc, &out, &out_size);
        if (ok) result.assign(out, out + out_size);
    } catch (const std::bad_alloc&) {
        // Reached also when copying the finished image into result fails, so the encoder's buffer
        // is released here too.
        std::free(out);
        return std::unexpected(std::string("out of memory"));
    }
    std::free(out);
    if (!ok) return std::unexpected(std::string(err.message[0] ? err.message : "JPEG encoder failed"));
    return result;
}

}  // namespace zelto
