/*
 * Reads GIF with giflib and composites its frames onto a full-size RGBA canvas, either for an
 * animation or just for the first still. Both entry points run read_frames: the animation path
 * bounds it by a memory budget, the still path by size_allowed and a count of one. Each finished
 * frame is a copy of the canvas, taken before the frame's disposal prepares that canvas for the
 * next one. A graphics control block applies to the image that follows it and is then reset. A
 * read error ends the loop but keeps the frames completed so far.
 */
#include <gif_lib.h>

#include <cstring>

#include "image_codecs.hpp"
#include "zelto/render/image_animation.hpp"

namespace zelto {

namespace {

struct GifSource {
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
};

int gif_read(GifFileType* gif, GifByteType* out, int len) {
    auto* s = static_cast<GifSource*>(gif->UserData);
    if (len <= 0) return 0;
    // The clamp keeps at within the data. At the end this returns a short count or 0, which giflib
    // treats as a read error.
    const std::size_t n = std::min<std::size_t>(std::size_t(len), s->data.size() - s->at);
    std::memcpy(out, s->data.data() + s->at, n);
    s->at += n;
    return int(n);
}

struct GifHandle {
    GifFileType* g = nullptr;
    ~GifHandle() {
        int err = 0;
        if (g) DGifCloseFile(g, &err);
    }
};

bool is_gif(std::span<const std::uint8_t> b) {
    return b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0);
}

// Composites frames onto the logical screen with their disposal; stops quietly on the first error.
std::optional<std::vector<AnimationFrame>> read_frames(std::span<const std::uint8_t> bytes, std::size_t max_frames,
                                                       bool first_only_allowed_size) {
    if (!is_gif(bytes)) return std::nullopt;
    GifSource src{bytes};
    int err = 0;
    GifHandle gif{DGifOpen(&src, gif_read, &err)};
    if (!gif.g) return std::nullopt;
    const std::uint64_t sw = std::uint64_t(gif.g->SWidth), sh = std::uint64_t(gif.g->SHeight);
    if (sw == 0 || sh == 0 || sw > kMaxPixmapSide || sh > kMaxPixmapSide) return std::nullopt;
    // The animation caller passes false and relies on its frame budget instead.
    if (first_only_allowed_size && !image_codecs::size_allowed(sw, sh)) return std::nullopt;
    std::vector<AnimationFrame> frames;
    // Returns before the canvas is allocated, so a zero budget costs no canvas memory.
    if (max_frames == 0) return frames;
    const std::uint32_t w = std::uint32_t(sw), h = std::uint32_t(sh);
    // Starts fully transparent; areas no frame draws on stay that way.
    std::vector<std::uint8_t> canvas(std::size_t(w) * h * 4, 0), saved, line;
    std::vector<int> order;
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    bool done = false;
    while (!done && frames.size() < max_frames) {
        GifRecordType type;
        if (DGifGetRecordType(gif.g, &type) == GIF_ERROR) break;
        switch (type) {
            case EXTENSION_RECORD_TYPE: {
                int code = 0;
                GifByteType* ext = nullptr;
                if (DGifGetExtension(gif.g, &code, &ext) == GIF_ERROR) {
                    done = true;
                    break;
                }
                // ext[0] is the block length and the payload follows it. The length test comes
                // before the payload is parsed.
                if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
                // Sub-blocks have to be read to the end, even for extensions that are ignored, to
                // reach the next record; ext turns null after the last one.
                while (ext) {
                    if (DGifGetExtensionNext(gif.g, &ext) == GIF_ERROR) {
                        done = true;
                        break;
                    }
                }
                break;
            }
            case IMAGE_DESC_RECORD_TYPE: {
                if (DGifGetImageDesc(gif.g) == GIF_ERROR) {
                    done = true;
                    break;
                }
                const GifImageDesc& d = gif.g->Image;
                // A frame's own colour table takes precedence over the global one; with neither,
                // indices have no meaning and reading stops.
                const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif.g->SColorMap;
                if (!map || d.Width <= 0 || d.Height <= 0) {
                    done = true;
                    break;
                }
                // Saved before drawing, since this disposal brings back the canvas as it was
                // without the frame.
                if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;
                line.assign(std::size_t(d.Width), 0);
                static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
                order.clear();
                // Maps the n-th stored row to its screen row. Height 10 gives 0, 8, 4, 2, 6, 1, 3,
                // 5, 7, 9.
                if (d.Interlace)
                    for (int pass = 0; pass < 4; ++pass)
                        for (int yy = kStart[pass]; yy < d.Height; yy += kStep[pass]) order.push_back(yy);
                bool ok = true;
                for (int row = 0; row < d.Height; ++row) {
                    // Each row is decoded before it is clipped: skipping the read for an
                    // off-canvas row would put the following rows out of step.
                    if (DGifGetLine(gif.g, line.data(), d.Width) == GIF_ERROR) {
                        ok = false;
                        break;
                    }
                    const int ty = d.Interlace ? order[std::size_t(row)] : row;
                    const long cy = long(d.Top) + ty;
                    if (cy < 0 || cy >= long(h)) continue;
                    for (int x = 0; x < d.Width; ++x) {
                        const long cx = long(d.Left) + x;
                        if (cx < 0 || cx >= long(w)) continue;
                        const int idx = line[std::size_t(x)];
                        // A transparent index leaves what earlier frames drew. Indices beyond the
                        // colour table are skipped too, which keeps the lookup in range.
                        if (idx == gcb.TransparentColor || idx >= map->ColorCount) continue;
                        std::uint8_t* p = canvas.data() + (std::size_t(cy) * w + std::size_t(cx)) * 4;
                        p[0] = map->Colors[idx].Red, p[1] = map->Colors[idx].Green, p[2] = map->Colors[idx].Blue;
                        p[3] = 255;
                    }
                }
                // A frame that breaks off halfway is dropped, although some of its rows are
                // already on the canvas.
                if (!ok) {
                    done = true;
                    break;
                }
                // Delays are in hundredths of a second. A delay of 5 gives 50 ms and 0.05 s; 0 or
                // 1 falls below 20 ms and becomes 0.1 s; 2 stays at 0.02 s.
                const double ms = double(gcb.DelayTime) * 10.0;
                frames.push_back(AnimationFrame{canvas, w, h, ms < 20.0 ? 0.1 : ms / 1000.0});
                // Clears the frame's rectangle to transparent, not to the file's background
                // colour, clipped to the canvas as in drawing.
                if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
                    for (long yy = std::max<long>(0, d.Top); yy < std::min<long>(h, long(d.Top) + d.Height); ++yy)
                        for (long xx = std::max<long>(0, d.Left); xx < std::min<long>(w, long(d.Left) + d.Width); ++xx)
                            std::memset(canvas.data() + (std::size_t(yy) * w + std::size_t(xx)) * 4, 0, 4);
                } else if (gcb.DisposalMode == DISPOSE_PREVIOUS && saved.size() == canvas.size()) {
                    canvas.swap(saved);
                }
                // Without the reset, a following image that has no control block would inherit
                // this delay, transparency and disposal.
                gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
                break;
            }
            case TERMINATE_RECORD_TYPE: done = true; break;
            default: done = true; break;
        }
    }
    return frames;
}

}  // namespace

