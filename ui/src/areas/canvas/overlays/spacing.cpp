/*
 * Shows and edits the padding and gaps of a single selected auto-layout frame on the canvas.
 * spacing_handles works out the screen bands from the current document, and both the pointer
 * handling and the drawing call it afresh, so what is hit matches what is shown. A press on a band
 * starts a drag that remembers the press point and starting value. While it lasts,
 * spacing_drag_apply turns the pointer's distance from that press into a new value and writes it
 * through the node.set command.
 */
#include "canvas/overlays/spacing.hpp"

#include <cmath>
#include <numbers>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/layout/frame_layout.hpp"
#include "zelto/layout/grid_layout.hpp"
#include "canvas/draw/cursor.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto::shell {

namespace {

constexpr UiColor kSpacingBand{0xF2, 0x48, 0x8C, 0xFF};
constexpr UiColor kPaddingTint = ui_premultiply(0xF2, 0x48, 0x8C, 64);  // 25 %
constexpr UiColor kGapTint = ui_premultiply(0xF2, 0x48, 0x8C, 77);      // 30 %
constexpr UiColor kTrack = ui_premultiply(0xF2, 0x48, 0x8C, 153);       // 60 %
// Indexed by side, clockwise from the top. The padding array, the bands built in spacing_handles
// and the cases in padding_drag_value use the same order.
constexpr std::array<const char*, 4> kPaddingKeys{"paddingTop", "paddingRight", "paddingBottom", "paddingLeft"};


// With these alignments the free room is shared out between the children, so the visible gap has
// to be measured rather than read from the layout's gap value.
bool spaced(MainAlign a) {
    return a == MainAlign::spaceBetween || a == MainAlign::spaceAround || a == MainAlign::spaceEvenly;
}

// A child's box in the frame: (main min, cross min, main max, cross max).
struct FlowBox {
    double main0, cross0, main1, cross1;
};

class BandMaker {
public:
    // Combines the frame's world transform with the canvas map, so the band code can work purely
    // in the frame's own coordinates.
    BandMaker(const Affine& world, const CanvasMap& map) : world_(world), map_(map) {}
    // Exact for unrotated frames: the two mapped corners span the band.
    UiRect rect(double x0, double y0, double x1, double y1) const {
        const UiVec2 a = map_.to_screen(world_.apply({x0, y0})), b = map_.to_screen(world_.apply({x1, y1}));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    // A rectangle given on the main and cross axes.
    UiRect rect_axes(bool horizontal, double m0, double c0, double m1, double c1) const {
        // Lets the flow code be written once for both directions: for a vertical frame the main
        // axis is y, so the pairs are swapped.
        return horizontal ? rect(m0, c0, m1, c1) : rect(c0, m0, c1, m1);
    }
    std::pair<UiVec2, UiVec2> line(double x0, double y0, double x1, double y1) const {
        return {map_.to_screen(world_.apply({x0, y0})), map_.to_screen(world_.apply({x1, y1}))};
    }

private:
    Affine world_;
    CanvasMap map_;
};

// Places a band between each pair of neighbouring columns and rows, from the end of one track to
// the start of the next. The bands run across the full extent of the other axis's tracks.
void grid_bands(SpacingHandles& h, const GridLayout& grid, const AutoLayout& layout, double W, double H,
                const BandMaker& make) {
    const auto& pad = layout.padding;
    // Without any rows there is no track extent to use, so the bands fall back to the area inside
    // the padding. The same holds for columns below.
    const double top = grid.rows.empty() ? pad[0] : grid.rows.front().first;
    const double bottom = grid.rows.empty() ? H - pad[2] : grid.rows.back().second;
    const double left = grid.columns.empty() ? pad[3] : grid.columns.front().first;
    const double right = grid.columns.empty() ? W - pad[1] : grid.columns.back().second;
    for (std::size_t i = 1; i < grid.columns.size(); ++i) {
        // The last field gives the drag direction, not the band's shape: the gap between columns
        // is changed by moving sideways, so it is false here and true for rows.
        h.gaps.push_back({"gap", make.rect(grid.columns[i - 1].second, top, grid.columns[i].first, bottom), layout.gap, false});
    }
    for (std::size_t i = 1; i < grid.rows.size(); ++i) {
        h.gaps.push_back({"crossGap", make.rect(left, grid.rows[i - 1].second, right, grid.rows[i].first), layout.cross_gap, true});
    }
    for (const auto& [c0, c1] : grid.columns) {
        h.tracks.push_back(make.line(c0, top, c0, bottom));
        h.tracks.push_back(make.line(c1, top, c1, bottom));
    }
    for (const auto& [r0, r1] : grid.rows) {
        h.tracks.push_back(make.line(left, r0, right, r0));
        h.tracks.push_back(make.line(left, r1, right, r1));
    }
}

// Rebuilds the lines of a flow layout from where the children actually lie, then places a gap band
// between neighbours in each line and a cross-gap band between lines.
void flow_bands(SpacingHandles& h, const Document& doc, NodeId frame, const AutoLayout& layout, double W, double H,
                const BandMaker& make) {
    const bool horizontal = layout.mode == LayoutMode::horizontal;
    const auto& pad = layout.padding;
    std::vector<std::vector<FlowBox>> lines(1);
    for (NodeId id : layout_flow_children(doc, frame)) {
        const Node* c = doc_node(doc, id);
        if (!c) continue;
        // The box around the transformed child, in the frame's coordinates, so a rotated child
        // counts with its full extent.
        const Rect r = doc_rect_transform(Rect{0, 0, c->width, c->height}, c->transform);
        const FlowBox box = horizontal ? FlowBox{r.x0, r.y0, r.x1, r.y1} : FlowBox{r.y0, r.x0, r.y1, r.x1};
        // A child that starts before the previous one ended must have wrapped: after one ending at
        // 300, a child starting at 10 opens a new line. The small tolerance keeps rounding between
        // touching children from being taken for a wrap.
        if (layout.wrap && !lines.back().empty() && box.main0 < lines.back().back().main1 - 1e-6) lines.emplace_back();
        lines.back().push_back(box);
    }
    const double main0 = horizontal ? pad[3] : pad[0], main1 = horizontal ? W - pad[1] : H - pad[2];
    const double cross0 = horizontal ? pad[0] : pad[3], cross1 = horizontal ? H - pad[2] : W - pad[1];
    auto cross_extent = [](const std::vector<FlowBox>& line) {
        // An empty line would give an infinite range, but that is never drawn. Only the first line
        // can be empty, and then it is the only one and has no gaps.
        double lo = INFINITY, hi = -INFINITY;
        for (const FlowBox& b : line) lo = std::min(lo, b.cross0), hi = std::max(hi, b.cross1);
        return std::pair{lo, hi};
    };
    for (const auto& line : lines) {
        // Wrapped lines have bands as tall as their own children; a single unwrapped line uses the
        // whole cross size inside the padding.
        const auto [lo, hi] = layout.wrap ? cross_extent(line) : std::pair{cross0, cross1};
        for (std::size_t i = 1; i < line.size(); ++i) {
            const double a = line[i - 1].main1, b = line[i].main0;
            // The measured distance is also what a drag starts from, so the value continues from
            // what is seen rather than jumping to the stored gap.
            const double value = spaced(layout.main_align) ? b - a : layout.gap;
            h.gaps.push_back({"gap", make.rect_axes(horizontal, a, lo, b, hi), value, !horizontal});
        }
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const double a = cross_extent(lines[i - 1]).second, b = cross_extent(lines[i]).first;
        // The same rule across lines: spread lines show their measured distance, others the stored
        // cross gap.
        const double value = layout.wrap && layout.content_align == ContentAlign::spaceBetween ? b - a : layout.cross_gap;
        h.gaps.push_back({"crossGap", make.rect_axes(horizontal, main0, a, main1, b), value, horizontal});
    }
}

void band_label(CanvasPainter& painter, const UiRect& band, double value) {
    const std::string text = canvas_number_text(value);
    const UiVec2 ts = painter.text_size(text, 10, true);
    const UiVec2 c{(band.x0 + band.x1) / 2, (band.y0 + band.y1) / 2};
    // The label's box is the text plus 4 points left and right and 2 above and below, centred on
    // the band. It keeps its size even when the band is smaller.
    const UiVec2 lo{c.x - (ts.x + 8) / 2, c.y - (ts.y + 4) / 2};
    painter.rect_fill(lo, {lo.x + ts.x + 8, lo.y + ts.y + 4}, kSpacingBand, 3);
    painter.text({lo.x + 4, lo.y + 2}, text, 10, true, kCanvasWhite);
}

double drag_value(double start, double delta, double zoom) {
    // Screen movement is divided by the zoom to get page units, then the sum is rounded to a whole
    // number: a start of 10 and 30 points at zoom 2 give 25. The lower bound on the zoom prevents
    // division by zero.
    const double v = std::round(start + delta / std::max(zoom, 1e-6));
    // A result that is not finite leaves the starting value, and dragging past zero stops at 0.
    return std::isfinite(v) ? std::max(v, 0.0) : start;
}

}  // namespace

// Needs exactly one selected layer with a layout and no text or vector editing in progress;
// otherwise there are no handles. The values are rebuilt on each call, so nothing has to be
// invalidated after an edit.
std::optional<SpacingHandles> spacing_handles(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document || tab->selection.size() != 1 || tab->text_edit || tab->vector_edit) return std::nullopt;
    const Document& doc = *tab->document;
    const Node* n = doc_node(doc, tab->selection.front());
    if (!n || !n->layout()) return std::nullopt;
    const Affine w = doc_node_world_transform(doc, n->id);
    double angle = std::atan2(w.b(), w.a()) * 180 / std::numbers::pi;
    if (std::abs(angle) < 1e-9) angle = 0;
    // Bands are upright rectangles, so a frame turned by more than 0.01 degrees gets none. The
    // negated test also refuses an angle that is NaN.
    if (!(std::abs(angle) <= 0.01)) return std::nullopt;
    const auto map = canvas_map_of(wf);
    if (!map) return std::nullopt;
    const AutoLayout& layout = *n->layout();
    const auto& pad = layout.padding;
    const double W = n->width, H = n->height;
    const BandMaker make(w, *map);
    SpacingHandles h;
    h.layer = n->id;
    // Each band is at least 4 page units deep so that a padding of 0 can still be grabbed, while
    // the value beside it stays the true padding. Each entry's index equals its side number.
    h.padding[0] = {make.rect(0, 0, W, std::max(pad[0], 4.0)), 0, pad[0]};
    h.padding[1] = {make.rect(W - std::max(pad[1], 4.0), 0, W, H), 1, pad[1]};
    h.padding[2] = {make.rect(0, H - std::max(pad[2], 4.0), W, H), 2, pad[2]};
    h.padding[3] = {make.rect(0, 0, std::max(pad[3], 4.0), H), 3, pad[3]};
    if (layout.mode == LayoutMode::grid) {
        // If the grid cannot be resolved, the padding bands are still returned, without gaps or
        // tracks.
        if (const auto grid = layout_grid_resolve(doc, n->id)) grid_bands(h, *grid, layout, W, H, make);
    } else {
        flow_bands(h, doc, n->id, layout, W, H, make);
    }
    return h;
}

