/*
 * Blends a node's visible inner shadows straight into a target pixmap, in effect order, and
 * separately gathers what its drop shadows need without drawing them.
 */
#include <cmath>

#include "zelto/render/composite.hpp"
#include "zelto/render/outline_coverage.hpp"
#include "zelto/render/painter.hpp"
#include "zelto/render/shadow_image.hpp"

namespace zelto {

void render_inner_shadows(const InnerShadowSource& source, Pixmap& target) {
    if (!source.node || !source.geometry || !source.ctx) return;
    std::optional<OutlinePath> path;
    for (const Effect& e : source.node->effects()) {
        const auto* s = std::get_if<InnerShadow>(&e.kind);
        if (!s || !e.visible) continue;
        // Built at the first visible inner shadow and reused for later ones, so a node without any
        // builds no outline.
        if (!path) path = OutlinePath{source.geometry->path, source.geometry->even_odd};
        if (auto img = render_inner_shadow_for_path(*path, source.width, source.height, source.layer_transform,
                                                    source.ctx->scale, *s))
            render_draw_pixmap_blend(target, 0, 0, *img, 1.0f, BlendMode::normal);
    }
}

ShadowSource render_shadow_source(const Document& doc, const Node& node, const Pixmap& layer,
                                  const Affine& layer_transform, double scale) {
    ShadowSource s;
    // Only the address is kept: the caller's layer must outlive the returned source.
    s.layer = &layer;
    s.layer_transform = layer_transform;
    s.scale = scale;
    bool spreads = false;
    for (const Effect& e : node.effects())
        if (const auto* d = std::get_if<DropShadow>(&e.kind); d && e.visible && d->spread != 0) spreads = true;
    // One visible drop shadow with nonzero spread, negative included, is enough to need the
    // outline.
    if (spreads) s.spread_outline = render_painted_outline(doc, node, render_paint_visible_opaque);
    // Coverage takes the layer's transform and size, so its pixels line up with the layer's.
    if (auto knockout = render_shadow_knockout_outline(doc, node))
        s.knockout = render_paths_coverage(*knockout, 0, layer_transform, layer.width, layer.height);
    return s;
}

}  // namespace zelto
