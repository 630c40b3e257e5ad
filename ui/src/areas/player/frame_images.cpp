// The frame image cache: raster scale, rendering, upload and the memory budget.
#include "zelto/ui/player/frame_images.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "zelto/document/render_bounds.hpp"
#include "zelto/render/image_animation.hpp"
#include "zelto/render/render.hpp"

namespace zelto::shell {
namespace {

// Turns a presented frame into an uploaded texture and reuses it while the document generation,
// the requested scale and the animation signature stay the same. A miss measures the frame, limits
// the scale, rasterizes, uploads, stores the result in the state's cache and then trims that
// cache. Trimming drops stale images first and then the least recently used ones, sparing frames
// on screen. The state's generation counter ties the cached images and the list of still frames to
// one document state.
constexpr double kMaxPixels = 16777216.0;

// The width is widened to 64 bits before multiplying, so a large image can't wrap. 4096 by 4096
// gives 67108864 bytes.
std::uint64_t bytes_of(const PresentImage& i) { return std::uint64_t{i.width} * i.height * 4; }

std::set<NodeId> on_screen(const PresentState& s) {
    std::set<NodeId> keep{s.current_frame};
    if (s.outgoing) keep.insert(s.outgoing->frame_left);
    for (const PresentOverlay& o : s.overlays) keep.insert(o.frame);
    for (const ClosingOverlay& c : s.closing_overlays) keep.insert(c.overlay.frame);
    return keep;
}

}  // namespace

// The smallest of the three limits wins. A 2000 by 1000 box with a 4096 texture side allows 4094 /
// 2000 = 2.047 by side and about 2.896 by pixels, so a request for 4 comes back as 2.047.
double present_raster_scale(double requested, double w, double h, std::uint32_t texture_side) {
    const double dw = std::max(w, 1.0), dh = std::max(h, 1.0);
    double s = requested;
    const double by_side = (static_cast<double>(texture_side) - 2) / std::max(dw, dh);
    const double by_pixels = std::sqrt(kMaxPixels / (dw * dh));
    if (!std::isnan(by_side)) s = std::min(s, by_side);
    if (!std::isnan(by_pixels)) s = std::min(s, by_pixels);
    // A NaN, infinite, zero or negative result falls back to a tiny positive scale.
    return std::isfinite(s) && s > 0 ? s : 0.001;
}

std::optional<PresentTexture> present_frame_texture(PresentState& s, const Document& display,
                                                    const PresentTextureRequest& request,
                                                    const PresentImageUpload& upload,
                                                    const std::function<void(double)>& repaint_after) {
    const double t = std::max(request.now - s.entered_at, 0.0) + 0.005;
    std::uint64_t key = 0;
    PresentScreenIndex& index = s.screen_index;
    if (index.still_generation != s.generation) {
        index.still_frames.clear();
        index.still_generation = s.generation;
    }
    // A frame known to be still keeps key 0 and skips the animation query.
    if (!index.still_frames.contains(request.frame)) {
        if (auto anim = render_subtree_animation_state(display, request.frame, t)) {
            key = anim->signature;
            if (repaint_after) repaint_after(anim->next_change);
        } else {
            index.still_frames.insert(request.frame);  // nothing in it moves until the document changes
        }
    }
    if (auto it = s.frame_image_cache.find(request.frame); it != s.frame_image_cache.end()) {
        const PresentFrameImage& e = it->second;
        // Compares the requested scale, not the limited one, so a request that was cut down still
        // hits next time.
        if (e.image && e.generation == s.generation && e.scale == request.scale && e.key == key) {
            it->second.last_used = ++s.image_clock;
            return PresentTexture{e.image, e.image->box_x0, e.image->box_y0, e.image->box_x1, e.image->box_y1};
        }
    }
    const std::optional<Rect> box = doc_node_render_bounds(display, request.frame);
    if (!box) return std::nullopt;
    const double scale = present_raster_scale(request.scale, box->width(), box->height(), request.texture_side);
    std::optional<Pixmap> pix = render_rasterize_nodes(display, {request.frame}, *box, scale, t);
    if (!pix || !upload) return std::nullopt;
    const UiColorImage image = ui_pixmap_to_color_image(std::move(pix->data), pix->width, pix->height,
                                                        display.color_profile == ColorProfile::displayP3);
    std::shared_ptr<PresentImage> made = upload(fmt::format("present-{}", request.frame), image);
    if (!made) return std::nullopt;
    // The cache depends on these fields: the size feeds the memory budget and the box is returned
    // on later hits.
    made->width = image.width;
    made->height = image.height;
    made->box_x0 = box->x0, made->box_y0 = box->y0, made->box_x1 = box->x1, made->box_y1 = box->y1;
    s.frame_image_cache[request.frame] = PresentFrameImage{made, s.generation, request.scale, key, ++s.image_clock};
    present_trim_image_cache(s);
    return PresentTexture{made, box->x0, box->y0, box->x1, box->y1};
}

void present_trim_image_cache(PresentState& s, std::uint64_t budget) {
    const std::set<NodeId> keep = on_screen(s);
    // An outdated image survives while its frame is on screen, until a new render replaces it.
    std::erase_if(s.frame_image_cache, [&](const auto& e) {
        return !e.second.image || (e.second.generation != s.generation && !keep.contains(e.first));
    });
    std::uint64_t total = present_image_cache_bytes(s);
    if (total <= budget) return;
    std::vector<std::pair<std::uint64_t, NodeId>> order;
    for (const auto& [id, e] : s.frame_image_cache)
        if (!keep.contains(id)) order.emplace_back(e.last_used, id);
    std::ranges::sort(order);
    // Oldest use goes first. On-screen frames aren't candidates, so the total may stay above the
    // budget.
    for (const auto& [used, id] : order) {
        if (total <= budget) break;
        total -= bytes_of(*s.frame_image_cache[id].image);
        s.frame_image_cache.erase(id);
    }
}

std::uint64_t present_image_cache_bytes(const PresentState& s) {
    std::uint64_t total = 0;
    for (const auto& [id, e] : s.frame_image_cache)
        if (e.image) total += bytes_of(*e.image);
    return total;
}

}  // namespace zelto::shell
