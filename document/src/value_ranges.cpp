/*
 * Forces numeric fields of paints and effects into range, in place. Each entry point visits the
 * variant in `kind` and hands the fields to small clamping helpers; kinds without a branch there
 * stay as they are.
 */
#include "zelto/document/value_ranges.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace zelto {

namespace {

template <class T>
T clamp_or(T v, T lo, T hi, T fallback) {
    // NaN has to be caught first: its comparisons are all false, so std::clamp would pass it
    // through.
    return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

float unit(float v, float fallback = 0) { return clamp_or(v, 0.0f, 1.0f, fallback); }

// Infinities become the largest float of the same sign, and NaN becomes 0.
float finite(float v) {
    constexpr float kMax = std::numeric_limits<float>::max();
    return clamp_or(v, -kMax, kMax, 0.0f);
}

double radius(double r) { return clamp_or(r, 0.0, kEffectRadiusMax, 0.0); }

void clamp_filters(ImageFilters& f) {
    for (float* v : {&f.exposure, &f.contrast, &f.saturation, &f.temperature, &f.tint, &f.highlights, &f.shadows})
        *v = finite(*v);
}

}  // namespace

void doc_paint_clamp_ranges(Paint& p) {
    // NaN turns into 1 here, not the helper's default of 0, so such a paint stays opaque. An
    // opacity of 1.7 also becomes 1.
    p.opacity = unit(p.opacity, 1);
    std::visit(
        [](auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, Gradient>) {
                for (ColorStop& s : k.stops) s.position = unit(s.position);
            } else if constexpr (std::is_same_v<K, ImagePaint>) {
                clamp_filters(k.filters);
            }
        },
        p.kind);
}

void doc_effect_clamp_ranges(Effect& e) {
    std::visit(
        [](auto& k) {
            using K = std::decay_t<decltype(k)>;
            // The base test also matches kinds derived from Shadow, which is_same would miss.
            if constexpr (std::is_base_of_v<Shadow, K>) {
                k.radius = radius(k.radius);
            } else if constexpr (std::is_base_of_v<Blur, K>) {
                k.radius = radius(k.radius);
                k.start_radius = radius(k.start_radius);
            } else if constexpr (std::is_same_v<K, Noise>) {
                k.opacity = unit(k.opacity);
            }
        },
        e.kind);
}

}  // namespace zelto