// Limits decoded frames to 128 MiB in total and 500 in number. At 640 x 480 a frame takes
// 1,228,800 bytes, so 109 fit; at 100 x 100 the cap of 500 applies. Returns 0 for an empty picture
// or when not even one frame fits.
std::size_t render_gif_frame_budget(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t frame = std::uint64_t(width) * height * 4;
    constexpr std::uint64_t kBudget = 134217728;
    if (frame == 0 || frame > kBudget) return 0;
    return std::size_t(std::min<std::uint64_t>(500, kBudget / frame));
}

std::optional<std::vector<AnimationFrame>> render_gif_frames(std::span<const std::uint8_t> bytes) {
    try {
        if (!is_gif(bytes) || bytes.size() < 10) return std::nullopt;
        // The screen size is stored low byte first: 0x40, 0x01 means 64 + 256 = 320. The length
        // check above covers these four bytes.
        const std::uint32_t w = bytes[6] | bytes[7] << 8, h = bytes[8] | bytes[9] << 8;
        auto frames = read_frames(bytes, render_gif_frame_budget(w, h), false);
        // One frame is no animation, so stills return nothing, as do pictures so large that the
        // budget allows fewer than two frames. Longer animations are cut at the budget.
        if (!frames || frames->size() < 2) return std::nullopt;
        return frames;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

namespace image_codecs {

// Yields the first composited frame at full screen size. If that frame cannot be read completely
// there is no result.
std::optional<RawImage> decode_gif_first(std::span<const std::uint8_t> data) {
    try {
        auto frames = read_frames(data, 1, true);
        if (!frames || frames->empty()) return std::nullopt;
        RawImage img;
        img.width = frames->front().width;
        img.height = frames->front().height;
        img.rgba = std::move(frames->front().rgba);
        return img;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace image_codecs

}  // namespace zelto