// Moving away from the padded edge, into the frame, increases the value, so the right and bottom
// sides subtract the other way round. For side 1 with start 16, a press at x 500 and the pointer
// at 480 at zoom 2, delta is 20 and the result 26.
double padding_drag_value(const PaddingDrag& drag, UiVec2 p, double zoom) {
    double delta = 0;
    switch (drag.side) {
    case 0: delta = double{p.y} - drag.press.y; break;
    case 1: delta = double{drag.press.x} - p.x; break;
    case 2: delta = double{drag.press.y} - p.y; break;
    default: delta = double{p.x} - drag.press.x; break;
    }
    return drag_value(drag.start, delta, zoom);
}

// Measured from the press point and not from the last frame, so rounding does not build up during
// the drag.
double gap_drag_value(const GapDrag& drag, UiVec2 p, double zoom) {
    const double delta = drag.vertical ? double{p.y} - drag.press.y : double{p.x} - drag.press.x;
    return drag_value(drag.start, delta, zoom);
}

// Returns true when the pointer is over a band, pressed or not. Another active tool, or a tool in
// the middle of something, leaves the pointer alone.
bool spacing_handles_pointer(WindowFrame wf, UiContext& ctx, UiVec2 p, const HandleInput& in) {
    UiState& ui = wf.app;
    if (ui_engine(ui).tools().active != tool_kind::Move || tool_state_busy(ui_engine(ui).tools())) return false;
    const auto h = spacing_handles(wf);
    if (!h) return false;
    auto resize_cursor = [&](bool vertical) {
        canvas_cursor_show_system(ctx, cursor_code_icon(vertical ? CursorIcon::resize_vertical : CursorIcon::resize_horizontal), p);
    };
    // Padding comes before the gaps, so it wins where the two overlap, for instance when a thin
    // padding is widened to its minimum depth.
    for (const PaddingBand& band : h->padding) {
        if (!widget::contains(band.rect, p)) continue;
        // Even sides are top and bottom, which are dragged up and down.
        resize_cursor(band.side % 2 == 0);
        if (in.pressed) handles_drag_begin(wf, ctx, "Padding", PaddingDrag{h->layer, band.side, p, band.value});
        return true;
    }
    for (const GapBand& band : h->gaps) {
        if (!widget::contains(band.rect, p)) continue;
        resize_cursor(band.vertical);
        if (in.pressed) handles_drag_begin(wf, ctx, "Gap", GapDrag{band.vertical, h->layer, p, band.value, band.key});
        return true;
    }
    return false;
}

