/*
 * Keeps a set of the layers that have layout grids and paints those grids as screen shapes. Each
 * draw first brings the set up to date with the tab's document, then drops the layers that are
 * hidden, turned or off the canvas, and paints the rest back to front. With a caller's index, the
 * finished shapes are stored in it and appended again until the document, page, view or canvas
 * rectangle changes. Without one, the set and the shapes are made afresh for that call.
 */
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

// Past this many differing records a walk of every record costs no more than reading them.
constexpr std::uint64_t kDiffShare = 4;

std::uint8_t grid_channel(float unit) { return saturating_round<std::uint8_t>(std::clamp(unit, 0.0f, 1.0f) * 255.0f); }

UiColor grid_colour(const Color& c) { return ui_premultiply(grid_channel(c.r), grid_channel(c.g), grid_channel(c.b), grid_channel(c.a)); }

// Upright: no turn beyond a millionth of a degree, whatever the scale.
bool upright(const Affine& w) {
    // Grid rectangles are mapped by two opposite corners, which holds only without turn or skew.
    // Demanding positive a and d also rejects mirrored layers.
    const double turn = std::atan2(w.b(), w.a()) * 180.0 / M_PI;
    return std::isfinite(turn) && std::abs(turn) <= 1e-6 && std::abs(w.c()) <= 1e-9 * std::max(1.0, std::abs(w.d())) &&
           w.a() > 0 && w.d() > 0;
}

bool has_grids(const NodeRef* r) { return r && r->get() && !r->get()->grids().empty(); }

// The layer's place in the page's stacking: its index in each container from the page down.
std::vector<std::size_t> stacking_key(const Document& doc, NodeId id, NodeId page) {
    std::vector<std::size_t> key;
    for (const Node* n = doc_node(doc, id); n && n->parent && n->id != page;) {
        const Node* up = doc_node(doc, *n->parent);
        if (!up) break;
        key.push_back(static_cast<std::size_t>(std::ranges::find(up->children, n->id) - up->children.begin()));
        n = up;
    }
    // Indices were gathered from the layer upwards, so they are reversed to compare from the page
    // down. A parent at {2} sorts before its child at {2, 0}, and both before a sibling at {3}.
    std::ranges::reverse(key);
    return key;
}

struct Shown {
    NodeId id;
    Affine world;
    std::vector<std::size_t> key;
};

void draw_grids(CanvasPainter& p, const CanvasMap& map, const Document& doc, NodeId page, UiRect canvas,
                const std::set<NodeId>& with_grids) {
    std::vector<Shown> shown;
    for (NodeId id : with_grids) {
        const Node* n = doc_node(doc, id);
        // The set spans the whole document, so layers of other pages are dropped here.
        if (!n || n->grids().empty() || !canvas_visible_child_of(doc, id, page)) continue;
        const Affine w = doc_node_world_transform(doc, id);
        if (!upright(w)) continue;
        const UiVec2 a = map.to_screen(w.apply({0, 0})), b = map.to_screen(w.apply({n->width, n->height}));
        // The test is a negated "overlaps" so that NaN corners, which fail each comparison, also
        // skip the layer.
        if (!(b.x >= canvas.x0 - 20 && a.x <= canvas.x1 + 20 && b.y >= canvas.y0 - 20 && a.y <= canvas.y1 + 20)) continue;
        shown.push_back({id, w, {}});
    }
    // Back to front, as the page stacks them: overlapping bands blend in that order.
    if (shown.size() > 1) {
        for (Shown& s : shown) s.key = stacking_key(doc, s.id, page);
        std::ranges::stable_sort(shown, [](const Shown& x, const Shown& y) { return x.key < y.key; });
    }
    for (const Shown& s : shown) {
        const Node& n = *doc_node(doc, s.id);
        for (const LayoutGrid& g : n.grids()) {
            if (!g.visible) continue;
            const UiColor colour = grid_colour(g.color);
            for (const Rect& r : layout_grid_rects(g, n.width, n.height)) {
                const UiVec2 p0 = map.to_screen(s.world.apply({r.x0, r.y0})), p1 = map.to_screen(s.world.apply({r.x1, r.y1}));
                if (g.kind == GridKind::grid) p.segment(p0, p1, 1, colour);
                else p.rect_fill({std::min(p0.x, p1.x), std::min(p0.y, p1.y)}, {std::max(p0.x, p1.x), std::max(p0.y, p1.y)}, colour);
            }
        }
    }
}

}  // namespace

void CanvasGridIndex::update(const Document& doc) {
    if (built && nodes.same_tree(doc.nodes)) return;
    std::optional<std::vector<NodeId>> differing;
    // The third-argument limit for 1000 records is 1000 / 4 + 64 = 314. Without a result, the full
    // walk below rebuilds the set.
    if (built) differing = nodes.diff(doc.nodes, doc.nodes.size() / kDiffShare + 64, [](const NodeRef& a, const NodeRef& b) { return a.same(b); });
    if (differing) {
        // A deleted record is not found in the new document, so it counts as having no grids and
        // leaves the set.
        for (NodeId id : *differing)
            if (has_grids(doc.nodes.find(id))) with_grids.insert(id);
            else with_grids.erase(id);
    } else {
        with_grids.clear();
        ++walks;
        for (const auto& [id, ref] : doc.nodes)
            if (has_grids(&ref)) with_grids.insert(with_grids.end(), id);
    }
    // The next update compares against this tree, so it must be stored together with the set that
    // matches it.
    nodes = doc.nodes;
    built = true;
}

void canvas_layout_grids_draw(CanvasPainter& p, const CanvasMap& map, const DocTab& tab, UiRect canvas,
                              CanvasGridIndex* index) {
    // While grids are hidden the index is left as it was; the next visible draw catches up from
    // the last tree it stored.
    if (!tab.viewport.layout_grids || !tab.document) return;
    CanvasGridIndex own;
    CanvasGridIndex& x = index ? *index : own;
    x.update(*tab.document);
    if (!index) return draw_grids(p, map, *tab.document, tab.page, canvas, x.with_grids);
    const std::array<double, 5> view{map.origin_x, map.origin_y, map.zoom, map.left, map.top};
    // These are the inputs draw_grids depends on; the set itself follows from the document. A new
    // input to the drawing must join this comparison, or old shapes stay on screen.
    if (!x.drawn || x.drawn->doc != tab.document || x.drawn->page != tab.page || x.drawn->map != view ||
        x.drawn->canvas != canvas) {
        // Drawn into a separate painter, so that the stored shapes hold the grids alone and not
        // what p already contains.
        CanvasPainter drawn = p.sibling();
        draw_grids(drawn, map, *tab.document, tab.page, canvas, x.with_grids);
        x.drawn = CanvasGridIndex::Drawn{tab.document, tab.page, view, canvas, std::move(drawn)};
    }
    p.append(x.drawn->shapes);
}

}  // namespace zelto::shell
