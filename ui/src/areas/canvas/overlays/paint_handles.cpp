/*
 * Draws and drives the canvas handles of a gradient, a progressive blur or a cropped image.
 * Drawing and hit testing both derive their target afresh from the window's state, so the two
 * agree on what is shown. A press stores a drag record holding the layer, the index and a handle
 * number; paint_drag_apply later decodes that number, reads the current paint or effect from the
 * document and writes a changed copy back as a command. The numbering is thus shared by the
 * pointer functions and the drag code and has to change in both together. Points are kept in the
 * layer's unit coordinates and converted to and from the screen.
 */
#include "canvas/overlays/paint_handles.hpp"

#include <cmath>

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/undo.hpp"
#include "canvas/draw/cursor.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/host/slots.hpp"

namespace zelto::shell {

namespace {

// Translucent black, drawn as a thin core over a wider white line so that the line shows on light
// and dark content.
constexpr UiColor kShade = ui_premultiply(0, 0, 0, 120);
// Reach around a handle's centre in screen units, larger than the drawn discs of radius 5.
constexpr float kHitRadius = 8;

// A borrowed pointer: the tab's document keeps it alive.
const Document* active_doc(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    return tab && tab->document ? tab->document.get() : nullptr;
}

// The one layer paint the colour popup edits, if any.
const color_target::NodePaint* popup_paint(WindowFrame wf) {
    if (!wf.win.pickers.color_popup) return nullptr;
    const auto* p = std::get_if<color_target::NodePaint>(&*wf.win.pickers.color_popup);
    // Several layers give no target. The target functions rely on this when they take ids.front().
    return p && p->ids.size() == 1 ? p : nullptr;
}

// Null when the layer is gone or the index is past the end of its list. The result points into the
// document.
const Paint* layer_paint(const Document& doc, NodeId layer, bool fill, std::size_t index) {
    const Node* n = doc_node(doc, layer);
    if (!n) return nullptr;
    const std::vector<Paint>& list = fill ? n->fills() : n->strokes();
    return index < list.size() ? &list[index] : nullptr;
}

// Both blur kinds convert to Blur, so one code path handles either. The second overload gives
// write access, which paint_drag_apply uses on its own copy of the effect.
const Blur* blur_of(const Effect& e) {
    if (const auto* b = std::get_if<LayerBlur>(&e.kind)) return b;
    if (const auto* b = std::get_if<BackgroundBlur>(&e.kind)) return b;
    return nullptr;
}
Blur* blur_of(Effect& e) {
    if (auto* b = std::get_if<LayerBlur>(&e.kind)) return b;
    if (auto* b = std::get_if<BackgroundBlur>(&e.kind)) return b;
    return nullptr;
}

// One bad coordinate replaces the whole point; finite ones are limited to ±1000, so (2500, 0.5) is
// shown at (1000, 0.5).
Point shown_point(Point p, Point fallback) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return fallback;
    return {std::clamp(p.x, -1000.0, 1000.0), std::clamp(p.y, -1000.0, 1000.0)};
}

double dist(UiVec2 a, UiVec2 b) { return std::hypot(double{a.x} - b.x, double{a.y} - b.y); }

// Falls back to 1 for a missing layer or a side that is zero, negative or not finite, so callers
// can divide by either side.
std::pair<double, double> layer_size(const Document& doc, NodeId layer) {
    const Node* n = doc_node(doc, layer);
    const double w = n ? n->width : 1, h = n ? n->height : 1;
    return {std::isfinite(w) && w > 0 ? w : 1, std::isfinite(h) && h > 0 ? h : 1};
}

void write_paint(WindowFrame wf, NodeId layer, bool fill, std::size_t index, const Paint& paint) {
    Json args = Json::object();
    args["ids"] = Json::array({layer});
    args["index"] = index;
    args["paint"] = json_ser_paint_e(paint);
    // Straight to the executor inside the drag's gesture: no toast, one undo step for the drag.
    (void)shell_execute(wf.app, wf.window, fill ? "fill.set" : "stroke.set", args);
}

// Square of side 2 × half centred on c.
void square(CanvasPainter& painter, UiVec2 c, float half, float radius, UiColor fill, float border, UiColor line) {
    const UiVec2 lo{c.x - half, c.y - half}, hi{c.x + half, c.y + half};
    // A fill with zero alpha is skipped, which lets a caller draw the border alone.
    if (fill.a) painter.rect_fill(lo, hi, fill, radius);
    if (border > 0) painter.rect_stroke(lo, hi, border, line, radius);
}

void point_handle(CanvasPainter& painter, UiVec2 c, UiColor disc, UiColor ring) {
    painter.circle_fill(c, 5, disc);
    painter.circle_stroke(c, 5, 1.5f, ring);
}

// The point at fraction t from a to b: 0.25 between x 100 and 200 gives 125. t is not limited
// here.
UiVec2 along(UiVec2 a, UiVec2 b, double t) {
    return {static_cast<float>(a.x + (double{b.x} - a.x) * t), static_cast<float>(a.y + (double{b.y} - a.y) * t)};
}

struct GradientScreen {
    UiVec2 from, to, width;
};
// Needs all three points on screen, even for a linear gradient, which has no width handle. Drawing
// and hit testing both give up without them.
std::optional<GradientScreen> gradient_screen(WindowFrame wf, NodeId layer, const Gradient& g) {
    const auto a = node_unit_to_screen(wf, layer, g.from.x, g.from.y);
    const auto b = node_unit_to_screen(wf, layer, g.to.x, g.to.y);
    const auto w = node_unit_to_screen(wf, layer, g.width.x, g.width.y);
    if (!a || !b || !w) return std::nullopt;
    return GradientScreen{*a, *b, *w};
}

// Paints the line first, then the stops, then the end points on top. This matches
// gradient_pointer, which tests the end points before the stops.
void draw_gradient(CanvasPainter& painter, WindowFrame wf, UiContext& ctx, const GradientTarget& t) {
    const auto s = gradient_screen(wf, t.layer, t.gradient);
    if (!s) return;
    painter.segment(s->from, s->to, 2, kCanvasWhite);
    painter.segment(s->from, s->to, 1, kShade);
    const bool linear = t.gradient.kind == GradientKind::linear;
    if (!linear) {
        const UiVec2 line[2] = {s->from, s->width};
        painter.dashed(line, false, 1, kCanvasWhite, 4, 3);
    }
    const std::size_t selected = handles_selected_stop(ctx);
    for (std::size_t i = 0; i < t.gradient.stops.size(); ++i) {
        const ColorStop& stop = t.gradient.stops[i];
        const UiVec2 c = along(s->from, s->to, stop.position);
        // The swatch ignores the stop's alpha, otherwise a transparent stop could not be seen.
        Color opaque = stop.color;
        opaque.a = 1;
        square(painter, c, 6, 2, ui_screen_color(ctx, opaque), 2, kCanvasWhite);
        if (i == selected) square(painter, c, 8, 3, {}, 1.5f, kCanvasAccent);
    }
    point_handle(painter, s->from, kCanvasWhite, kCanvasAccent);
    point_handle(painter, s->to, kCanvasWhite, kCanvasAccent);
    if (!linear) point_handle(painter, s->width, kCanvasWhite, kCanvasAccent);
}

void draw_blur(CanvasPainter& painter, WindowFrame wf, const BlurTarget& t) {
    const auto s = node_unit_to_screen(wf, t.layer, t.start.x, t.start.y);
    const auto e = node_unit_to_screen(wf, t.layer, t.end.x, t.end.y);
    if (!s || !e) return;
    painter.segment(*s, *e, 2, kCanvasWhite);
    painter.segment(*s, *e, 1, kShade);
    point_handle(painter, *s, kCanvasWhite, kCanvasAccent);
    // The end swaps the start's colours, so the direction of the blur can be read.
    point_handle(painter, *e, kCanvasAccent, kCanvasWhite);
}

void draw_crop(CanvasPainter& painter, WindowFrame wf, const CropTarget& t) {
    const auto corners = crop_corners_to_screen(wf, t.layer, t.rect);
    if (!corners) return;
    painter.polyline(*corners, true, 2, kCanvasWhite);
    painter.polyline(*corners, true, 1, kCanvasAccent);
    for (const UiVec2& c : *corners) square(painter, c, 4, 0, kCanvasWhite, 1, kCanvasAccent);
}

bool gradient_pointer(WindowFrame wf, UiContext& ctx, const GradientTarget& t, UiVec2 p, const HandleInput& in) {
    const auto s = gradient_screen(wf, t.layer, t.gradient);
    if (!s) return false;
    const bool linear = t.gradient.kind == GradientKind::linear;
    // Handle numbers: 0 is from, 1 is to, 2 is width, and 3 + i is stop i, so stop 2 is handle 5.
    std::optional<std::size_t> hit;
    // The end points win over the stops, so a press on a stop at position 0 moves the from point.
    // The width point is tested for kinds other than linear, the ones that draw it.
    if (dist(p, s->from) <= kHitRadius) hit = 0;
    else if (dist(p, s->to) <= kHitRadius) hit = 1;
    else if (!linear && dist(p, s->width) <= kHitRadius) hit = 2;
    // Ends at the first match; where stops overlap, the lower index is taken.
    for (std::size_t i = 0; !hit && i < t.gradient.stops.size(); ++i) {
        if (dist(p, along(s->from, s->to, t.gradient.stops[i].position)) <= kHitRadius) hit = 3 + i;
    }
    if (hit) {
        canvas_cursor_show_icon(ctx, CursorIcon::grab, p);
        if (in.pressed) {
            if (*hit >= 3) handles_select_stop(ctx, *hit - 3);
            handles_drag_begin(wf, ctx, "Edit gradient", GradientDrag{t.fill, t.layer, t.index, *hit});
        }
        return true;
    }
    // Close to the line but on no handle, a press adds a stop there.
    const auto on_line = segment_project(s->from, s->to, p);
    if (!on_line || on_line->distance > 5) return false;
    canvas_cursor_show_icon(ctx, CursorIcon::copy, p);
    if (in.pressed) {
        Gradient g = t.gradient;
        const float at = static_cast<float>(on_line->t);
        // The new stop takes the colour the gradient already has at that place, so adding it keeps
        // the look until it is moved or recoloured. It goes to the end of the list whatever its
        // position: with two stops before, it has index 2 and handle 5.
        g.stops.push_back({at, doc_gradient_color_at(t.gradient, at)});
        const std::size_t added = g.stops.size() - 1;
        // Adding and dragging the new stop are one gesture, so one undo step.
        handles_drag_begin(wf, ctx, "Add gradient stop", GradientDrag{t.fill, t.layer, t.index, 3 + added});
        // Comes after the drag has begun, so that the write falls inside the drag's gesture.
        handles_commit_gradient(wf, t.layer, t.fill, t.index, g);
        handles_select_stop(ctx, added);
    }
    return true;
}

// The two points are tested apart, so one can be grabbed while the other has no screen position.
// Where both are in reach, the start wins.
bool blur_pointer(WindowFrame wf, UiContext& ctx, const BlurTarget& t, UiVec2 p, const HandleInput& in) {
    const auto s = node_unit_to_screen(wf, t.layer, t.start.x, t.start.y);
    const auto e = node_unit_to_screen(wf, t.layer, t.end.x, t.end.y);
    int hit = -1;
    if (s && dist(p, *s) <= kHitRadius) hit = 0;
    else if (e && dist(p, *e) <= kHitRadius) hit = 1;
    if (hit < 0) return false;
    canvas_cursor_show_icon(ctx, CursorIcon::grab, p);
    if (in.pressed) handles_drag_begin(wf, ctx, "Edit progressive blur", BlurDrag{t.layer, t.effect, hit});
    return true;
}

// Hits 0 to 3 are the corners and 4 is the whole image. Corners go first because their reach
// extends into the rectangle.
bool crop_pointer(WindowFrame wf, UiContext& ctx, const CropTarget& t, UiVec2 p, const HandleInput& in) {
    const auto corners = crop_corners_to_screen(wf, t.layer, t.rect);
    int hit = -1;
    for (int i = 0; corners && i < 4 && hit < 0; ++i) {
        if (dist(p, (*corners)[static_cast<std::size_t>(i)]) <= kHitRadius) hit = i;
    }
    const auto unit = screen_to_node_unit(wf, t.layer, p.x, p.y);
    if (hit < 0 && unit) {
        const auto [x0, y0, x1, y1] = t.rect;
        // The rectangle may list its right edge before its left one, so the bounds are sorted
        // before the test.
        const bool inside = unit->x >= std::min(x0, x1) && unit->x <= std::max(x0, x1) && unit->y >= std::min(y0, y1) &&
                            unit->y <= std::max(y0, y1);
        if (inside) hit = 4;
    }
    if (hit < 0) return false;
    // Even corners lie on one diagonal and odd ones on the other, hence the two resize cursors.
    canvas_cursor_show_icon(ctx, hit == 4 ? CursorIcon::move : (hit % 2 == 0 ? CursorIcon::resize_nw_se : CursorIcon::resize_ne_sw), p);
    // Keeps the press point and the rectangle as they were at the press; crop_drag_rect measures
    // from both.
    if (in.pressed && unit) handles_drag_begin(wf, ctx, "Crop image", CropDrag{t.fill, t.layer, t.index, hit, *unit, t.rect});
    return true;
}

}  // namespace

