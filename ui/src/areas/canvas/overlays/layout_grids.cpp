#include "canvas/overlays/layout_grids.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/overlays/visible_layers.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/layout/grid_layout.hpp"
#include "zelto/ui/theme/color.hpp"

namespace zelto::shell {

namespace {

std::uint8_t grid_channel(float unit) { return saturating_round<std::uint8_t>(std::clamp(unit, 0.0f, 1.0f) * 255.0f); }

UiColor grid_colour(const Color& c) { return ui_premultiply(grid_channel(c.r), grid_channel(c.g), grid_channel(c.b), grid_channel(c.a)); }

// Upright: no turn beyond a millionth of a degree, whatever the scale.
bool upright(const Affine& w) {
    const double turn = std::atan2(w.b(), w.a()) * 180.0 / M_PI;
    return std::isfinite(turn) && std::abs(turn) <= 1e-6 && std::abs(w.c()) <= 1e-9 * std::max(1.0, std::abs(w.d())) &&
           w.a() > 0 && w.d() > 0;
}

}  // namespace

void canvas_layout_grids_draw(CanvasPainter& p, const CanvasMap& map, const Document& doc, const DocTab& tab, UiRect canvas) {
    if (!tab.viewport.layout_grids) return;
    std::vector<NodeId> layers;
    canvas_visible_children(doc, tab.page, 0, layers);
    for (NodeId id : layers) {
        const Node* n = doc_node(doc, id);
        if (!n || n->grids().empty()) continue;
        const Affine w = doc_node_world_transform(doc, id);
        if (!upright(w)) continue;
        const UiVec2 a = map.to_screen(w.apply({0, 0})), b = map.to_screen(w.apply({n->width, n->height}));
        if (!(b.x >= canvas.x0 - 20 && a.x <= canvas.x1 + 20 && b.y >= canvas.y0 - 20 && a.y <= canvas.y1 + 20)) continue;
        for (const LayoutGrid& g : n->grids()) {
            if (!g.visible) continue;
            const UiColor colour = grid_colour(g.color);
            for (const Rect& r : layout_grid_rects(g, n->width, n->height)) {
                const UiVec2 p0 = map.to_screen(w.apply({r.x0, r.y0})), p1 = map.to_screen(w.apply({r.x1, r.y1}));
                if (g.kind == GridKind::grid) p.segment(p0, p1, 1, colour);
                else p.rect_fill({std::min(p0.x, p1.x), std::min(p0.y, p1.y)}, {std::max(p0.x, p1.x), std::max(p0.y, p1.y)}, colour);
            }
        }
    }
}

}  // namespace zelto::shell
