/*
 * Decodes the first picture of a TIFF with libtiff, fed from memory through client callbacks. The
 * ICC profile and the gray flag are read first; pixels follow if wanted, through libtiff's own
 * RGBA conversion. That conversion yields premultiplied colours, so decode_tiff divides alpha back
 * out to give the straight RGBA the other decoders produce. Small owner structs close the libtiff
 * handles on all return paths.
 */
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "image_codecs.hpp"

namespace zelto::image_codecs {

namespace {

struct TiffSource {
    std::span<const std::uint8_t> data;
    std::uint64_t at = 0;
};

tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t size) {
    auto* s = static_cast<TiffSource*>(h);
    // A seek may have left the position past the end; this test also keeps the subtraction below
    // from wrapping.
    if (size <= 0 || s->at >= s->data.size()) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(size), s->data.size() - s->at);
    std::memcpy(buf, s->data.data() + s->at, n);
    s->at += n;
    return tmsize_t(n);
}
tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return 0; }
toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TiffSource*>(h);
    std::uint64_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->data.size() : 0;
    // Refuses an offset that would wrap the position. Seeking past the end is accepted, and reads
    // there return 0.
    if (off > ~std::uint64_t(0) - base) return toff_t(-1);
    s->at = base + off;
    return s->at;
}
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t h) { return static_cast<TiffSource*>(h)->data.size(); }
// Zero means no mapping is available, so libtiff goes through tiff_read.
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}
// Returning 1 marks the message as handled, which keeps libtiff from passing it to the
// process-wide handler.
int tiff_quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffHandle {
    TIFF* t = nullptr;
    ~TiffHandle() {
        if (t) TIFFClose(t);
    }
};

struct TiffOptions {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    ~TiffOptions() { TIFFOpenOptionsFree(o); }
};

}  // namespace

std::optional<RawImage> decode_tiff(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels) {
    try {
        // Declared before the handle, so it is still alive when closing the TIFF calls back into
        // it.
        TiffSource src{data};
        TiffOptions opts;
        if (!opts.o) return std::nullopt;
        // Caps one allocation by libtiff, not the sum of them.
        TIFFOpenOptionsSetMaxSingleMemAlloc(opts.o, tmsize_t(kImageDecodeAllowance));
        TIFFOpenOptionsSetErrorHandlerExtR(opts.o, tiff_quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(opts.o, tiff_quiet, nullptr);
        TiffHandle tif{TIFFClientOpenExt("memory", "rm", &src, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                                         tiff_map, tiff_unmap, opts.o)};
        if (!tif.t) return std::nullopt;
        std::uint32_t icc_len = 0;
        void* icc = nullptr;
        // The block belongs to libtiff and goes away with the handle, so it is copied.
        if (TIFFGetField(tif.t, TIFFTAG_ICCPROFILE, &icc_len, &icc) && icc && icc_len > 0) {
            const auto* b = static_cast<const std::uint8_t*>(icc);
            colour.icc.assign(b, b + icc_len);
        }
        std::uint16_t photometric = 0;
        RawImage img;
        if (TIFFGetField(tif.t, TIFFTAG_PHOTOMETRIC, &photometric))
            img.gray = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
        if (!want_pixels) return img;
        std::uint32_t w = 0, h = 0;
        if (!TIFFGetField(tif.t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.t, TIFFTAG_IMAGELENGTH, &h))
            return std::nullopt;
        if (!size_allowed(w, h)) return std::nullopt;
        char message[1024] = {};
        // Asks beforehand whether the RGBA reader supports this layout; the reason written to
        // message is not used.
        if (!TIFFRGBAImageOK(tif.t, message)) return std::nullopt;
        img.width = w;
        img.height = h;
        // The read below passes 0 for stop-on-error, so a picture with damaged parts can still be
        // returned; the buffer starts out zeroed.
        img.rgba.resize(std::size_t(w) * h * 4);
        // The RGBA reader returns associated alpha in R, G, B, A byte order on this host.
        if (!TIFFReadRGBAImageOriented(tif.t, w, h, reinterpret_cast<std::uint32_t*>(img.rgba.data()),
                                       ORIENTATION_TOPLEFT, 0))
            return std::nullopt;
        for (std::size_t i = 0, n = img.rgba.size() / 4; i < n; ++i) {
            std::uint8_t* p = img.rgba.data() + i * 4;
            const unsigned a = p[3];
            if (a == 255) continue;
            // Alpha 0 would divide by zero, and no colour can be recovered from it.
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            // Half of alpha is added to round: 100 at alpha 128 gives (25500 + 64) / 128 = 199. A
            // colour above its alpha, such as 200 at 100, would give 510 and is clamped to 255.
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
        }
        return img;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace zelto::image_codecs
