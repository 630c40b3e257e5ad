/*
 * Paints the canvas's overlay layers in a fixed order, so later steps lie over earlier ones.
 * canvas_paint_overlays reads the active tab, its viewport and the tool overlay, maps page
 * coordinates to the screen, and hands each layer to a helper or straight to the painter. Two
 * results pass between steps: the selection facts feed both the boolean operands and the
 * selection, and the rectangles taken by the selection box go to the measurements. The optional
 * outline cache is passed to every node outline.
 */
#include "zelto/ui/canvas_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/ui/canvas_measure.hpp"
#include "zelto/ui/canvas_outline.hpp"
#include "zelto/ui/canvas_rulers.hpp"
#include "zelto/ui/shell_state.hpp"
#include "zelto/ui/translate.hpp"

namespace zelto::shell {

namespace {

constexpr UiColor kHatchUnder{200, 200, 200, 200};
constexpr UiColor kMarqueeFill{1, 15, 26, 26};
constexpr UiColor kDropCellFill{2, 18, 31, 31};
constexpr UiColor kSwapFill{18, 9, 31, 31};
constexpr UiColor kOperandAccent{8, 92, 153, 153};
constexpr UiColor kOperandPurple{91, 43, 153, 153};
constexpr UiColor kGuideRed{0xF2, 0x48, 0x22, 0xFF};

// Stand-ins for neighbours not built yet, each named after what it stands for; they draw nothing.
// Frame titles and their hit areas come from the dev-mode title service.
std::vector<LabelArea> frame_titles_standin(const UiState&, CanvasPainter&) { return {}; }
// Prototype connections come from the prototyping interface.
void proto_connections_standin(const UiState&, CanvasPainter&) {}
// Slot frames come from the components service.
void slot_frames_standin(const UiState&, CanvasPainter&) {}
// The vector-edit geometry comes from the vector editing service.
void vector_edit_geometry_standin(const UiState&, CanvasPainter&) {}

std::array<UiVec2, 4> node_box(const CanvasMap& map, const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    // A missing node gives NaN corners instead of an empty result, so the return value is four
    // corners in either case.
    if (!n) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {UiVec2{nan, nan}, UiVec2{nan, nan}, UiVec2{nan, nan}, UiVec2{nan, nan}};
    }
    const Affine w = doc_node_world_transform(doc, id);
    auto at = [&](double x, double y) { return map.to_screen(w.apply({x, y})); };
    return {at(0, 0), at(n->width, 0), at(n->width, n->height), at(0, n->height)};
}

bool is_frame_like(const Node& n) {
    return doc_kind_is<FrameKind>(n.kind) || doc_kind_is<ComponentKind>(n.kind) ||
           doc_kind_is<ComponentSetKind>(n.kind) || doc_kind_is<InstanceKind>(n.kind);
}

// Sorts the mapped corners, so an area dragged from right to left still gives x0 no greater than
// x1.
UiRect page_rect(const CanvasMap& map, double x0, double y0, double x1, double y1) {
    const UiVec2 a = map.to_screen(x0, y0), b = map.to_screen(x1, y1);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void boolean_operands(CanvasPainter& p, const CanvasMap& map, const Document& doc, const DocTab& tab,
                      const CanvasSelectionFacts& facts, CanvasOutlineCache* cache) {
    // Copied because the group around the vector-edited node may be appended; the search below
    // keeps it from being listed twice.
    std::vector<NodeId> groups = facts.boolean_groups;
    if (tab.vector_edit)
        if (auto g = canvas_boolean_group_of(doc, tab.vector_edit->node);
            g && std::find(groups.begin(), groups.end(), *g) == groups.end())
            groups.push_back(*g);
    if (groups.empty()) return;
    const std::set<NodeId> selected(tab.selection.begin(), tab.selection.end());
    std::set<NodeId> done;
    for (NodeId g : groups)
        for (NodeId c : doc_node(doc, g)->children) {
            const Node* child = doc_node(doc, c);
            // Recording each child in done keeps it from being outlined again, which would deepen
            // the translucent colour.
            if (!child || !child->visible || selected.contains(c) || !done.insert(c).second) continue;
            // Purple on either side wins: the child's own outline colour or that of the selection.
            const UiColor col = canvas_outline_colour(doc, c) == kCanvasPurple || facts.colour == kCanvasPurple
                                    ? kOperandPurple
                                    : kOperandAccent;
            canvas_node_outline(p, map, doc, c, 1, col, cache);
        }
}

void view_outlines(CanvasPainter& p, const CanvasMap& map, const Document& doc, const DocTab& tab,
                   const Tokens& tokens, CanvasOutlineCache* cache) {
    const Viewport& v = tab.viewport;
    if (!v.mask_outlines && !v.frame_outlines && !v.show_slices) return;
    const Node* page = doc_node(doc, tab.page);
    if (!page) return;
    // An explicit stack gives a depth-first walk. Children are pushed in reverse so that they pop
    // in document order: for children A and B, A and its descendants are handled before B.
    std::vector<NodeId> stack(page->children.rbegin(), page->children.rend());
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        // A hidden node ends its branch, because its children are not pushed.
        if (!n || !n->visible) continue;
        // A node gets at most one outline, tried in the order mask, frame, slice. A frame used as
        // a mask takes the accent outline when mask outlines are on, and the frame outline when
        // only frame outlines are.
        if (v.mask_outlines && n->is_mask) canvas_node_outline(p, map, doc, id, 1, kCanvasAccent, cache);
        else if (v.frame_outlines && is_frame_like(*n)) canvas_node_outline(p, map, doc, id, 1, tokens.text_secondary, cache);
        else if (v.show_slices && doc_kind_is<SliceKind>(n->kind))
            p.dashed(node_box(map, doc, id), true, 1, tokens.text_secondary, 4, 3);
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
}

std::vector<UiRect> selection_step(CanvasPainter& p, const CanvasMap& map, const UiState& ui, const Document& doc,
                                   const DocTab& tab, const CanvasSelectionFacts& facts, CanvasOutlineCache* cache) {
    const UiColor colour = facts.colour;
    const Engine& e = ui.engine;
    for (NodeId id : tab.selection) canvas_node_outline(p, map, doc, id, 1, colour, cache);
    // The shape builder keeps the outlines but gets no box or handles, so nothing is reported as
    // occupied.
    if (e.tool.active == tool_kind::ShapeBuilder) return {};
    std::vector<UiRect> occupied;
    if (auto f = canvas_selection_frame(map, e, facts))
        occupied = canvas_selection_box_draw(p, f->corners, colour, tab.selection.size() > 1, f->handle_count,
                                             f->size_text, e.prefs.show_dimensions);
    canvas_arc_handles_draw(p, map, e, colour);
    canvas_corner_handles_draw(p, map, e, colour);
    return occupied;
}


}  // namespace

void canvas_paint_hatched(CanvasPainter& painter, std::span<const std::vector<UiVec2>> polygons, UiColor colour) {
    constexpr double kRoot2 = 1.4142135623730951;
    struct Edge {
        double ua, va, ub, vb;
    };
    std::vector<Edge> edges;
    double vmin = std::numeric_limits<double>::infinity(), vmax = -vmin;
    bool finite = true;
    for (const auto& poly : polygons)
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const UiVec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const Edge e{(double{a.x} + a.y) / kRoot2, (double{a.y} - a.x) / kRoot2, (double{b.x} + b.y) / kRoot2,
                         (double{b.y} - b.x) / kRoot2};
            // Tracked apart from vmin and vmax, since min and max can silently drop a NaN.
            finite = finite && std::isfinite(e.va) && std::isfinite(e.vb) && std::isfinite(e.ua) && std::isfinite(e.ub);
            vmin = std::min({vmin, e.va, e.vb});
            vmax = std::max({vmax, e.va, e.vb});
            edges.push_back(e);
        }
    // Caps the work at about 4000 lines, a v range of 24000 px. Past that, or with a coordinate
    // that is not finite, the hatching is left out and only the outlines are drawn.
    if (finite && !edges.empty() && (vmax - vmin) / 6 <= 4000) {
        std::vector<double> us;
        // Starting on a multiple of 6 lines up the hatching of separate calls. A square from (0,
        // 0) to (10, 10) has v from about -7.07 to 7.07 and gets lines at -6, 0 and 6.
        for (double v = std::ceil(vmin / 6) * 6; v < vmax; v += 6) {
            us.clear();
            // An edge's lower end counts and its upper end does not, so a line through a vertex is
            // counted once where one edge carries on into the next. Edges parallel to the line,
            // where vb - va would be zero, are left out by the same test.
            for (const Edge& e : edges)
                if (v >= std::min(e.va, e.vb) && v < std::max(e.va, e.vb))
                    us.push_back(e.ua + (e.ub - e.ua) * (v - e.va) / (e.vb - e.va));
            std::sort(us.begin(), us.end());
            // Sorted crossings pair up as entry and exit. In that square the line v = 0 crosses at
            // u = 0 and about 14.14, which turns back into the segment from (0, 0) to (10, 10).
            for (std::size_t i = 0; i + 1 < us.size(); i += 2) {
                const UiVec2 a{static_cast<float>((us[i] - v) / kRoot2), static_cast<float>((us[i] + v) / kRoot2)};
                const UiVec2 b{static_cast<float>((us[i + 1] - v) / kRoot2),
                               static_cast<float>((us[i + 1] + v) / kRoot2)};
                // The wide grey stroke goes first, so the narrower coloured one keeps a pale rim.
                painter.segment(a, b, 3, kHatchUnder);
                painter.segment(a, b, 1.25f, colour);
            }
        }
    }
    for (const auto& poly : polygons) {
        painter.polyline(poly, true, 4, kHatchUnder);
        painter.polyline(poly, true, 2, colour);
    }
}

