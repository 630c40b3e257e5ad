#pragma once
// Painting the two screens of a transition: each an image placed at its rectangle, moved by a
// fraction of a reference rectangle and tinted white at its opacity.
#include <cstdint>

#include "zelto/ui/player/present.hpp"

struct ImDrawList;

namespace zelto::shell {

struct TransitionImage {
    void* texture = nullptr;  // the toolkit's texture handle
    PresentRect placed;       // where the image sits before the offset
    PresentRect reference;    // the offset factors are fractions of its size
    float offset_x = 0, offset_y = 0;
    float opacity = 1;
    PresentRect uv{0, 0, 1, 1};
};

// The placed rectangle moved by the offset factors times the reference size; its size stays.
PresentRect present_transition_image_rect(const TransitionImage& image);
// 0..255 from an opacity, rounded; not a number gives 0.
std::uint8_t present_image_alpha(float opacity);
// The screen being left; nothing at an opacity of 0 or less (or not a number).
void present_paint_outgoing(ImDrawList& painter, const TransitionImage& image);
// The screen coming in, painted whatever its opacity.
void present_paint_incoming(ImDrawList& painter, const TransitionImage& image);

}  // namespace zelto::shell
