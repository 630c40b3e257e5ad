/*
 * Paints everything that lies over the canvas content, from the pixel grid at the back to the
 * rulers at the front. canvas_paint_overlays resolves the tab, its document and the page-to-screen
 * map once, then runs the steps in a fixed order, and later steps cover earlier ones. The facts
 * about the selection are worked out once and shared by the operand and selection steps. The
 * rectangles that the selection step occupies are passed on to the measurement labels, so that
 * step has to run first. Positions are mapped to screen units, while most line widths and marker
 * sizes are given directly in screen units and do not grow with the zoom.
 */
#include "zelto/ui/canvas/overlays/order.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/bool_groups.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/ui/canvas/overlays/frame_titles.hpp"
#include "canvas/overlays/layout_grids.hpp"
#include "canvas/overlays/measure.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/canvas/overlays/proto_connections.hpp"
#include "canvas/overlays/rulers.hpp"
#include "zelto/ui/canvas/overlays/slot_frames.hpp"
#include "canvas/overlays/text_edit.hpp"
#include "canvas/overlays/vector_edit.hpp"
#include "canvas/overlays/visible_layers.hpp"
#include "zelto/engine/tools/tool_queries.hpp"
#include "zelto/engine/vector/pointer_tool.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "zelto/engine/vector/width_markers.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto::shell {