// Returns a copy of the gradient, so a caller can go on reading it after a commit.
std::optional<GradientTarget> gradient_handle_target(WindowFrame wf) {
    const color_target::NodePaint* target = popup_paint(wf);
    const Document* doc = active_doc(wf);
    if (!target || !doc) return std::nullopt;
    const Paint* paint = layer_paint(*doc, target->ids.front(), target->fill, target->index);
    const auto* g = paint ? std::get_if<Gradient>(&paint->kind) : nullptr;
    if (!g) return std::nullopt;
    return GradientTarget{target->ids.front(), target->index, target->fill, *g};
}

// Takes the first visible progressive blur whose settings are open, with the Design tab showing
// and exactly one layer selected.
std::optional<BlurTarget> blur_handle_target(WindowFrame wf, UiContext& ctx) {
    const DocTab* tab = wf.tab();
    if (wf.win.panels.right_tab != RightTab::Design || !tab || !tab->document || tab->selection.size() != 1) return std::nullopt;
    const Node* n = doc_node(*tab->document, tab->selection.front());
    if (!n) return std::nullopt;
    const std::vector<Effect>& effects = n->effects();
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const Blur* b = blur_of(effects[i]);
        if (!effects[i].visible || !b || b->blur_type != BlurType::progressive) continue;
        if (!ui_fx_open_get(ctx, i).value_or(false)) continue;
        // Points that are not finite fall back to the middle of the top and bottom edges.
        return BlurTarget{n->id, i, shown_point(b->start, {0.5, 0}), shown_point(b->end, {0.5, 1})};
    }
    return std::nullopt;
}

