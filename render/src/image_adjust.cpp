/*
 * Adjusts premultiplied RGBA pixels in place by exposure, contrast, saturation, temperature, tint,
 * highlights and shadows. Each pixel is divided by its alpha, adjusted as straight colour in that
 * order, and multiplied back, with alpha itself unchanged.
 */
#include "zelto/render/image_adjust.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/saturate.hpp"

namespace zelto {

namespace {

float clamp_unit(float v) {
    // NaN becomes the neutral setting.
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

std::uint8_t store_channel(float v, float a) {
    // Clamping before multiplying by alpha keeps the stored channel from exceeding alpha.
    float x = std::clamp(v, 0.0f, 1.0f) * a * 255.0f;
    return saturating_cast<std::uint8_t>(std::clamp(std::round(x), 0.0f, 255.0f));
}

}  // namespace

bool render_image_filters_active(const ImageFilters& f) {
    for (float v : {f.exposure, f.contrast, f.saturation, f.temperature, f.tint, f.highlights, f.shadows})
        if (!(v == 0.0f)) return true;
    return false;
}

void render_apply_image_filters(std::span<std::uint8_t> pixels, const ImageFilters& f) {
    // Exposure spans two stops each way: 1 multiplies by 4 and -1 by a quarter.
    const float e = std::pow(2.0f, 2.0f * clamp_unit(f.exposure));
    const float k = clamp_unit(f.contrast) + 1.0f;
    const float s = clamp_unit(f.saturation) + 1.0f;
    const float t = clamp_unit(f.temperature) * 0.15f;
    const float n = clamp_unit(f.tint) * 0.15f;
    const float h = clamp_unit(f.highlights) * 0.3f;
    const float w = clamp_unit(f.shadows) * 0.3f;
    const std::size_t count = pixels.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = pixels.data() + i * 4;
        // Transparent pixels carry no colour, and skipping them avoids dividing by zero.
        if (p[3] == 0) continue;
        const float a = p[3] / 255.0f;
        float r = p[0] / 255.0f / a, g = p[1] / 255.0f / a, b = p[2] / 255.0f / a;
        float r1 = (r * e - 0.5f) * k + 0.5f;
        float g1 = (g * e - 0.5f) * k + 0.5f;
        float b1 = (b * e - 0.5f) * k + 0.5f;
        float l = 0.2126f * r1 + 0.7152f * g1 + 0.0722f * b1;
        float r2 = l + (r1 - l) * s + t;
        float g2 = l + (g1 - l) * s + n;
        float b2 = l + (b1 - l) * s - t;
        float l2 = std::clamp(0.2126f * r2 + 0.7152f * g2 + 0.0722f * b2, 0.0f, 1.0f);
        // Highlights weigh most on bright pixels and shadows on dark ones; at l2 = 0.5 each acts
        // at a quarter of its strength.
        float d = h * l2 * l2 + w * (1.0f - l2) * (1.0f - l2);
        p[0] = store_channel(r2 + d, a);
        p[1] = store_channel(g2 + d, a);
        p[2] = store_channel(b2 + d, a);
    }
}

}  // namespace zelto