// Guides show only while the rulers are on, the same condition guides_pointer sets for grabbing
// them.
void canvas_page_guides_draw(CanvasPainter& painter, const CanvasMap& map, const UiState& ui, UiRect canvas) {
    const DocTab* tab = ui.engine.active_tab();
    if (!tab || !tab->viewport.rulers) return;
    for (const CanvasGuide& g : guides_collect(ui)) {
        if (g.vertical) {
            const float x = map.to_screen(g.offset, 0).x;
            painter.segment({x, canvas.y0}, {x, canvas.y1}, 1, kGuideRed);
        } else {
            const float y = map.to_screen(0, g.offset).y;
            painter.segment({canvas.x0, y}, {canvas.x1, y}, 1, kGuideRed);
        }
    }
}

std::vector<LabelArea> canvas_paint_overlays(const UiState& ui, CanvasPainter& p, const Tokens& tokens, UiRect canvas,
                                             double time, const std::optional<CanvasGuide>& preview,
                                             CanvasOutlineCache* cache) {
    (void)time;
    const Engine& e = ui.engine;
    const DocTab* tab = e.active_tab();
    if (!tab || !tab->document) return {};
    const Document& doc = *tab->document;
    const std::optional<CanvasMap> mapped = canvas_map_of(ui);
    if (!mapped) return {};
    const CanvasMap& map = *mapped;
    const ToolOverlay& o = e.tool.overlay;
    const Viewport& view = tab->viewport;
    // Comes before the first outline, so the cache is set to this document and zoom when it is
    // used. The second value is half a screen pixel in page units: 0.25 at a zoom of 2.
    if (cache) cache->use(tab->document, 0.5 / map.zoom_safe);

    // 1. Pixel grid.
    if (view.zoom >= 3.999999999 && view.pixel_grid) canvas_pixel_grid_draw(p, map, canvas);
    // 2. Layer decorations and frame titles; 3. prototype connections.
    std::vector<LabelArea> areas = frame_titles_standin(ui, p);
    proto_connections_standin(ui, p);
    // 4. Hover outline.
    const bool hovered_selected =
        tab->hovered && std::find(tab->selection.begin(), tab->selection.end(), *tab->hovered) != tab->selection.end();
    // A selected layer gets no hover outline, since the selection step draws its own.
    if (tab->hovered && !hovered_selected &&
        (e.tool.active == tool_kind::Move || e.tool.active == tool_kind::Scale) && e.prefs.highlight_on_hover &&
        !o.measure_box)
        canvas_node_outline(p, map, doc, *tab->hovered, 1.5f, canvas_outline_colour(doc, *tab->hovered), cache);
    // Storage for the case without a cache: facts then refers to this value until the function
    // ends.
    std::optional<CanvasSelectionFacts> own_facts;
    const CanvasSelectionFacts& facts = cache ? cache->selection_facts(doc, tab->selection)
                                              : own_facts.emplace(canvas_selection_facts(doc, tab->selection));
    // 5. Boolean operands; 6. view outlines.
    boolean_operands(p, map, doc, *tab, facts, cache);
    view_outlines(p, map, doc, *tab, tokens, cache);
    // 7. Drop target.
    if (o.drop_target) p.polyline(node_box(map, doc, *o.drop_target), true, 1, kCanvasAccent);
    // 8. Slots.
    slot_frames_standin(ui, p);
    // 9. Swap target.
    if (o.swap_target) {
        const auto box = node_box(map, doc, *o.swap_target);
        // The fill takes the upright bounds of the corners, while the outline follows the box even
        // when it is rotated.
        p.rect_fill({std::min({box[0].x, box[1].x, box[2].x, box[3].x}), std::min({box[0].y, box[1].y, box[2].y, box[3].y})},
                    {std::max({box[0].x, box[1].x, box[2].x, box[3].x}), std::max({box[0].y, box[1].y, box[2].y, box[3].y})},
                    kSwapFill);
        p.polyline(box, true, 2, kCanvasPurple);
        const std::string_view label = ui_tr_text("Swap instance");
        const UiVec2 ts = p.text_size(label, 10, true);
        // The label is 18 high and ends 4 above the first corner: for a corner at y 100 it spans
        // 78 to 96. The text starts 20 in, which leaves 6 at the right.
        const UiVec2 lo{box[0].x, box[0].y - 4 - 18};
        p.rect_fill(lo, {lo.x + ts.x + 26, lo.y + 18}, kCanvasPurple, 4);
        p.text({lo.x + 20, lo.y + 9 - ts.y / 2}, label, 10, true, kCanvasWhite);
    }
    // 10. Insertion line.
    if (o.insert_line) {
        const auto& q = *o.insert_line;
        p.segment(map.to_screen(q[0], q[1]), map.to_screen(q[2], q[3]), 2, kCanvasAccent);
    }
    // 11. Drop cell.
    if (o.drop_cell) {
        const auto& q = *o.drop_cell;
        const UiRect r = page_rect(map, q[0], q[1], q[2], q[3]);
        p.rect_fill({r.x0, r.y0}, {r.x1, r.y1}, kDropCellFill, 2);
        const std::array<UiVec2, 4> pts{UiVec2{r.x0, r.y0}, UiVec2{r.x1, r.y0}, UiVec2{r.x1, r.y1}, UiVec2{r.x0, r.y1}};
        p.dashed(pts, true, 1.5f, kCanvasAccent, 4, 3);
    }
    // 12. Vector edit.
    if (tab->vector_edit) vector_edit_geometry_standin(ui, p);
    // 13. Selection.
    std::vector<UiRect> occupied;
    if (!tab->text_edit && !tab->selection.empty() && !tab->vector_edit)
        occupied = selection_step(p, map, ui, doc, *tab, facts, cache);
    // 14. Shape builder regions: hatched highlighted faces.
    if (e.tool.active == tool_kind::ShapeBuilder && !o.face.empty()) {
        // The faces are collected for a single call, so their hatching shares one even-odd fill.
        std::vector<std::vector<UiVec2>> polys;
        for (const auto& f : o.face) {
            auto& poly = polys.emplace_back();
            for (Point pt : f) poly.push_back(map.to_screen(pt));
        }
        canvas_paint_hatched(p, polys, o.builder_remove ? tokens.danger : kCanvasAccent);
    }
    // 15. Text editing: the edited text's box.
    if (tab->text_edit) canvas_quad_outline(p, node_box(map, doc, tab->text_edit->node), 1, kCanvasAccent);
    // 16. Measurements, clear of the size label.
    measure_overlay_draw(p, map, o, tokens, occupied);
    // 17. Marquee, else the keyboard area selection.
    std::optional<std::array<double, 4>> area = o.marquee;
    if (!area && ui.window.select_area) {
        const PageBox& b = *ui.window.select_area;
        area = std::array<double, 4>{b.x0, b.y0, b.x1, b.y1};
    }
    if (area) {
        const UiRect r = page_rect(map, (*area)[0], (*area)[1], (*area)[2], (*area)[3]);
        p.rect_fill({r.x0, r.y0}, {r.x1, r.y1}, kMarqueeFill);
        p.rect_stroke({r.x0, r.y0}, {r.x1, r.y1}, 1, kCanvasAccent);
    }
    // 18. Pen and pencil points.
    if (!o.pen.empty()) {
        // The pencil gets a plain stroke; other tools get dots whose size does not change with
        // zoom, plus the rubber line if one is set.
        std::vector<UiVec2> pts;
        for (Point pt : o.pen) pts.push_back(map.to_screen(pt));
        if (e.tool.active == tool_kind::Pencil) {
            p.polyline(pts, false, 2, tokens.text);
        } else {
            for (UiVec2 pt : pts) {
                p.circle_fill(pt, 3.5f, kCanvasWhite);
                p.circle_stroke(pt, 3.5f, 1, kCanvasAccent);
            }
            if (o.rubber) {
                const auto& q = *o.rubber;
                p.segment(map.to_screen(q[0], q[1]), map.to_screen(q[2], q[3]), 1, kCanvasAccent);
            }
        }
    }
    // 19. Brush.
    if (o.brush) {
        const auto& b = *o.brush;
        const UiVec2 c = map.to_screen(b[0], b[1]);
        // The brush radius is in page units: 10 at a zoom of 2 draws a 20 px ring. The wider white
        // ring goes first, leaving a white rim on both sides of the accent one.
        const auto r = static_cast<float>(b[2] * map.zoom);
        p.circle_stroke(c, r, 3, kCanvasWhite);
        p.circle_stroke(c, r, 1.5f, kCanvasAccent);
    }
    // 20. Lasso.
    if (o.lasso.size() >= 2) {
        std::vector<UiVec2> pts;
        for (Point pt : o.lasso) pts.push_back(map.to_screen(pt));
        p.dashed(pts, true, 1, kCanvasAccent, 4, 3);
    }
    // 21. Guides, then rulers.
    canvas_page_guides_draw(p, map, ui, canvas);
    if (view.rulers && preview) guide_preview_draw(p, map, canvas, *preview);
    if (view.rulers) {
        std::optional<Rect> span;
        if (!tab->selection.empty()) span = doc_nodes_bounds(doc, tab->selection);
        canvas_rulers_draw(p, map, canvas, tokens, span);
    }
    return areas;
}

}  // namespace zelto::shell