std::optional<CropTarget> crop_handle_target(WindowFrame wf) {
    const color_target::NodePaint* target = popup_paint(wf);
    const Document* doc = active_doc(wf);
    if (!target || !doc) return std::nullopt;
    const NodeId layer = target->ids.front();
    const Paint* paint = layer_paint(*doc, layer, target->fill, target->index);
    const auto* image = paint ? std::get_if<ImagePaint>(&paint->kind) : nullptr;
    if (!image || image->scale_mode != ScaleMode::crop) return std::nullopt;
    // The default placement below needs the image's own size, so an image absent from the index
    // gives no target.
    const auto entry = doc->image_index->find(image->image);
    if (entry == doc->image_index->end()) return std::nullopt;
    std::optional<std::array<double, 4>> rect;
    if (image->crop) rect = crop_rect_of_transform(*image->crop);
    // No stored crop, or one that can't place the image, falls back to the default placement. The
    // node exists here, since layer_paint has just read a paint from it.
    if (!rect) {
        const Node* n = doc_node(*doc, layer);
        rect = crop_rect_of_transform(doc_image_crop_transform(*image, entry->second.width, entry->second.height,
                                                               n->width, n->height));
    }
    if (!rect) return std::nullopt;
    return CropTarget{layer, target->index, target->fill, *image, *rect};
}

