// Gradient fills for the SwiftUI and Compose writers.
#include "areas/dev/code/code_gradient.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/engine/code/code_text.hpp"
#include "zelto/render/gradient_concentric.hpp"

namespace zelto {

namespace {

float code_gradient_unit(double v) { return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f; }

}  // namespace

std::optional<CodeGradient> dev_code_first_gradient(const std::vector<Paint>& paints, double width, double height) {
    const Paint* p = dev_paint_first_usable(paints);
    const auto* found = p ? std::get_if<Gradient>(&p->kind) : nullptr;
    if (found == nullptr) return std::nullopt;
    const std::optional<Gradient> concentric = render_gradient_concentric(*found);
    const Gradient& g = concentric ? *concentric : *found;
    CodeGradient out;
    out.kind = g.kind == GradientKind::linear    ? CodeGradient::Kind::linear
               : g.kind == GradientKind::angular ? CodeGradient::Kind::angular
                                                 : CodeGradient::Kind::radial;
    for (ColorStop s : doc_gradient_stops(g)) {
        s.position = code_gradient_unit(s.position);
        s.color.a = code_gradient_unit(static_cast<double>(s.color.a) * static_cast<double>(p->opacity));
        out.stops.push_back(s);
    }
    out.start = g.from;
    out.end = g.to;
    // The handles in the layer's units: `to` and `width` end the two axes of the unit circle.
    const double ax = (g.to.x - g.from.x) * width, ay = (g.to.y - g.from.y) * height;
    const double bx = (g.width.x - g.from.x) * width, by = (g.width.y - g.from.y) * height;
    const double a = std::hypot(ax, ay), b = std::hypot(bx, by);
    if (std::abs(a - b) <= 1e-6 * std::max(a, b) && std::abs(ax * bx + ay * by) <= 1e-6 * std::max(1.0, a * b)) {
        out.rx = out.ry = a;  // a circle, however turned
    } else {
        // The box about the ellipse: exact while its axes run along the layer's.
        out.rx = std::hypot(ax, bx);
        out.ry = std::hypot(ay, by);
    }
    if (ax != 0 || ay != 0) out.angle = std::atan2(ay, ax) * 180 / std::numbers::pi;
    return out;
}

std::vector<ColorStop> dev_code_stops_turned(const CodeGradient& g, double degrees) {
    double share = std::fmod(degrees / 360, 1.0);
    if (!std::isfinite(share)) share = 0;
    if (share < 0) share += 1;
    if (share == 0 || g.stops.empty()) return g.stops;
    Gradient plain;
    plain.stops = g.stops;
    // The point at +x shows the colour the unturned stops have a turn's share before their end.
    const ColorStop wrap{0, doc_gradient_color_at(plain, static_cast<float>(1 - share))};
    // Those that pass the end of the turn come first, in their order, then the rest in theirs: where
    // two meet at one place, the end of the turn stays before its start.
    std::vector<ColorStop> out{wrap};
    for (const bool past_end : {true, false})
        for (ColorStop s : g.stops) {
            const double moved = s.position + share;
            if ((moved >= 1) != past_end) continue;
            s.position = static_cast<float>(past_end ? moved - 1 : moved);
            out.push_back(s);
        }
    out.push_back({1, wrap.color});
    return out;
}

}  // namespace zelto