// Writes the value for the current pointer position each time it is called during a drag. Any
// other kind of handle drag returns without a command.
void spacing_drag_apply(WindowFrame wf, const HandleDrag& drag, UiVec2 p, bool shift) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    const double zoom = tab ? tab->viewport.zoom : 1;
    Json props = Json::object();
    NodeId layer = 0;
    if (const auto* d = std::get_if<PaddingDrag>(&drag)) {
        layer = d->layer;
        // With shift held, the opposite side changes too, through the key that covers both: sides
        // 0 and 2 use the vertical one, 1 and 3 the horizontal one.
        const char* key = shift ? (d->side % 2 == 0 ? "paddingVertical" : "paddingHorizontal")
                                : kPaddingKeys[static_cast<std::size_t>(d->side & 3)];
        props[key] = padding_drag_value(*d, p, zoom);
    } else if (const auto* g = std::get_if<GapDrag>(&drag)) {
        layer = g->layer;
        props[g->key] = gap_drag_value(*g, p, zoom);
        // Read every frame: once the first update changed the alignment, it no longer applies.
        const Node* n = tab && tab->document ? doc_node(*tab->document, layer) : nullptr;
        const AutoLayout* layout = n && n->layout() ? &*n->layout() : nullptr;
        // A spread alignment works out its own gaps, so the alignment is switched in the same
        // command for the dragged gap to take effect. The cross gap below does the same with the
        // content alignment.
        if (layout && g->key == "gap" && layout->mode != LayoutMode::grid && spaced(layout->main_align)) props["mainAlign"] = "min";
        if (layout && g->key == "crossGap" && layout->content_align == ContentAlign::spaceBetween) props["contentAlign"] = "auto";
    } else {
        return;
    }
    Json args = Json::object();
    args["ids"] = Json::array({layer});
    args["props"] = std::move(props);
    // Inside the gesture: straight to the executor, one undo step for the whole drag.
    (void)shell_execute(ui, wf.window, "node.set", args);
}