// Turns in pixels and converts back to unit coordinates. On a 200 by 100 layer, from (0, 0) to (1,
// 0) gives (0, 2): the 200 pixels across become 200 pixels down. An unusable size is treated as
// square.
Point gradient_linear_width(Point from, Point to, double w, double h) {
    if (!(std::isfinite(w) && w > 0 && std::isfinite(h) && h > 0)) w = h = 1;
    return {from.x - (to.y - from.y) * h / w, from.y + (to.x - from.x) * w / h};
}

// The transform takes x to a·x + e, and the image covers the results from 0 to 1. Solving for both
// ends gives the edges: with a = 2 and e = -0.5 they are 0.25 and 0.75.
std::optional<std::array<double, 4>> crop_rect_of_transform(const Affine& crop) {
    const double a = crop.a(), d = crop.d(), e = crop.e(), f = crop.f();
    // Written as a negation so that NaN is refused along with zero, before the divisions.
    if (!(std::abs(a) > 0 && std::abs(d) > 0)) return std::nullopt;
    std::array<double, 4> r{-e / a, -f / d, (1 - e) / a, (1 - f) / d};
    for (double v : r) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    return r;
}

Affine crop_transform_of_rect(const std::array<double, 4>& r) {
    // Undoes crop_rect_of_transform: edges 0.25 and 0.75 give a scale of 2 and an offset of -0.5.
    // The floor of 1e-6 avoids dividing by zero for a flat rectangle.
    const double sx = std::max(std::abs(r[2] - r[0]), 1e-6), sy = std::max(std::abs(r[3] - r[1]), 1e-6);
    // A corner drag returns its anchor first, so handle 0 yields the right and bottom edges before
    // the left and top ones. The minimum finds the true near edge in either order.
    const double mx = std::min(r[0], r[2]), my = std::min(r[1], r[3]);
    return Affine{{1 / sx, 0, 0, 1 / sy, -mx / sx, -my / sy}};
}

