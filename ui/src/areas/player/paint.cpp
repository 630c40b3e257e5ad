#include "player/paint.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "zelto/ui/host/texture.hpp"

namespace zelto::shell {
namespace {

void paint_image(ImDrawList& painter, const TransitionImage& image) {
    const PresentRect r = present_transition_image_rect(image);
    const std::uint8_t a = present_image_alpha(image.opacity);
    // Premultiplied white: every channel carries the alpha, blended as premultiplied (the toolkit's own
    // blending would take the alpha twice and darken a fading frame). The toolkit's own image call drops a
    // fully transparent image; the rectangle goes in whatever its alpha.
    ui_draw_premultiplied_begin(&painter);
    painter.PushTextureID(image.texture);
    painter.PrimReserve(6, 4);
    painter.PrimRectUV(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), ImVec2(image.uv.x0, image.uv.y0),
                       ImVec2(image.uv.x1, image.uv.y1), IM_COL32(a, a, a, a));
    painter.PopTextureID();
    ui_draw_premultiplied_end(&painter);
}

}  // namespace

PresentRect present_transition_image_rect(const TransitionImage& image) {
    const float dx = image.offset_x * (image.reference.x1 - image.reference.x0);
    const float dy = image.offset_y * (image.reference.y1 - image.reference.y0);
    const PresentRect& a = image.placed;
    return {a.x0 + dx, a.y0 + dy, a.x0 + dx + (a.x1 - a.x0), a.y0 + dy + (a.y1 - a.y0)};
}

std::uint8_t present_image_alpha(float opacity) {
    const float v = opacity * 255.0f + 0.5f;
    if (std::isnan(v)) return 0;
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

void present_paint_outgoing(ImDrawList& painter, const TransitionImage& image) {
    if (!(image.opacity > 0)) return;
    paint_image(painter, image);
}

void present_paint_incoming(ImDrawList& painter, const TransitionImage& image) { paint_image(painter, image); }

}  // namespace zelto::shell
