// The player's snapshot for scripts, and scrolling it to an offset.
#include "zelto/ui/player/snapshot.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/ui/player/layout.hpp"

namespace zelto::shell {
namespace {

// JSON has no NaN or infinity, so such values are written as null.
Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
Json pair(double a, double b) { return Json::array({number(a), number(b)}); }

// A range of 300 turns 450 into 300 and -5 into 0; a negative or non-finite range allows only 0.
double clamp_to(double range, double v) {
    if (!std::isfinite(range)) return 0;
    return std::min(std::max(range, 0.0), std::max(v, 0.0));
}

}  // namespace

// Jumps the current frame to an offset, held inside its scroll range. Without a live document, or
// with a non-finite coordinate, it returns before changing anything, the generation included.
void present_scroll_to(PresentState& s, double x, double y) {
    if (!s.live_document || !std::isfinite(x) || !std::isfinite(y)) return;
    const Document& live = *s.live_document;
    const Vec2 range =
        present_content_scroll_range(live, s.current_frame, present_device_viewport(live, s.current_frame));
    s.scroll_offsets[s.current_frame] = {clamp_to(range.first, x), clamp_to(range.second, y)};
    // Motion already under way is dropped along with the old offset, so that no leftover
    // animation, fling, wheel speed or drag is carried over to the new one.
    s.scroll_animation.reset();
    s.momentum.reset();
    s.wheel_velocity.reset();
    s.drag_scroll.reset();
    ++s.generation;
}

// Reads the state without changing it. Values that need the live document or the current frame's
// node stay null when that is absent, while the plain flags and lists are filled in regardless.
Json present_state_json(const PresentState& s) {
    const Document* live = s.live_document ? &*s.live_document : nullptr;
    const Node* frame = live ? doc_node(*live, s.current_frame) : nullptr;
    Json history = Json::array(), overlays = Json::array(), hotspots = Json::array();
    for (const PresentHistoryEntry& h : s.history) history.push_back(h.frame);
    for (const PresentOverlay& o : s.overlays) overlays.push_back(o.frame);
    for (const auto& [id, r] : s.hotspot_rects)
        hotspots.push_back(Json{{"id", id}, {"rect", Json::array({number(r.x0), number(r.y0), number(r.x1), number(r.y1)})}});
    Json scroll = pair(0, 0);
    // A lookup with find adds no entry for a frame that was never scrolled; such a frame reports
    // 0, 0.
    if (auto it = s.scroll_offsets.find(s.current_frame); it != s.scroll_offsets.end())
        scroll = pair(it->second.first, it->second.second);
    Json range(nullptr), device(nullptr), viewport(nullptr), device_color(nullptr), frame_size(nullptr);
    bool landscape = false;
    if (live) {
        const auto viewport_size = present_device_viewport(*live, s.current_frame);
        // The same range that present_scroll_to clamps against, so a script can read here how far
        // a scroll request will reach.
        const Vec2 r = present_content_scroll_range(*live, s.current_frame, viewport_size);
        range = pair(r.first, r.second);
        if (viewport_size) viewport = pair(viewport_size->first, viewport_size->second);
        const PrototypeSettings settings = present_page_settings(*live, s.current_frame);
        if (const auto preset = doc_device_preset(settings)) {
            device = preset->name;
            // The landscape setting counts only for a preset that can rotate; for others the flag
            // stays false whatever the settings say.
            landscape = preset->rotates && settings.rotation == DeviceRotation::landscape;
            if (!preset->colors.empty()) {
                // The preset's first colour stands in until a name matches the settings, so an
                // unknown colour name still reports one the device has.
                device_color = preset->colors.front().name;
                for (const DeviceColor& c : preset->colors)
                    if (c.name == settings.color) {
                        device_color = c.name;
                        break;
                    }
            }
        }
        if (frame) frame_size = pair(frame->width, frame->height);
    }
    // Until the window has been panned, the position reported is the middle of the horizontal
    // range and the top of the vertical one: a range of 400 by 300 gives 200, 0.
    const Json pan = s.window_scroll ? pair(s.window_scroll->first, s.window_scroll->second)
                                     : pair(s.window_scroll_range.first / 2, 0);
    return Json{{"current", s.current_frame},
                {"name", frame ? Json(frame->name) : Json(nullptr)},
                {"start", s.start_frame},
                {"history", std::move(history)},
                {"overlays", std::move(overlays)},
                {"scroll", std::move(scroll)},
                {"scrollRange", std::move(range)},
                {"device", std::move(device)},
                {"landscape", landscape},
                {"viewport", std::move(viewport)},
                {"scale", present_scale_word(s.scale_mode)},
                {"deviceFrame", s.device_frame},
                {"comments", s.comments_shown},
                {"hotspotHints", s.hotspot_hints},
                {"hotspots", std::move(hotspots)},
                {"hotspotFlash", s.flash_until > s.last_frame_time},
                {"waiting", s.pending_triggers.size()},
                {"inspect", s.inspect},
                {"inspected", s.inspected_layer ? Json(*s.inspected_layer) : Json(nullptr)},
                {"deviceColor", std::move(device_color)},
                {"responsive", s.responsive_size ? pair(s.responsive_size->first, s.responsive_size->second) : Json(nullptr)},
                {"frameSize", std::move(frame_size)},
                {"pan", pan},
                {"panRange", pair(s.window_scroll_range.first, s.window_scroll_range.second)},
                {"zoom", number(s.zoom)},
                {"flinging", s.momentum.has_value()},
                {"gamepad", s.uses_gamepad}};
}

}  // namespace zelto::shell