std::optional<std::array<double, 4>> crop_drag_rect(const CropDrag& drag, Point p, bool shift, double w, double h) {
    const auto [x0, y0, x1, y1] = drag.rect;
    // Moving the whole image shifts both edges by the pointer's travel since the press, so its
    // size stays the same.
    if (drag.handle == 4) {
        const double dx = p.x - drag.press.x, dy = p.y - drag.press.y;
        return std::array<double, 4>{x0 + dx, y0 + dy, x1 + dx, y1 + dy};
    }
    const std::array<Point, 4> c{Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}};
    const auto h_index = static_cast<std::size_t>(drag.handle & 3);
    // Flipping bit 1 gives the opposite corner, 0 with 2 and 1 with 3, which stays fixed while the
    // other is dragged.
    const Point anchor = c[h_index ^ 2];
    const Point C{c[h_index].x - anchor.x, c[h_index].y - anchor.y};
    Point D{p.x - anchor.x, p.y - anchor.y};
    // Shift frees the two sides from each other. Without it the original diagonal is scaled by a
    // positive factor, so a pointer beyond the anchor doesn't flip the image; the sign test
    // further down matters for the free stretch.
    if (!shift) {
        // The image keeps its proportions: the larger of the two stretches wins.
        const double kx = std::abs(D.x * w) / std::max(std::abs(C.x * w), 1e-9);
        // With C = (0.5, 0.5) and D = (0.75, 0.6) the stretches are 1.5 and 1.2, so k is 1.5 and D
        // becomes (0.75, 0.75).
        const double ky = std::abs(D.y * h) / std::max(std::abs(C.y * h), 1e-9);
        const double k = std::isnan(ky) ? kx : std::max(kx, ky);
        D = {C.x * k, C.y * k};
    }
    // A side under 0.001 of the layer leaves the crop as it was. NaN fails these comparisons too
    // and ends here.
    if (!(std::abs(D.x) >= 0.001 && std::abs(D.y) >= 0.001)) return std::nullopt;
    // The image can't be flipped through its anchor.
    if ((D.x > 0) != (C.x > 0) || (D.y > 0) != (C.y > 0)) return std::nullopt;
    return std::array<double, 4>{anchor.x, anchor.y, anchor.x + D.x, anchor.y + D.y};
}

