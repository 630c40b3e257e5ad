/*
 * Decodes JPEG with libjpeg into RGBA and picks up the embedded ICC profile. libjpeg reports
 * errors through a callback that must not return, so run() sets a jump point and the callback
 * jumps back to it. What has to outlive such a jump, the image and the ICC block, belongs to
 * decode_jpeg. CMYK pictures are reduced to RGB here, without a profile.
 */
#include <cstdio>
// jpeglib needs stdio first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "image_codecs.hpp"

namespace zelto::image_codecs {

namespace {

// mgr has to stay the first member: jpeg_fail gets a pointer to it and casts that back to the
// whole struct.
struct JpegErr {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErr*>(cinfo->err)->jump, 1); }
// Warnings such as a premature end of data are swallowed, so a damaged picture can still decode
// successfully.
void jpeg_quiet(j_common_ptr, int) {}

bool run(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels, RawImage& img, JOCTET*& icc,
         unsigned& icc_len) {
    jpeg_decompress_struct cinfo;
    JpegErr err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fail;
    err.mgr.emit_message = jpeg_quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = long(kImageDecodeAllowance);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    // ICC data travels in APP2 markers, which libjpeg keeps only if asked before the header is
    // read.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    if (jpeg_read_icc_profile(&cinfo, &icc, &icc_len) && icc) colour.icc.assign(icc, icc + icc_len);
    img.gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (!want_pixels) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    if (!size_allowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // With an Adobe marker the samples are taken as already inverted, 255 meaning no ink.
    const bool inverted = cinfo.saw_Adobe_marker;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || !size_allowed(cinfo.output_width, cinfo.output_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    img.width = cinfo.output_width;
    img.height = cinfo.output_height;
    img.rgba.resize(std::size_t(img.width) * img.height * 4);
    // libjpeg advances output_scanline itself, and it also selects the destination row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = img.rgba.data() + std::size_t(cinfo.output_scanline) * img.width * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    }
    if (cmyk) {
        for (std::size_t i = 0, n = img.rgba.size() / 4; i < n; ++i) {
            std::uint8_t* p = img.rgba.data() + i * 4;
            unsigned c = p[0], m = p[1], y = p[2], k = p[3];
            if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            // Plain c = 0, k = 55 become 255 and 200 after inversion, so red is 255 * 200 / 255 =
            // 200.
            p[0] = std::uint8_t(c * k / 255), p[1] = std::uint8_t(m * k / 255), p[2] = std::uint8_t(y * k / 255);
            p[3] = 255;
        }
    }
    // Unlike finishing, aborting does not insist that all rows were read, so the early break above
    // still counts as success.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

std::optional<RawImage> decode_jpeg(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels) {
    if (data.empty()) return std::nullopt;
    RawImage img;
    JOCTET* icc = nullptr;
    unsigned icc_len = 0;
    bool ok = false;
    try {
        ok = run(data, colour, want_pixels, img, icc, icc_len);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Allocated by libjpeg with malloc, possibly before a later failure, so it is freed on both
    // outcomes; null is fine.
    std::free(icc);
    if (!ok) return std::nullopt;
    return img;
}

}  // namespace zelto::image_codecs