// A drag in progress keeps the handles drawn whatever the tool state; without one, the Move tool
// must be active and idle.
void spacing_handles_draw(CanvasPainter& painter, WindowFrame wf, UiContext& ctx, std::optional<UiVec2> hover) {
    const UiState& ui = wf.app;
    const auto drag = handles_drag(ctx);
    const bool move = ui_engine(ui).tools().active == tool_kind::Move;
    if (!drag && (!move || tool_state_busy(ui_engine(ui).tools()))) return;
    const auto h = spacing_handles(wf);
    if (!h) return;
    const auto* padding_drag = drag ? std::get_if<PaddingDrag>(&*drag) : nullptr;
    const auto* gap_drag = drag ? std::get_if<GapDrag>(&*drag) : nullptr;
    for (const auto& [a, b] : h->tracks) {
        const UiVec2 line[2] = {a, b};
        painter.dashed(line, false, 1, kTrack, 3, 3);
    }
    for (const PaddingBand& band : h->padding) {
        // The dragged side stays lit even when the pointer has left its band, as it easily does
        // when the value stops at 0.
        const bool lit = (hover && widget::contains(band.rect, *hover)) || (padding_drag && padding_drag->side == band.side);
        if (!lit) continue;
        painter.rect_fill({band.rect.x0, band.rect.y0}, {band.rect.x1, band.rect.y1}, kPaddingTint);
        band_label(painter, band.rect, band.value);
    }
    for (const GapBand& band : h->gaps) {
        // Matched by key and not by band: all gaps with the same key share one value, so dragging
        // one lights them all.
        const bool lit = (hover && widget::contains(band.rect, *hover)) || (gap_drag && gap_drag->key == band.key);
        if (!lit) continue;
        painter.rect_fill({band.rect.x0, band.rect.y0}, {band.rect.x1, band.rect.y1}, kGapTint);
        const UiVec2 c{(band.rect.x0 + band.rect.x1) / 2, (band.rect.y0 + band.rect.y1) / 2};
        painter.segment({c.x - 3, c.y}, {c.x + 3, c.y}, 1, kSpacingBand);
        band_label(painter, band.rect, band.value);
    }
}

}  // namespace zelto::shell
