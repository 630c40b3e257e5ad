/*
 * Decodes PNG with libpng into 8-bit RGBA and records the ICC profile, sRGB marker, gamma and
 * primaries found in the header. Input comes from memory through a read callback. libpng errors,
 * and the checks that call png_error on purpose, jump back to one cleanup point in run().
 * Transformations are requested after the header is read and before the pixels, since they fix the
 * row layout.
 */
#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "image_codecs.hpp"

namespace zelto::image_codecs {

namespace {

struct PngSource {
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
};

void png_read_bytes(png_structp png, png_bytep out, png_size_t len) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // at never passes the end, so the subtraction cannot wrap. png_error does not return, so a
    // short read copies nothing.
    if (len > src->data.size() - src->at) png_error(png, "truncated PNG");
    std::copy_n(src->data.data() + src->at, len, out);
    src->at += len;
}

void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

// Buffers live in the caller so the longjmp skips no destructor.
bool run(PngSource& src, RawColour& colour, bool want_pixels, RawImage& img, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Errors from here on land in this branch, which releases both libpng structs.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, png_read_bytes);
    png_set_user_limits(png, kMaxPixmapSide, kMaxPixmapSide);
    // At most 16 MiB for a single chunk, which also bounds a compressed ICC profile.
    png_set_chunk_malloc_max(png, 16u << 20);
    png_read_info(png, info);
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profile_len = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profile_len) && profile)
        colour.icc.assign(profile, profile + profile_len);
    int intent = 0;
    if (png_get_sRGB(png, info, &intent)) colour.srgb_chunk = true;
    png_fixed_point g = 0;
    // The file stores integers scaled by 100000: 45455 becomes 0.45455.
    if (png_get_gAMA_fixed(png, info, &g)) colour.gamma = g / 100000.0;
    png_fixed_point c[8];
    if (png_get_cHRM_fixed(png, info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7])) {
        std::array<double, 8> v{};
        for (int i = 0; i < 8; ++i) v[std::size_t(i)] = c[i] / 100000.0;
        colour.chrm = v;
    }
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    // Palette pictures carry the colour bit, so they count as colour even if their entries are all
    // gray.
    img.gray = (type & PNG_COLOR_MASK_COLOR) == 0;
    if (!want_pixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    if (!size_allowed(w, h)) png_error(png, "too large");
    // Together these turn every colour type into four bytes per pixel: palettes, low bit depths
    // and tRNS are expanded, 16 bits cut to 8, gray tripled, and opaque alpha added where there is
    // none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Row size reflects the transformations only after this call; the check that follows guards
    // the buffer sized from w * 4.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected layout");
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    rows.resize(h);
    // The rows point into img.rgba, which must not be resized until reading is done.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = img.rgba.data() + std::size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::optional<RawImage> decode_png(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels) {
    PngSource src{data};
    RawImage img;
    std::vector<png_bytep> rows;
    try {
        if (!run(src, colour, want_pixels, img, rows)) return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return img;
}

}  // namespace zelto::image_codecs