namespace {

// These colours are premultiplied: no channel exceeds the alpha, and 200, 200, 200, 200 is white
// at 200/255 opacity. To change an opacity, scale all four numbers together.
constexpr UiColor kHatchUnder{200, 200, 200, 200};
constexpr UiColor kMarqueeFill{1, 15, 26, 26};
constexpr UiColor kDropCellFill{2, 18, 31, 31};
constexpr UiColor kSwapFill{18, 9, 31, 31};
constexpr UiColor kOperandAccent{8, 92, 153, 153};
constexpr UiColor kOperandPurple{91, 43, 153, 153};
constexpr UiColor kRegionUnder{150, 150, 150, 150};

// The width tool's markers: each width point on the centre line with its two side handles, the
// selected one filled, and the marker a press on the stroke would make where the pointer is.
void width_points_draw(CanvasPainter& p, const CanvasMap& map, const UiState& ui, const Document& doc,
                       const VectorEditSession& session) {
    const double zoom = map.zoom_safe;
    // The connecting line goes first so that the discs cover its ends and middle.
    auto marker = [&](const WidthPointView& m, bool selected) {
        const UiColor colour = kCanvasAccent;
        const UiVec2 at = map.to_screen(m.at), a = map.to_screen(m.sides[0]), b = map.to_screen(m.sides[1]);
        p.segment(a, b, 1, colour);
        for (UiVec2 side : {a, b}) {
            p.circle_fill(side, 3.5f, kCanvasWhite);
            p.circle_stroke(side, 3.5f, 1, colour);
        }
        p.circle_fill(at, 4, selected ? colour : kCanvasWhite);
        p.circle_stroke(at, 4, 1.5f, colour);
    };
    for (const WidthPointView& m : vec_width_markers(doc, session, zoom))
        marker(m, session.width_point == m.index);
    // Only a hover that holds a WidthHoverPath previews a marker; other kinds of hover draw
    // nothing here. The preview is drawn unselected, since no such width point exists yet.
    if (const auto& hover = ui_engine(ui).tools().overlay.width_hover)
        if (const auto* on_path = std::get_if<WidthHoverPath>(&*hover))
            for (const WidthPointView& m : vec_width_hover_marker(doc, session, on_path->t, zoom)) marker(m, false);
}

void vector_edit_step(CanvasPainter& p, const CanvasMap& map, WindowFrame wf, const Document& doc,
                      const VectorEditSession& session, UiRect canvas) {
    const UiState& ui = wf.app;
    const ToolOverlay& o = ui_engine(ui).tools().overlay;
    const bool width_tool = session.tool == kVectorToolWidth;
    // The selected and hovered filled regions' stripes, under the points.
    const Affine view{{map.zoom, 0, 0, map.zoom, map.left - map.zoom * map.origin_x, map.top - map.zoom * map.origin_y}};
    // The segments are handed to the painter without mapping, so the hatching works in screen
    // units and is clipped to the canvas rectangle. The view matrix matches the map: with zoom 2,
    // origin 10 and left 100, page x 15 lands at 2 * 15 + 100 - 2 * 10 = 110.
    const Rect clip{canvas.x0, canvas.y0, canvas.x1, canvas.y1};
    for (const LineSeg& s : vec_session_hatching(ui_engine(ui), wf.tab_id(), clip, view)) {
        const UiVec2 a{static_cast<float>(s.p0.x), static_cast<float>(s.p0.y)};
        const UiVec2 b{static_cast<float>(s.p1.x), static_cast<float>(s.p1.y)};
        // The wide pale stroke goes under the narrow one and leaves a rim of (3 - 1.25) / 2 =
        // 0.875 on each side, which keeps the stripe visible on dark or similar colours.
        p.segment(a, b, 3, kHatchUnder);
        p.segment(a, b, 1.25f, kCanvasAccent);
    }
    // The other layers in the session are drawn before the main one, so the main layer's points
    // end up on top where they overlap. A layer that yields no view is skipped.
    for (const VectorEditLayer& other : session.others)
        if (auto v = canvas_vector_edit_view(doc, other.node, vector_edit_pick_other(other)))
            canvas_vector_edit_draw(p, map, o, *v, !width_tool, vector_edit_hover_for(o, other.node), false);
    if (auto v = canvas_vector_edit_view(doc, session.node, vector_edit_pick_main(session)))
        canvas_vector_edit_draw(p, map, o, *v, !width_tool, vector_edit_hover_for(o, session.node), true);
    // The width tool shows its own markers in place of the box around the points.
    if (width_tool) {
        width_points_draw(p, map, ui, doc, session);
    } else if (auto box = vec_points_box_corners(ui_engine(ui), wf.tab_id())) {
        const auto& q = *box;
        const std::array<UiVec2, 4> corners{map.to_screen(q[0]), map.to_screen(q[1]), map.to_screen(q[2]),
                                            map.to_screen(q[3])};
        // Width and height are edge lengths in page units, taken from the unmapped corners, so the
        // text does not change with the zoom and stays right for a turned box. Corners (0, 0) and
        // (3, 4) give a width of 5.
        const std::string text =
            fmt::format("{} × {}", canvas_number_text(std::hypot(q[1].x - q[0].x, q[1].y - q[0].y)),
                        canvas_number_text(std::hypot(q[3].x - q[0].x, q[3].y - q[0].y)));
        (void)canvas_selection_box_draw(p, corners, kCanvasAccent, true, 4, text, ui_engine(ui).prefs().show_dimensions);
    }
}

// A white disc ringed in the colour with a dot in the middle; the rotation origin adds four ticks.
void marker_draw(CanvasPainter& p, UiVec2 c, float radius, UiColor colour, bool ticks) {
    p.circle_fill(c, radius, kCanvasWhite);
    p.circle_stroke(c, radius, 1.5f, colour);
    if (ticks) {
        // Each tick starts at the ring and is one radius long: for radius 5 it runs from 5 to 10
        // away from the centre.
        p.segment({c.x + radius, c.y}, {c.x + 2 * radius, c.y}, 1.5f, colour);
        p.segment({c.x - radius, c.y}, {c.x - 2 * radius, c.y}, 1.5f, colour);
        p.segment({c.x, c.y + radius}, {c.x, c.y + 2 * radius}, 1.5f, colour);
        p.segment({c.x, c.y - radius}, {c.x, c.y - 2 * radius}, 1.5f, colour);
    }
    p.circle_fill(c, 1.5f, colour);
}

// Returns the layer's corners on screen, starting at its local origin and going along its width
// first. Each corner is transformed by itself, so a turned layer gives a tilted quadrilateral and
// the first corner need not be the topmost on screen.
std::array<UiVec2, 4> node_box(const CanvasMap& map, const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) {
        // A missing layer gives NaN corners instead of a plausible box at the origin. Callers that
        // hold just an id pass the result on without a check of their own.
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

UiRect page_rect(const CanvasMap& map, double x0, double y0, double x1, double y1) {
    // Sorting the corners makes the result independent of direction: a marquee dragged from (50,
    // 40) back to (10, 20) gives the same rectangle as one dragged forwards.
    const UiVec2 a = map.to_screen(x0, y0), b = map.to_screen(x1, y1);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void boolean_operands(CanvasPainter& p, const CanvasMap& map, const Document& doc, const DocTab& tab,
                      const CanvasSelectionFacts& facts, CanvasOutlineCache* cache) {
    // The layer under vector editing is passed along to the operand query; without a session it is
    // empty.
    const std::optional<NodeId> editing = tab.vector_edit ? std::optional<NodeId>(tab.vector_edit->node) : std::nullopt;
    const std::vector<NodeId> operands = bool_group_operands(doc, facts.ids, editing);
    if (operands.empty()) return;
    const std::set<NodeId> selected(tab.selection.begin(), tab.selection.end());
    for (NodeId c : operands) {
        // Selected operands are left to selection_step, which outlines the whole selection in its
        // own colour.
        if (selected.contains(c)) continue;
        // Purple wins if either the operand itself or the selection as a whole is purple.
        const UiColor col = canvas_outline_colour(doc, c) == kCanvasPurple || facts.colour == kCanvasPurple
                                ? kOperandPurple
                                : kOperandAccent;
        canvas_node_outline(p, map, doc, c, 1, col, cache);
    }
}

void view_outlines(CanvasPainter& p, const CanvasMap& map, const Document& doc, const DocTab& tab,
                   const Tokens& tokens, CanvasOutlineCache* cache) {
    const Viewport& v = tab.viewport;
    // Leaves before the walk, which visits the page's visible layers, when no view option needs
    // it.
    if (!v.mask_outlines && !v.frame_outlines && !v.show_slices) return;
    // Only what the canvas draws: a section's list already holds what it shows.
    std::vector<NodeId> stack, children;
    canvas_visible_children(doc, tab.page, 0, stack);
    // The stack is popped from its end, so lists go on reversed to come off in their own order.
    // For page children A and B, A is drawn, then A's descendants, then B.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        // A layer gets at most one outline, the first that applies. A frame used as a mask is
        // outlined as a mask, and as a frame only when mask outlines are off.
        if (v.mask_outlines && n->is_mask) canvas_node_outline(p, map, doc, id, 1, kCanvasAccent, cache);
        else if (v.frame_outlines && is_frame_like(*n)) canvas_node_outline(p, map, doc, id, 1, tokens.text_secondary, cache);
        else if (v.show_slices && doc_kind_is<SliceKind>(n->kind))
            p.dashed(node_box(map, doc, id), true, 1, tokens.text_secondary, 4, 3);
        // A section's contents are already in the list it came from, so descending into it would
        // outline them twice.
        if (n->is<SectionKind>()) continue;
        // The list is reused between layers to keep its storage, so it is emptied before each
        // fill.
        children.clear();
        canvas_visible_children(doc, id, 0, children);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

// Returns the rectangles reported by the selection box drawing, for the measurement labels to
// avoid. The list is empty when the shape builder is active or no selection frame is available.
std::vector<UiRect> selection_step(CanvasPainter& p, const CanvasMap& map, const UiState& ui, const Document& doc,
                                   const DocTab& tab, const CanvasSelectionFacts& facts, CanvasOutlineCache* cache) {
    const UiColor colour = facts.colour;
    const Engine& e = ui_engine(ui);
    for (NodeId id : tab.selection) canvas_node_outline(p, map, doc, id, 1, colour, cache);
    // The shape builder keeps the outlines but shows no box or handles; its regions are drawn by
    // builder_regions_step afterwards.
    if (e.tools().active == tool_kind::ShapeBuilder) return {};
    std::vector<UiRect> occupied;
    if (auto f = canvas_selection_frame(map, e, facts))
        occupied = canvas_selection_box_draw(p, f->corners, colour, tab.selection.size() > 1, f->handle_count,
                                             f->size_text, e.prefs().show_dimensions);
    canvas_arc_handles_draw(p, map, e, tab.id, colour);
    canvas_corner_handles_draw(p, map, e, tab.id, colour);
    // The scale anchor is a plain marker of radius 4. The rotation origin below is larger and has
    // ticks, which tells the two apart when both are shown.
    if (e.tools().active == tool_kind::Scale)
        if (auto anchor = canvas_scale_anchor(map, e.tools(), facts)) marker_draw(p, *anchor, 4, colour, false);
    if (auto origin = tool_rotation_origin_marker(tab)) marker_draw(p, map.to_screen(*origin), 5, colour, true);
    return occupied;
}


void builder_regions_step(CanvasPainter& p, const CanvasMap& map, const Engine& e, const DocTab& tab,
                          const Tokens& tokens) {
    const BuilderRegions* cache = e.tools().region_cache.get();
    // Cached regions are drawn only if they were computed for this tab, this document and this
    // selection. After a change to any of them nothing is drawn until the cache matches again,
    // rather than showing regions of an earlier state.
    if (!cache || cache->tab_key != tab.id || cache->document != tab.document || cache->requested != tab.selection)
        return;
    std::vector<std::vector<UiVec2>> screen;
    // Maps one region into the shared buffer and overwrites the region before it, so a region must
    // be fully painted before the next call.
    auto to_screen = [&](const BuilderRegion& r) {
        screen.clear();
        for (const auto& line : r.polylines) {
            auto& out = screen.emplace_back();
            out.reserve(line.size());
            for (Point pt : line) out.push_back(map.to_screen(pt));
        }
    };
    for (const BuilderRegion& r : cache->regions) {
        to_screen(r);
        // All pale lines of a region go down before its accent lines, so that one contour's
        // backing cannot cover another contour of the same region.
        for (const auto& line : screen) p.polyline(line, true, 2.5f, kRegionUnder);
        for (const auto& line : screen) p.polyline(line, true, 1, kCanvasAccent);
    }
    const UiColor fill = e.tools().overlay.builder_remove ? tokens.danger : kCanvasAccent;
    for (std::uint64_t i : e.tools().overlay.builder_regions)
        if (i < cache->regions.size()) {
            to_screen(cache->regions[i]);
            canvas_paint_hatched(p, screen, fill);
        }
}

}  // namespace

std::optional<UiVec2> canvas_scale_anchor(const CanvasMap& map, const ToolState& tool, const CanvasSelectionFacts& facts) {
    // During a scale the pivot in use decides; the box below may be changing with the drag.
    if (tool.overlay.scale) return map.to_screen(tool.overlay.scale->pivot);
    if (!facts.box) return std::nullopt;
    const SelectionBox& b = *facts.box;
    // Anchor steps 0, 1 and 2 mean start, middle and end of a side, and larger values count as 2.
    // A box 200 wide with step 1 gives an offset of 100. The offsets are then applied along the
    // box's own axes, so the anchor follows a turned selection.
    const double u = std::min<int>(tool.scale_anchor[0], 2) * b.width / 2;
    const double v = std::min<int>(tool.scale_anchor[1], 2) * b.height / 2;
    return map.to_screen(b.origin.x + u * b.x_axis.x + v * b.y_axis.x, b.origin.y + u * b.x_axis.y + v * b.y_axis.y);
}

// Fills polygons with diagonal stripes and then outlines them. Points are turned by 45 degrees
// into u = (x + y) / √2 and v = (y - x) / √2, so that a stripe is a line of constant v and its
// ends are found as crossings with the edges. All polygons are handled together by the even-odd
// rule, so a contour inside another leaves a hole.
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
            // The modulo joins the last point to the first, so polygons are given without
            // repeating their starting point.
            const UiVec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const Edge e{(double{a.x} + a.y) / kRoot2, (double{a.y} - a.x) / kRoot2, (double{b.x} + b.y) / kRoot2,
                         (double{b.y} - b.x) / kRoot2};
            // One broken coordinate turns off the stripes for the whole call, because the range of
            // v could no longer be relied on.
            finite = finite && std::isfinite(e.va) && std::isfinite(e.vb) && std::isfinite(e.ua) && std::isfinite(e.ub);
            vmin = std::min({vmin, e.va, e.vb});
            vmax = std::max({vmax, e.va, e.vb});
            edges.push_back(e);
        }
    // The limit of 4000 stripes, a range of 24000 in v, keeps a huge shape at high zoom from
    // flooding the painter. Beyond it the shape still gets its outline.
    if (finite && !edges.empty() && (vmax - vmin) / 6 <= 4000) {
        std::vector<double> us;
        // Stripes lie on multiples of 6 counted from the screen origin, not from the shape, so
        // those of neighbouring regions line up. A range of v from -7.07 to 7.07 gives stripes at
        // -6, 0 and 6.
        for (double v = std::ceil(vmin / 6) * 6; v < vmax; v += 6) {
            us.clear();
            // Each edge includes its lower v and leaves out its upper one. A corner where two
            // edges meet in passing is then counted once, and an edge parallel to the stripes
            // matches nothing, which also avoids dividing by zero.
            for (const Edge& e : edges)
                if (v >= std::min(e.va, e.vb) && v < std::max(e.va, e.vb))
                    us.push_back(e.ua + (e.ub - e.ua) * (v - e.va) / (e.vb - e.va));
            std::sort(us.begin(), us.end());
            // Sorted crossings pair up as entry and exit. For the square from (0, 0) to (10, 10),
            // v = -6 crosses at u = 6 and 8.14, which maps back to a stripe from about (8.49, 0)
            // to (10, 1.51).
            for (std::size_t i = 0; i + 1 < us.size(); i += 2) {
                const UiVec2 a{static_cast<float>((us[i] - v) / kRoot2), static_cast<float>((us[i] + v) / kRoot2)};
                const UiVec2 b{static_cast<float>((us[i + 1] - v) / kRoot2),
                               static_cast<float>((us[i + 1] + v) / kRoot2)};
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

// Returns the label areas from frame_titles, or an empty list when there is no tab, document or
// canvas map. The held list and still_held are used by frame_titles alone, so those early returns
// leave still_held as the caller set it. Cache and proto may be null: without a cache, the steps
// compute what they need for this call, and without proto no connections are drawn.
std::vector<LabelArea> canvas_paint_overlays(WindowFrame wf, CanvasPainter& p, const Tokens& tokens, UiRect canvas,
                                             double time, const GuidesView& guides, CanvasOutlineCache* cache,
                                             const ProtoCanvasView* proto, const std::vector<LabelArea>* held,
                                             bool* still_held) {
    const UiState& ui = wf.app;
    const Engine& e = ui_engine(ui);
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return {};
    const Document& doc = *tab->document;
    const std::optional<CanvasMap> mapped = canvas_map_of(wf);
    if (!mapped) return {};
    const CanvasMap& map = *mapped;
    const ToolOverlay& o = e.tools().overlay;
    const Viewport& view = tab->viewport;
    // Tied to the current document before any step below reads from the cache. The second value is
    // half a screen unit in page units, 0.125 at a zoom_safe of 4.
    if (cache) cache->use(tab->document, 0.5 / map.zoom_safe);

    // Pixel grid.
    if (view.zoom >= 3.999999999 && view.pixel_grid) canvas_pixel_grid_draw(p, map, canvas);
    // Layout grids of the page's frames, under their titles.
    canvas_layout_grids_draw(p, map, *tab, canvas, cache ? &cache->grids : nullptr);
    // Layer decorations and frame titles; prototype connections.
    std::vector<LabelArea> areas = frame_titles(wf, p, tokens, cache ? &cache->titles : nullptr, held, still_held);
    if (proto) proto_canvas_draw(wf, p, *proto);
    // Hover outline.
    const bool hovered_selected =
        tab->hovered && std::find(tab->selection.begin(), tab->selection.end(), *tab->hovered) != tab->selection.end();
    // A selected layer is left out because the selection step outlines it, and the outline also
    // gives way while a measurement box is shown.
    if (tab->hovered && !hovered_selected &&
        (e.tools().active == tool_kind::Move || e.tools().active == tool_kind::Scale) && e.prefs().highlight_on_hover &&
        !o.measure_box)
        canvas_node_outline(p, map, doc, *tab->hovered, 1.5f, canvas_outline_colour(doc, *tab->hovered), cache);
    // Holds the facts when there is no cache. It is declared outside the expression so that the
    // reference below stays valid to the end of the function.
    std::optional<CanvasSelectionFacts> own_facts;
    const CanvasSelectionFacts& facts = cache ? cache->selection_facts(doc, tab->selection)
                                              : own_facts.emplace(canvas_selection_facts(doc, tab->selection));
    // Boolean operands; view outlines.
    boolean_operands(p, map, doc, *tab, facts, cache);
    view_outlines(p, map, doc, *tab, tokens, cache);
    // Drop target.
    if (o.drop_target)
        p.polyline(node_box(map, doc, *o.drop_target), true, 1,
                   comp_slot_prop_of_frame(doc, *o.drop_target) ? kCanvasPurple : kCanvasAccent);
    // Slots.
    if (cache) canvas_slot_frames_draw(p, map, tab->document, tab->selection, o.drop_target, canvas, cache->slot_frames);
    else canvas_slot_frames_draw(p, map, doc, tab->selection, o.drop_target, canvas);
    // Swap target.
    if (o.swap_target) {
        const auto box = node_box(map, doc, *o.swap_target);
        // The fill covers the upright bounds of the four corners, while the outline after it
        // follows the layer's actual tilt.
        p.rect_fill({std::min({box[0].x, box[1].x, box[2].x, box[3].x}), std::min({box[0].y, box[1].y, box[2].y, box[3].y})},
                    {std::max({box[0].x, box[1].x, box[2].x, box[3].x}), std::max({box[0].y, box[1].y, box[2].y, box[3].y})},
                    kSwapFill);
        p.polyline(box, true, 2, kCanvasPurple);
        const std::string_view label = ui_tr_text("Swap instance");
        const UiVec2 ts = p.text_size(label, 10, true);
        // The label is 18 high and ends 4 above the layer's first corner. Its text starts 20 in
        // and leaves 6 at the right, so a text 70 wide gives a label of 96.
        const UiVec2 lo{box[0].x, box[0].y - 4 - 18};
        p.rect_fill(lo, {lo.x + ts.x + 26, lo.y + 18}, kCanvasPurple, 4);
        p.text({lo.x + 20, lo.y + 9 - ts.y / 2}, label, 10, true, kCanvasWhite);
    }
    // Insertion line.
    if (o.insert_line) {
        const auto& q = *o.insert_line;
        p.segment(map.to_screen(q[0], q[1]), map.to_screen(q[2], q[3]), 2, kCanvasAccent);
    }
    // Drop cell.
    if (o.drop_cell) {
        const auto& q = *o.drop_cell;
        // Sorted and mapped once, so the fill and the dashed border share the same corners.
        const UiRect r = page_rect(map, q[0], q[1], q[2], q[3]);
        p.rect_fill({r.x0, r.y0}, {r.x1, r.y1}, kDropCellFill, 2);
        const std::array<UiVec2, 4> pts{UiVec2{r.x0, r.y0}, UiVec2{r.x1, r.y0}, UiVec2{r.x1, r.y1}, UiVec2{r.x0, r.y1}};
        p.dashed(pts, true, 1.5f, kCanvasAccent, 4, 3);
    }
    // Vector edit.
    if (tab->vector_edit) vector_edit_step(p, map, wf, doc, *tab->vector_edit, canvas);
    // Selection.
    std::vector<UiRect> occupied;
    // During text or vector editing the usual selection drawing is skipped. The occupied list then
    // stays empty, and measurement labels keep clear of each other only.
    if (!tab->text_edit && !tab->selection.empty() && !tab->vector_edit)
        occupied = selection_step(p, map, ui, doc, *tab, facts, cache);
    // Shape builder regions, outlined, the ones under the sweep hatched.
    if (e.tools().active == tool_kind::ShapeBuilder) builder_regions_step(p, map, e, *tab, tokens);
    // Text editing: box, selection and the blinking caret.
    if (tab->text_edit) canvas_text_edit_draw(p, map, wf, doc, tokens, time);
    // Measurements, clear of the size label.
    measure_overlay_draw(p, map, o, tokens, occupied);
    // Marquee, else the keyboard area selection.
    std::optional<std::array<double, 4>> area = o.marquee;
    // The area selected by keyboard is a fallback: while a marquee exists, it is ignored.
    if (!area && wf.win.canvas.select_area) {
        const PageBox& b = *wf.win.canvas.select_area;
        area = std::array<double, 4>{b.x0, b.y0, b.x1, b.y1};
    }
    if (area) {
        const UiRect r = page_rect(map, (*area)[0], (*area)[1], (*area)[2], (*area)[3]);
        p.rect_fill({r.x0, r.y0}, {r.x1, r.y1}, kMarqueeFill);
        p.rect_stroke({r.x0, r.y0}, {r.x1, r.y1}, 1, kCanvasAccent);
    }
    // Pen and pencil points.
    if (!o.pen.empty()) {
        std::vector<UiVec2> pts;
        for (Point pt : o.pen) pts.push_back(map.to_screen(pt));
        // The pencil's points are joined into one open line, while those of other tools appear as
        // separate discs, with the rubber line if there is one.
        if (e.tools().active == tool_kind::Pencil) {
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
    // Brush.
    if (o.brush) {
        const auto& b = *o.brush;
        const UiVec2 c = map.to_screen(b[0], b[1]);
        // The radius is in page units and grows with the zoom, 10 at zoom 2 being 20 on screen, so
        // the circle covers the same part of the page. The ring widths stay fixed, and the wider
        // white ring goes first to set off the accent one.
        const auto r = static_cast<float>(b[2] * map.zoom);
        p.circle_stroke(c, r, 3, kCanvasWhite);
        p.circle_stroke(c, r, 1.5f, kCanvasAccent);
    }
    // Lasso.
    if (o.lasso.size() >= 2) {
        std::vector<UiVec2> pts;
        for (Point pt : o.lasso) pts.push_back(map.to_screen(pt));
        // Drawn closed, so the edge from the last point back to the first is visible during the
        // drag.
        p.dashed(pts, true, 1, kCanvasAccent, 4, 3);
    }
    // Guides, then rulers.
    guides_draw(p, map, wf, canvas, guides);
    if (view.rulers) {
        // Stays empty without a selection; otherwise the rulers receive the bounds of the selected
        // layers.
        std::optional<Rect> span;
        if (!tab->selection.empty()) span = doc_nodes_bounds(doc, tab->selection);
        canvas_rulers_draw(p, map, canvas, tokens, span);
    }
    return areas;
}

}  // namespace zelto::shell
