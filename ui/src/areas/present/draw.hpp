#pragma once
// Drawing what the player shows after its input: the device, the screen or the running transition,
// overlays, the hotspot flash, the inspect outline, then the repaints timers need.
#include <cstdint>
#include <optional>

#include "zelto/ui/player/frame_images.hpp"
#include "zelto/ui/player/layout.hpp"

struct ImDrawList;

namespace zelto::shell {

struct PresentDrawInput {
    const PresentLayout& layout;
    PresentRect area;  // below the toolbar
    double now = 0;
    bool pane = false;
    float pixels_per_point = 1;
    std::uint32_t texture_side = 16384;
};

struct PresentDrawResult {
    bool repaint_now = false;
    std::optional<double> repaint_after;  // seconds, 0 … 60
};

PresentDrawResult present_draw(PresentState& s, ImDrawList& painter, const PresentDrawInput& in,
                               const PresentImageUpload& upload);

// Seconds until the next timer of the shown screen (an afterDelay not yet fired, a pending trigger), at
// most 60; none without one. Negative means overdue.
std::optional<double> present_next_timer(PresentState& s, const Document& display, double now);

}  // namespace zelto::shell
