/*
 * Maps free-form effect names to default effects and computes an effect's backdrop radius, which
 * is zero for hidden effects and for every kind but background blur and glass.
 */
#include "zelto/document/effect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace zelto {

namespace {

std::string reduce_name(std::string_view s) {
    std::string out;
    for (char ch : s) {
        if (ch == ' ' || ch == '-' || ch == '_') continue;
        out += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return out;
}

// An infinite value takes the fallback, not the nearer bound, so a blur radius of +infinity
// becomes 0 and not 10000.
double clamp_or(double v, double lo, double hi, double fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

std::optional<Effect> doc_effect_from_name(std::string_view name) {
    std::string key = reduce_name(name);
    if (key == "blur" || key == "layerblur") return Effect{LayerBlur{}};
    if (key == "backgroundblur") return Effect{BackgroundBlur{}};
    if (key == "dropshadow") return Effect{DropShadow{}};
    if (key == "innershadow") return Effect{InnerShadow{}};
    if (key == "noise") return Effect{Noise{}};
    if (key == "texture") return Effect{Texture{}};
    if (key == "glass") return Effect{Glass{}};
    return std::nullopt;
}

double doc_effect_backdrop_radius(const Effect& e) {
    if (!e.visible) return 0;
    double r = 0;
    if (const auto* b = std::get_if<BackgroundBlur>(&e.kind)) {
        r = clamp_or(b->radius, 0, 10000, 0);
        // The larger of the two radii counts: radius 5 with start_radius 30 gives 30.
        if (b->blur_type == BlurType::progressive) r = std::max(r, clamp_or(b->start_radius, 0, 10000, 0));
    } else if (const auto* g = std::get_if<Glass>(&e.kind)) {
        double frost = clamp_or(g->frost, 0, 1000, 4);
        double refraction = clamp_or(g->refraction, 0, 1, 0.8);
        double depth = clamp_or(g->depth, 1, 1000, 20);
        double dispersion = clamp_or(g->dispersion, 0, 1, 0.5);
        // With the fallback values 4, 0.8, 20 and 0.5 this gives 4 + 0.8 * 20 * 1.125 / 1.5 = 16.
        r = frost + refraction * depth * (1 + dispersion / 4) / 1.5;
    }
    return std::isfinite(r) ? r : 0;
}

}  // namespace zelto
