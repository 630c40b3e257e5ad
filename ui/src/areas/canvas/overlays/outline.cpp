/*
 * Turns layers and selections into outlines, handles and labels: geometry is worked out in layer
 * or document coordinates, mapped to the screen through a CanvasMap and handed to a CanvasPainter.
 * CanvasOutlineCache keeps flattened outlines and selection facts between calls. Its use() has to
 * run with the current document and tolerance before the cached lookups, because those compare
 * neither. For a selection, canvas_selection_facts reads the document, canvas_selection_frame
 * turns the facts into screen corners, a handle count and a size text, and
 * canvas_selection_box_draw paints values of that shape.
 */
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "zelto/curves/flatten.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "zelto/engine/tools/selection_handles.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

namespace {

// Kinds whose shape can differ from their box. Other kinds skip the path work in outline_entry and
// get four corners.
bool outlined_by_path(const Node& n) {
    return doc_kind_is<EllipseKind>(n.kind) || doc_kind_is<PolygonKind>(n.kind) || doc_kind_is<StarKind>(n.kind) ||
           doc_kind_is<VectorKind>(n.kind) || doc_kind_is<BooleanOpKind>(n.kind);
}

// Infinity and NaN give an empty string, so a label keeps its word but shows no number.
std::string shortest(double v) { return std::isfinite(v) ? fmt::format("{}", v) : std::string(); }

}  // namespace

std::string canvas_number_text(double v) { return ui_number_text(v); }

// Purple marks a component set and whatever lies in a component or an instance. An id that is not
// in the document gets the accent colour.
UiColor canvas_outline_colour(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return kCanvasAccent;
    if (doc_kind_is<ComponentSetKind>(n->kind) || comp_enclosing_component(doc, id) || comp_enclosing_instance(doc, id))
        return kCanvasPurple;
    return kCanvasAccent;
}

// Outlines depend on both the document and the tolerance, so a change of either clears them. The
// selection facts come from the document alone and survive a mere change of tolerance, such as a
// zoom.
void CanvasOutlineCache::use(const std::shared_ptr<const Document>& d, double t) {
    // Documents are compared by pointer, not content. Holding the shared_ptr keeps the old
    // document alive, so a new one can't reuse its address and pass for it.
    if (d == doc && t == tolerance) return;
    if (d != doc) facts.reset();
    doc = d;
    tolerance = t;
    entries.clear();
    titles.clear();
}

namespace {

// The layer's outline in its own coordinates: the flattened fill path, else its box.
CanvasOutlineCache::Entry outline_entry(const Document& doc, const Node& n, double tolerance) {
    CanvasOutlineCache::Entry e;
    e.world = doc_node_world_transform(doc, n.id);
    if (outlined_by_path(n))
        if (auto geo = render_node_path(doc, n, 0); geo && !geo->path.elements().empty()) {
            const BezPath flat = flatten_path(geo->path, tolerance);
            // Records whether the current line is closed, at most once per line. For MoveTo,
            // LineTo, ClosePath, MoveTo, the ClosePath stores true and the second MoveTo finds the
            // counts equal and adds nothing. This keeps closed as long as lines, which
            // outline_paint relies on when it indexes both with i.
            auto flush = [&](bool closed) {
                if (!e.lines.empty() && e.closed.size() < e.lines.size()) e.closed.push_back(closed);
            };
            for (const PathEl& el : flat.elements()) {
                switch (el.kind) {
                case PathElKind::MoveTo:
                    flush(false);
                    e.lines.push_back({el.p[0]});
                    break;
                case PathElKind::LineTo:
                    // A LineTo before the first MoveTo has no line to extend and is dropped.
                    if (!e.lines.empty()) e.lines.back().push_back(el.p[0]);
                    break;
                case PathElKind::ClosePath: flush(true); break;
                default: break;  // a flattened path holds no curves
                }
            }
            // The last line may end without a ClosePath and still needs its flag.
            flush(false);
            if (!e.lines.empty()) return e;
        }
    // Reached by box-shaped kinds, and by path kinds whose geometry is missing, empty or flattens
    // to no line.
    e.lines = {{{0, 0}, {n.width, 0}, {n.width, n.height}, {0, n.height}}};
    e.closed = {true};
    return e;
}

void outline_paint(CanvasPainter& painter, const CanvasMap& map, const CanvasOutlineCache::Entry& e, float width,
                   UiColor colour) {
    // One buffer serves the lines in turn. Points are mapped at paint time, so a kept entry stays
    // usable while the view pans.
    std::vector<UiVec2> line;
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
        line.clear();
        line.reserve(e.lines[i].size());
        for (Point p : e.lines[i]) line.push_back(map.to_screen(e.world.apply(p)));
        painter.polyline(line, e.closed[i], width, colour);
    }
}

}  // namespace

