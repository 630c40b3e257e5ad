/*
 * Decodes animated GIFs into cached, colour-adjusted frames and finds which frame shows at a given
 * time. Each animation stores running end times, so a time is wrapped by the total length and
 * looked up by binary search. The per-frame lookup and the subtree summary both go through the
 * same cache, so they agree on frames and timing.
 */
#include "zelto/render/image_animation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelto/base/cache.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/image_adjust.hpp"
#include "zelto/render/image_cache.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto {

namespace {

// Up to 257 animations within 256 MiB of frames, emptied whole when full. A still picture's
// absent answer is kept too, so its bytes are not parsed again.
using AnimationCache = Cache<ImageCacheKey, std::shared_ptr<const Animation>, ImageCacheKeyHash>;

AnimationCache& animation_cache() {
    static AnimationCache c({.bytes = std::size_t(256) << 20, .entries = 257, .keep_when_full = 0});
    return c;
}

std::uint64_t animation_bytes(const Animation* a) {
    if (!a) return 0;
    std::uint64_t n = 0;
    for (const auto& f : a->frames) n += f ? f->data.size() : 0;
    return n;
}

// Filters run on the sRGB pixels before conversion to the target profile. A single frame that
// cannot be premultiplied discards the whole animation. Durations of 1, 2 and 3 give end times 1,
// 3 and 6.
std::shared_ptr<const Animation> build(const std::vector<AnimationFrame>& frames, const ImageFilters& filters,
                                       ColorProfile profile) {
    auto anim = std::make_shared<Animation>();
    const auto converter = doc_color_profile_converter(ColorProfile::srgb, profile);
    const bool adjust = render_image_filters_active(filters);
    double sum = 0;
    for (const AnimationFrame& f : frames) {
        auto pm = render_premultiply_rgba(f.rgba, f.width, f.height);
        if (!pm) return nullptr;
        if (adjust) render_apply_image_filters(pm->data, filters);
        doc_color_convert_pixels(converter, pm->data);
        sum += f.duration;
        anim->frames.push_back(std::make_shared<const Pixmap>(std::move(*pm)));
        anim->end_times.push_back(sum);
    }
    return anim;
}

}  // namespace

// Returns null for a picture without animation and also when nothing is cached and no bytes are
// given. Only the first of these is stored, so a later call that brings the bytes can still decode
// them.
std::shared_ptr<const Animation> render_animation_cached(std::string_view key,
                                                         std::optional<std::span<const std::uint8_t>> bytes,
                                                         const ImageFilters& filters, ColorProfile profile) {
    ImageCacheKey k = render_image_cache_key(key, filters, profile);
    AnimationCache& c = animation_cache();
    const std::uint64_t h = c.hash(k);
    // A hit may itself hold null, which is the remembered answer for a still picture.
    if (auto hit = c.find(k, h)) return *hit;
    if (!bytes) return nullptr;
    std::shared_ptr<const Animation> value;
    try {
        if (auto frames = render_gif_frames(*bytes)) value = build(*frames, filters, profile);
    } catch (const std::bad_alloc&) {
        value = nullptr;
    }
    // The size is taken before the insert moves the key and value away. The fixed part gives even
    // a null answer some weight in the budget.
    const std::size_t size = animation_bytes(value.get()) + sizeof(ImageCacheKey) + k.image.size() + 64;
    return c.insert(std::move(k), h, std::move(value), size);
}

std::size_t render_animation_cache_size() { return animation_cache().stats().entries; }

// Null also stands for the first frame, so a result means that a later frame is due. With end
// times 1, 3 and 6, t = 7 wraps to 1 and gives the second frame, while t = 6.5 wraps to 0.5 and
// gives null.
std::shared_ptr<const Pixmap> render_animation_frame_at(std::string_view key,
                                                        std::optional<std::span<const std::uint8_t>> bytes,
                                                        const ImageFilters& filters, ColorProfile profile, double t) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(t > 0)) return nullptr;
    auto anim = render_animation_cached(key, bytes, filters, profile);
    if (!anim || anim->end_times.empty() || std::isinf(t)) return nullptr;
    const double total = anim->end_times.back();
    if (!(total > 0)) return nullptr;
    const double w = std::fmod(t, total);
    // The search finds the first end time strictly after w, so a moment exactly on a boundary
    // belongs to the next frame.
    std::size_t i = std::size_t(std::upper_bound(anim->end_times.begin(), anim->end_times.end(), w) -
                                anim->end_times.begin());
    i = std::min(i, anim->end_times.size() - 1);
    if (i == 0 || i >= anim->frames.size()) return nullptr;
    return anim->frames[i];
}

// Returns the frame number counted from 1 and the time left until it changes. With end times 1, 3
// and 6, t = 7 gives frame 2 with 2 left. Without frames the change never comes, hence infinity; a
// time that is not positive and finite counts as the start.
std::pair<std::uint64_t, double> render_animation_position(const Animation& a, double t) {
    const std::size_t n = a.end_times.size();
    if (n == 0) return {1, std::numeric_limits<double>::infinity()};
    const double total = a.end_times.back();
    if (!(total > 0) || !(t > 0) || !std::isfinite(t)) return {1, a.end_times.front()};
    const double w = std::fmod(t, total);
    std::size_t i = std::size_t(std::upper_bound(a.end_times.begin(), a.end_times.end(), w) - a.end_times.begin());
    i = std::min(i, n - 1);
    return {i + 1, a.end_times[i] - w};
}

// Combines the animated image fills and strokes of visible nodes into one signature and the
// earliest coming change. No value means that no animation was found.
std::optional<AnimationState> render_subtree_animation_state(const Document& doc, NodeId node, double t) {
    std::optional<AnimationState> state;
    for (NodeId id : doc_subtree_ids(doc, node)) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->visible) continue;
        for (const auto* list : {&n->fills(), &n->strokes()}) {
            for (const Paint& p : *list) {
                if (!p.visible) continue;
                const auto* img = std::get_if<ImagePaint>(&p.kind);
                if (!img) continue;
                std::optional<std::span<const std::uint8_t>> bytes;
                auto it = doc.image_index->find(img->image);
                // Without bytes in the document the lookup can still succeed from the cache.
                if (it != doc.image_index->end() && it->second.data) bytes = std::span(*it->second.data);
                auto anim = render_animation_cached(img->image, bytes, img->filters, doc.color_profile);
                if (!anim) continue;
                auto [frame, change] = render_animation_position(*anim, t);
                if (!state) {
                    state = AnimationState{frame, change};
                } else {
                    // Multiplying by 31 makes the order count: frames 2 then 3 give 3 + 2 * 31 =
                    // 65, and 3 then 2 give 95.
                    state->signature = frame + state->signature * 31;
                    if (!std::isnan(change)) state->next_change = std::min(state->next_change, change);
                }
            }
        }
    }
    return state;
}

}  // namespace zelto