// Does nothing if the paint is no longer there, for instance when its index is past the end.
void handles_commit_gradient(WindowFrame wf, NodeId layer, bool fill, std::size_t index, const Gradient& gradient) {
    const Document* doc = active_doc(wf);
    const Paint* old = doc ? layer_paint(*doc, layer, fill, index) : nullptr;
    if (!old) return;
    Paint paint = *old;
    paint.kind = gradient;
    write_paint(wf, layer, fill, index, paint);
}

// True means that a target exists, even if its points could not be placed on screen and nothing
// was painted.
bool paint_handles_draw(CanvasPainter& painter, WindowFrame wf, UiContext& ctx) {
    if (const auto g = gradient_handle_target(wf)) {
        draw_gradient(painter, wf, ctx, *g);
        return true;
    }
    if (const auto b = blur_handle_target(wf, ctx)) {
        draw_blur(painter, wf, *b);
        return true;
    }
    if (const auto c = crop_handle_target(wf)) {
        draw_crop(painter, wf, *c);
        return true;
    }
    return false;
}

std::optional<bool> paint_handles_pointer(WindowFrame wf, UiContext& ctx, UiVec2 p, const HandleInput& in) {
    if (const auto g = gradient_handle_target(wf)) return gradient_pointer(wf, ctx, *g, p, in);
    // The blur comes from the selection and the crop from the popup, so both can be present. A
    // pointer that misses the blur's points may still grab the crop.
    if (const auto b = blur_handle_target(wf, ctx)) {
        if (blur_pointer(wf, ctx, *b, p, in)) return true;
        if (const auto c = crop_handle_target(wf); c && crop_pointer(wf, ctx, *c, p, in)) return true;
        return std::nullopt;
    }
    if (const auto c = crop_handle_target(wf)) return crop_pointer(wf, ctx, *c, p, in);
    return std::nullopt;
}