void canvas_node_outline(CanvasPainter& painter, const CanvasMap& map, const Document& doc, NodeId id, float width,
                         UiColor colour, CanvasOutlineCache* cache) {
    // A kept outline was made from this very document, so its layer is there: no lookup needed.
    if (cache)
        if (auto it = cache->entries.find(id); it != cache->entries.end()) {
            outline_paint(painter, map, it->second, width, colour);
            return;
        }
    const Node* n = doc_node(doc, id);
    if (!n) return;
    // The tolerance shrinks as the zoom grows: 0.25 at a zoom_safe of 2, 1 at 0.5. Curves
    // therefore keep about the same smoothness on screen.
    const double tolerance = 0.5 / map.zoom_safe;
    if (!cache) {
        outline_paint(painter, map, outline_entry(doc, *n, tolerance), width, colour);
        return;
    }
    const auto it = cache->entries.emplace(id, outline_entry(doc, *n, tolerance)).first;
    outline_paint(painter, map, it->second, width, colour);
}

// Returns the rectangle of the size label if one was drawn, else an empty list.
std::vector<UiRect> canvas_selection_box_draw(CanvasPainter& painter, const std::array<UiVec2, 4>& corners,
                                              UiColor colour, bool draw_outline, int handle_count,
                                              std::string_view size_text, bool show_dimensions) {
    if (draw_outline) painter.polyline(corners, true, 1, colour);
    // Handles take the corners in order, so a count of 2 marks corners 0 and 1, the two ends of a
    // line's width axis. The clamp keeps the index inside the four corners.
    const int handles = std::clamp(handle_count, 0, 4);
    for (int i = 0; i < handles; ++i) {
        const UiVec2 c = corners[static_cast<std::size_t>(i)];
        const UiVec2 lo{c.x - 4, c.y - 4}, hi{c.x + 4, c.y + 4};
        painter.rect_fill(lo, hi, kCanvasWhite, 1);
        painter.rect_stroke(lo, hi, 1, colour, 1);
    }
    if (!show_dimensions || size_text.empty()) return {};
    // The label hangs below the box: x is the mean of the corners and y the greatest corner y,
    // which also suits a rotated box. A corner that can't be placed leaves the sum not finite, and
    // the label is dropped.
    float x = 0, y = -std::numeric_limits<float>::infinity();
    for (UiVec2 c : corners) {
        x += c.x / 4;
        y = std::max(y, c.y);
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    return {canvas_label_pill(painter, {x, y + 9}, true, size_text, colour)};
}

// The padding is 4 at each side and 2 above and below. Centring applies to x alone, and pos.y is
// the top either way: a text 40 wide centred at x 100 gets a box from 76 to 124.
UiRect canvas_label_pill(CanvasPainter& painter, UiVec2 pos, bool centred, std::string_view text, UiColor fill) {
    const UiVec2 size = painter.text_size(text, 11, true);
    const float w = size.x + 8, h = size.y + 4;
    const UiVec2 lo = centred ? UiVec2{pos.x - w / 2, pos.y} : pos;
    const UiRect box{lo.x, lo.y, lo.x + w, lo.y + h};
    painter.rect_fill({box.x0, box.y0}, {box.x1, box.y1}, fill, 3);
    painter.text({lo.x + 4, lo.y + 2}, text, 11, true, kCanvasWhite);
    return box;
}

void canvas_quad_outline(CanvasPainter& painter, const std::array<UiVec2, 4>& points, float width, UiColor colour) {
    painter.polyline(points, true, width, colour);
}

void canvas_arc_handles_draw(CanvasPainter& painter, const CanvasMap& map, const Engine& engine, TabId tab,
                             UiColor colour) {
    const ToolOverlay& o = engine_tools(engine).overlay;
    if (auto h = tool_visible_arc_handles(engine, tab)) {
        // The hovered handle grows from radius 4 to 5, and the start handle gets a dot to tell it
        // from the others.
        auto handle = [&](Point p, ArcHandle which) {
            const UiVec2 c = map.to_screen(p);
            const float r = o.arc_hover == which ? 5.f : 4.f;
            painter.circle_fill(c, r, kCanvasWhite);
            painter.circle_stroke(c, r, 1, colour);
            if (which == ArcHandle::start) painter.circle_fill(c, 1.5f, colour);
        };
        handle(h->sweep, ArcHandle::sweep);
        if (h->start) handle(*h->start, ArcHandle::start);
        if (h->ratio) handle(*h->ratio, ArcHandle::ratio);
    }
    if (o.arc) {
        const UiVec2 at = map.to_screen(o.arc->at);
        canvas_label_pill(painter, {at.x + 12, at.y + 12}, false, o.arc->label, colour);
    }
}

void canvas_corner_handles_draw(CanvasPainter& painter, const CanvasMap& map, const Engine& engine, TabId tab,
                                UiColor colour) {
    const ToolOverlay& o = engine_tools(engine).overlay;
    for (const CornerHandle& h : tool_visible_corner_radius_handles(engine, tab)) {
        bool hovered = false;
        // A corner handle lights up when the hovered radius names its own index. Handles of
        // another kind light up for a hovered ratio.
        if (o.shape_hover) {
            if (h.kind == CornerHandleKind::corner) {
                const auto* r = std::get_if<ShapeHandleRadius>(&*o.shape_hover);
                hovered = r && r->corner == h.index;
            } else {
                hovered = std::holds_alternative<ShapeHandleRatio>(*o.shape_hover);
            }
        }
        const UiVec2 c = map.to_screen(h.position);
        const float r = hovered ? 4.5f : 3.5f;
        painter.circle_fill(c, r, kCanvasWhite);
        painter.circle_stroke(c, r, 1, colour);
    }
    if (o.shape) {
        const bool ratio = std::holds_alternative<ShapeHandleRatio>(o.shape->handle);
        const std::string text = ratio ? fmt::format("{} {}%", ui_tr_text("Ratio"), shortest(o.shape->value))
                                       : fmt::format("{} {}", ui_tr_text("Radius"), shortest(o.shape->value));
        const UiVec2 at = map.to_screen(o.shape->at);
        canvas_label_pill(painter, {at.x + 12, at.y + 12}, false, text, colour);
    }
}

// Gathers what depends on the document and the ids but not on the view, so it can be kept while
// the map changes. One purple layer turns the whole selection purple, and one locked layer locks
// it.
CanvasSelectionFacts canvas_selection_facts(const Document& doc, const std::vector<NodeId>& ids) {
    CanvasSelectionFacts f;
    f.ids = ids;
    if (ids.empty()) return f;
    for (NodeId id : ids) {
        if (f.colour != kCanvasPurple && canvas_outline_colour(doc, id) == kCanvasPurple) f.colour = kCanvasPurple;
        f.locked = f.locked || tool_node_locked_deep(doc, id);
    }
    f.box = tool_selection_box(doc, ids);
    const Node* single = ids.size() == 1 ? doc_node(doc, ids.front()) : nullptr;
    f.single_line = single && doc_kind_is<LineKind>(single->kind);
    return f;
}

// Compares the ids, including their order, but not the document: use() must have dropped the facts
// of an earlier one. The reference holds until the facts are next replaced or reset.
const CanvasSelectionFacts& CanvasOutlineCache::selection_facts(const Document& d, const std::vector<NodeId>& ids) {
    if (!facts || facts->ids != ids) facts = canvas_selection_facts(d, ids);
    return *facts;
}

std::optional<CanvasSelectionFrame> canvas_selection_frame(const CanvasMap& map, const Engine& engine,
                                                           const CanvasSelectionFacts& facts) {
    if (!facts.box) return std::nullopt;
    const SelectionBox& box = *facts.box;
    // Steps u along the box's x axis and v along its y axis from the origin, so a rotated box
    // keeps its angle on screen.
    auto at = [&](double u, double v) {
        return map.to_screen(box.origin.x + u * box.x_axis.x + v * box.y_axis.x,
                             box.origin.y + u * box.x_axis.y + v * box.y_axis.y);
    };
    CanvasSelectionFrame f;
    f.corners = {at(0, 0), at(box.width, 0), at(box.width, box.height), at(0, box.height)};
    auto side = [](UiVec2 a, UiVec2 b) { return std::hypot(b.x - a.x, b.y - a.y); };
    const float longer = std::max(side(f.corners[0], f.corners[1]), side(f.corners[0], f.corners[3]));
    // Locked beats line, and line beats size. Otherwise the longer screen side decides: 10 by 40
    // gets four handles, 10 by 12 none. The negated test also gives none for a side that is NaN.
    if (facts.locked) f.handle_count = 0;
    else if (facts.single_line) f.handle_count = 2;
    else if (!(longer >= 16)) f.handle_count = 0;
    else f.handle_count = 4;
    f.size_text = facts.single_line
                      ? canvas_number_text(box.width)
                      : fmt::format("{} × {}", canvas_number_text(box.width), canvas_number_text(box.height));
    // While scaling, the factor is added without its sign, so a factor of -1.5 reads 1.5x.
    if (const auto& s = engine_tools(engine).overlay.scale)
        f.size_text += fmt::format(" · {}x", canvas_number_text(std::abs(s->factor)));
    return f;
}

}  // namespace zelto::shell
