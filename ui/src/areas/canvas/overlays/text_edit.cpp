/*
 * Lays out the edited text and draws its box, selection, composition underline and caret in screen
 * space. The draw step reads the tab's `text_edit` state, lays the layer out and turns character
 * offsets into points on that geometry. While a composition is shown, layout and offsets both come
 * from the preview document, so they stay paired. The blink depends only on the time passed in,
 * and the repaint request works out its delay from the same half-second steps.
 */
#include "canvas/overlays/text_edit.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/text/caret.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "canvas/draw/text_points.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto::shell {

namespace {

constexpr UiColor kSelectionFill{4, 46, 77, 77};

// The composed characters underlined along the bottom of their line boxes, in the preview
// document where they are laid out in place.
void composition_underline(CanvasPainter& painter, const CanvasTextLayer& layer, WindowFrame wf,
                           std::uint64_t start, std::uint64_t end, const UiColor& color) {
    for (const auto& q : ui_text_selection_on_canvas(layer.geometry, wf, start, end)) painter.segment(q[3], q[2], 1, color);
}

// Corners run top left, top right, bottom right, bottom left in the layer's own space, so a
// rotated layer gets a rotated box. `id` must be in `doc`, because the node is read without a null
// check.
std::array<UiVec2, 4> text_box(const CanvasMap& map, const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    const Affine w = doc_node_world_transform(doc, id);
    auto at = [&](double x, double y) { return map.to_screen(w.apply({x, y})); };
    return {at(0, 0), at(n->width, 0), at(n->width, n->height), at(0, n->height)};
}

}  // namespace

std::optional<CanvasTextLayer> canvas_text_layer(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    auto laid = text_layout_in_box(*n);
    if (!laid || !laid->first) return std::nullopt;
    CanvasTextLayer out{laid->first, {}};
    // The geometry keeps a raw pointer into the layout that `out` holds, so it must not be used
    // after the returned struct is gone.
    out.geometry = TextGeometry{out.layout.get(), laid->second, doc_node_world_transform(doc, id)};
    return out;
}

std::array<UiVec2, 2> ui_caret_on_canvas(const TextGeometry& text, WindowFrame wf, std::uint64_t offset,
                                         double zoom) {
    // The conditional yields a temporary that the reference keeps alive, so `lines` is a copy, and
    // is empty when there is no layout.
    const auto& lines = text.layout ? text.layout->lines : std::vector<LayoutLine>{};
    if (lines.empty()) {
        // Empty text: at its start (on the path when it runs along one), 14 page units tall.
        const UiVec2 top = ui_text_point_on_canvas(text, wf, 0, 0);
        return {top, UiVec2{top.x, static_cast<float>(top.y + 14 * zoom)}};
    }
    const auto [index, x] = text_caret_x(*text.layout, offset);
    const LayoutLine& line = lines[std::min<std::size_t>(index, lines.size() - 1)];
    // Top and bottom are mapped separately, so the caret leans with a rotated layer or a path.
    return {ui_text_point_on_canvas(text, wf, x, line.top), ui_text_point_on_canvas(text, wf, x, line.top + line.height)};
}

bool canvas_caret_shown(double time) {
    // Steps of half a second, even ones shown: 3.2 gives step 6, shown; 3.7 gives step 7, hidden.
    // A time that is not finite leaves the caret on.
    if (!std::isfinite(time)) return true;
    return std::fmod(std::floor(time * 2), 2.0) == 0;
}

double canvas_caret_flip_delay(double time) {
    if (!std::isfinite(time)) return 0.5;
    const double next = (std::floor(time * 2) + 1) / 2;
    // At 3.2 the next flip is at 3.5, so the delay is 0.3 + 0.02; the extra makes the frame land
    // after the flip.
    return std::clamp(next - time, 0.0, 0.5) + 0.02;
}

void canvas_caret_repaint_ask(UiContext& ctx, WindowFrame wf, double time) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->text_edit) return;
    const UiId id = ui_id("caret_repaint");
    const double next = canvas_caret_flip_delay(time);
    const std::optional<double> asked = ui_mem_get_f64(ctx, id);
    // Keeps the shorter delay, so an earlier request under this id is not pushed back.
    ui_mem_set_f64(ctx, id, asked ? std::min(*asked, next) : next);
}

void canvas_text_edit_draw(CanvasPainter& painter, const CanvasMap& map, WindowFrame wf, const Document& doc,
                           const Tokens& tokens, double time) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->text_edit) return;
    const TextEditState& edit = *tab->text_edit;
    // `text_box` reads the node unchecked, so this test must come first.
    if (!doc_node(doc, edit.node)) return;
    canvas_quad_outline(painter, text_box(map, doc, edit.node), 1, kCanvasAccent);
    const auto layer = canvas_text_layer(doc, edit.node);
    if (!layer) return;
    const bool selecting = edit.caret != edit.anchor;
    const auto& preview = wf.win.canvas.ime_preview;
    if (edit.preedit && preview && preview->shown) {
        // The composed text stands in the preview document: underline it, the caret at its cursor.
        const auto composed = canvas_text_layer(*preview->shown, edit.node);
        if (!composed) return;
        composition_underline(painter, *composed, wf, preview->start, preview->end, tokens.text);
        if (canvas_caret_shown(time)) {
            const auto caret = ui_caret_on_canvas(composed->geometry, wf, preview->cursor, map.zoom);
            painter.segment(caret[0], caret[1], 1, tokens.text);
        }
        return;
    }
    // During a composition without a shown preview the selection fill is left out. The anchor may
    // lie on either side: caret 2 and anchor 7 fill 2 to 7.
    if (!edit.preedit && selecting) {
        const auto quads = ui_text_selection_on_canvas(layer->geometry, wf, std::min(edit.caret, edit.anchor),
                                                       std::max(edit.caret, edit.anchor));
        for (const auto& q : quads) painter.polygon_fill(q, kSelectionFill);
    }
    // With a selection the caret stays on and does not blink.
    if (selecting || canvas_caret_shown(time)) {
        const auto caret = ui_caret_on_canvas(layer->geometry, wf, edit.caret, map.zoom);
        painter.segment(caret[0], caret[1], 1, tokens.text);
    }
}

}  // namespace zelto::shell
