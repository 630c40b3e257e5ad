/*
 * Encodes a pixmap as an 8-bit RGBA PNG in memory through libpng. One PngWriteState serves as both
 * the error and the write pointer, collecting the output bytes and any message. libpng errors jump
 * back into encode, which destroys the libpng structs and returns false, and the caller turns the
 * message into its error result.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "zelto/render/export_raster.hpp"

namespace zelto {

namespace {

struct PngWriteState {
    Bytes out;
    char message[256] = {};
    bool out_of_memory = false;
};

void png_write_error(png_structp png, png_const_charp msg) {
    auto* st = static_cast<PngWriteState*>(png_get_error_ptr(png));
    // Copies at most 255 characters; the last byte stays zero from the initialiser, so the text is
    // always terminated.
    std::strncpy(st->message, msg ? msg : "PNG encoder failed", sizeof st->message - 1);
    png_longjmp(png, 1);
}

void png_write_warning(png_structp, png_const_charp) {}

void png_write_bytes(png_structp png, png_bytep data, png_size_t len) {
    auto* st = static_cast<PngWriteState*>(png_get_io_ptr(png));
    // An exception must not pass through libpng's C frames, so a failed allocation becomes a
    // libpng error, which ends in the longjmp.
    try {
        st->out.insert(st->out.end(), data, data + len);
    } catch (const std::bad_alloc&) {
        st->out_of_memory = true;
        png_error(png, "out of memory");
    }
}

void png_flush_bytes(png_structp) {}

// Everything the longjmp can skip lives in the caller; nothing with a destructor is created here after setjmp.
bool encode(PngWriteState& st, const Pixmap& pixmap, const Bytes& rgba, const std::optional<Bytes>& icc,
            std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, png_write_error, png_write_warning);
    if (!png) {
        std::strcpy(st.message, "cannot create the PNG encoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::strcpy(st.message, "cannot create the PNG encoder");
        return false;
    }
    // Errors raised by any libpng call below land here, with both structs already created.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &st, png_write_bytes, png_flush_bytes);
    // Level 1 is zlib's fastest, giving up some file size for speed.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, pixmap.width, pixmap.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (icc && !icc->empty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, icc->data(), png_uint_32(icc->size()));
    // The cast only satisfies libpng's non-const row type. The rows point into rgba, which must
    // stay in place until png_write_png returns.
    for (std::uint32_t y = 0; y < pixmap.height; ++y)
        rows[y] = const_cast<png_bytep>(rgba.data() + std::size_t(y) * pixmap.width * 4);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::expected<Bytes, std::string> render_encode_png(const Pixmap& pixmap, const std::optional<Bytes>& icc) {
    if (pixmap.width == 0 || pixmap.height == 0 || pixmap.data.size() < std::size_t(pixmap.width) * pixmap.height * 4)
        return std::unexpected(std::string("image has no pixels"));
    PngWriteState st;
    try {
        // Both buffers belong to this frame, which the jump does not leave, so their destructors
        // run on failure too.
        Bytes rgba = render_pixmap_to_rgba(pixmap);
        std::vector<png_bytep> rows(pixmap.height);
        if (!encode(st, pixmap, rgba, icc, rows)) return std::unexpected(std::string(st.message));
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::string("out of memory"));
    }
    // The move is needed because a member of a local is not moved implicitly on return.
    return std::move(st.out);
}

}  // namespace zelto
