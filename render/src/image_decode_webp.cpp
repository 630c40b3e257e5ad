/*
 * Decodes WebP into straight RGBA, using the demuxer for flags, canvas size and ICC data. Still
 * pictures are decoded directly into the result, while animated ones go through the animation
 * decoder for a single frame. The gray flag stays false, so render_decode_image does not apply a
 * gray profile to a WebP.
 */
#include <webp/decode.h>
#include <webp/demux.h>

#include "image_codecs.hpp"

namespace zelto::image_codecs {

namespace {

struct Demux {
    WebPDemuxer* d = nullptr;
    ~Demux() { WebPDemuxDelete(d); }
};

struct AnimDecoder {
    WebPAnimDecoder* d = nullptr;
    ~AnimDecoder() { WebPAnimDecoderDelete(d); }
};

}  // namespace

std::optional<RawImage> decode_webp(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels) {
    try {
        // Only a view: the demuxer and the animation decoder read from the caller's bytes
        // throughout.
        WebPData wd{data.data(), data.size()};
        Demux demux{WebPDemux(&wd)};
        if (!demux.d) return std::nullopt;
        const std::uint32_t flags = WebPDemuxGetI(demux.d, WEBP_FF_FORMAT_FLAGS);
        // The chunk is looked up only if the header announces it; chunk number 1 is the first.
        if (flags & ICCP_FLAG) {
            WebPChunkIterator chunk;
            if (WebPDemuxGetChunk(demux.d, "ICCP", 1, &chunk))
                colour.icc.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        RawImage img;
        // The size limit comes after this, so a profile can be read from a picture too large to
        // decode.
        if (!want_pixels) return img;
        const std::uint32_t w = WebPDemuxGetI(demux.d, WEBP_FF_CANVAS_WIDTH);
        const std::uint32_t h = WebPDemuxGetI(demux.d, WEBP_FF_CANVAS_HEIGHT);
        if (!size_allowed(w, h)) return std::nullopt;
        img.width = w;
        img.height = h;
        if (flags & ANIMATION_FLAG) {
            // The still picture of an animated WebP is its first composited frame.
            WebPAnimDecoderOptions opts;
            if (!WebPAnimDecoderOptionsInit(&opts)) return std::nullopt;
            opts.color_mode = MODE_RGBA;
            opts.use_threads = 0;
            AnimDecoder dec{WebPAnimDecoderNew(&wd, &opts)};
            if (!dec.d) return std::nullopt;
            std::uint8_t* buf = nullptr;
            int timestamp = 0;
            if (!WebPAnimDecoderGetNext(dec.d, &buf, &timestamp) || !buf) return std::nullopt;
            // The decoder owns buf, a full canvas even if the frame covers only part of it, so it
            // is copied before dec is destroyed.
            img.rgba.assign(buf, buf + std::size_t(w) * h * 4);
            return img;
        }
        WebPBitstreamFeatures features;
        if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) return std::nullopt;
        // The buffer is sized from the canvas, so the bitstream has to agree with it exactly.
        if (std::uint32_t(features.width) != w || std::uint32_t(features.height) != h) return std::nullopt;
        img.rgba.resize(std::size_t(w) * h * 4);
        if (!WebPDecodeRGBAInto(data.data(), data.size(), img.rgba.data(), img.rgba.size(), int(w * 4)))
            return std::nullopt;
        return img;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace zelto::image_codecs