// Runs with the record made at the press. The layer, paint and effect are looked up anew each
// time, and if one is gone or has changed kind the move is ignored.
void paint_drag_apply(WindowFrame wf, const HandleDrag& drag, UiVec2 pointer, bool shift) {
    UiState& ui = wf.app;
    const Document* doc = active_doc(wf);
    if (!doc) return;
    if (const auto* g = std::get_if<GradientDrag>(&drag)) {
        const auto p = screen_to_node_unit(wf, g->layer, pointer.x, pointer.y);
        const Paint* paint = layer_paint(*doc, g->layer, g->fill, g->index);
        const auto* old = paint ? std::get_if<Gradient>(&paint->kind) : nullptr;
        if (!p || !old) return;
        Gradient next = *old;
        if (g->handle <= 2) {
            (g->handle == 0 ? next.from : g->handle == 1 ? next.to : next.width) = *p;
            // Moving an end of a linear gradient drags its width point along, keeping it a quarter
            // turn from the line in pixels.
            if (next.kind == GradientKind::linear && g->handle < 2) {
                const auto [w, h] = layer_size(*doc, g->layer);
                next.width = gradient_linear_width(next.from, next.to, w, h);
            }
        } else {
            const std::size_t stop = g->handle - 3;
            const auto s = gradient_screen(wf, g->layer, *old);
            // The pointer is projected on the gradient's line, so a stop follows it along that
            // line and ignores the sideways distance.
            const auto t = s ? segment_project(s->from, s->to, pointer) : std::nullopt;
            if (!t || stop >= next.stops.size()) return;
            // The stops are not reordered here: a stop dragged past its neighbour keeps its index,
            // so the drag's handle number still names it on the next move.
            next.stops[stop].position = static_cast<float>(t->t);
        }
        handles_commit_gradient(wf, g->layer, g->fill, g->index, next);
    } else if (const auto* b = std::get_if<BlurDrag>(&drag)) {
        const auto p = screen_to_node_unit(wf, b->layer, pointer.x, pointer.y);
        const Node* n = doc_node(*doc, b->layer);
        // The effect list may have become shorter since the press, so the index is tested before
        // use.
        if (!p || !n || b->effect >= n->effects().size()) return;
        Effect effect = n->effects()[b->effect];
        Blur* blur = blur_of(effect);
        if (!blur) return;
        (b->handle == 0 ? blur->start : blur->end) = *p;
        Json args = Json::object();
        args["ids"] = Json::array({b->layer});
        args["index"] = b->effect;
        args["effect"] = json_ser_effect_e(effect);
        (void)shell_execute(ui, wf.window, "effect.set", args);
    } else if (const auto* c = std::get_if<CropDrag>(&drag)) {
        const auto p = screen_to_node_unit(wf, c->layer, pointer.x, pointer.y);
        const Paint* paint = layer_paint(*doc, c->layer, c->fill, c->index);
        if (!p || !paint || !std::holds_alternative<ImagePaint>(paint->kind)) return;
        const auto [w, h] = layer_size(*doc, c->layer);
        // Worked out from the rectangle at the press, not from the last one written, so repeated
        // moves don't add up rounding errors.
        const auto rect = crop_drag_rect(*c, *p, shift, w, h);
        if (!rect) return;
        Paint next = *paint;
        std::get<ImagePaint>(next.kind).crop = crop_transform_of_rect(*rect);
        write_paint(wf, c->layer, c->fill, c->index, next);
    }
}

// The result tells whether the key was used. It is false without a gradient target or when the
// selected index is past the last stop.
bool handles_remove_gradient_stop(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    const auto t = gradient_handle_target(wf);
    if (!t) return false;
    const std::size_t selected = handles_selected_stop(ctx);
    // A gradient keeps at least two stops; the key is still used.
    if (t->gradient.stops.size() < 3) return true;
    if (selected >= t->gradient.stops.size()) return false;
    Gradient next = t->gradient;
    next.stops.erase(next.stops.begin() + static_cast<std::ptrdiff_t>(selected));
    // The selection moves to the stop before the removed one: removing 2 selects 1, and removing 0
    // leaves 0, the stop that took its place.
    handles_select_stop(ctx, selected == 0 ? 0 : selected - 1);
    (void)engine_gesture_begin(ui_engine(ui), wf.tab_id(), "Remove gradient stop");
    // Sits between the begin and the end of the gesture, so the removal is recorded under that
    // gesture's name.
    handles_commit_gradient(wf, t->layer, t->fill, t->index, next);
    (void)engine_gesture_end(ui_engine(ui), wf.tab_id());
    return true;
}

}  // namespace zelto::shell
