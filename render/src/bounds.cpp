/*
 * Measures reach: the page-space box a node can paint into, with its effect margin, and how far a
 * visible background blur or glass effect can reach into its backdrop, taken as the largest value
 * over a node map.
 */
#include "zelto/render/bounds.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/shapes.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/painter.hpp"

namespace zelto {

std::optional<Rect> render_node_page_bounds(const Document& doc, NodeId id) {
    const Node* node = doc_node(doc, id);
    if (!node) return std::nullopt;
    const double m = std::fabs(render_node_effect_margin(*node));
    const Rect R = render_node_cull_bounds(doc, *node, 0, std::nullopt);
    return geom_affine_rect_bbox(doc_node_world_transform(doc, id), R).inflate(m);
}

double render_effect_backdrop_reach(const Effect& e) {
    if (!e.visible) return 0;
    // Only a non-finite value takes the default; a finite one is clamped, so a radius of 20000
    // counts as 10000 but an infinite one as 0.
    auto clamp_or = [](double v, double lo, double hi, double def) { return std::isfinite(v) ? std::clamp(v, lo, hi) : def; };
    double v = 0;
    if (const auto* b = std::get_if<BackgroundBlur>(&e.kind)) {
        v = clamp_or(b->radius, 0, 10000, 0);
        if (b->blur_type == BlurType::progressive && !std::isnan(b->start_radius))
            v = std::max(v, clamp_or(b->start_radius, 0, 10000, 0));
    } else if (const auto* g = std::get_if<Glass>(&e.kind)) {
        double frost = clamp_or(g->frost, 0, 1000, 4), refraction = clamp_or(g->refraction, 0, 1, 0.8);
        double depth = clamp_or(g->depth, 1, 1000, 20), dispersion = clamp_or(g->dispersion, 0, 1, 0.5);
        // With all four defaults this is 4 + 0.8 * 20 * 1.125 / 1.5 = 16.
        v = frost + refraction * depth * (1 + dispersion / 4) / 1.5;
    }
    return std::isfinite(v) ? v : 0;
}

// `initial` is the result for an empty map and a floor for any other.
double render_backdrop_reach(const NodeMap& nodes, double initial) {
    double reach = initial;
    for (const auto& [id, ref] : nodes) {
        if (!ref) continue;
        for (const Effect& e : (*ref).effects()) reach = std::max(reach, render_effect_backdrop_reach(e));
    }
    return reach;
}

}  // namespace zelto
