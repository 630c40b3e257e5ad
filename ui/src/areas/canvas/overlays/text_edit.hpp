#pragma once
// The text being edited on the canvas: its box, the selection rectangles, the composition underline
// and the blinking caret, all under the layer's transform, the view and text laid out along a path.
#include <array>
#include <cstdint>
#include <optional>

#include "zelto/document/document.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "canvas/draw/text_points.hpp"

namespace zelto::shell {

struct WindowFrame;

// A text layer laid out in its box: the layout is held, the geometry points into it.
struct CanvasTextLayer {
    SharedLayout layout;
    TextGeometry geometry;
};
// None for a layer that is not text or not in the document.
std::optional<CanvasTextLayer> canvas_text_layer(const Document& doc, NodeId id);

// The caret before character `offset` as its top and bottom screen points: on its line (the last line
// past the end); for empty text a caret 14 page units tall at the text's start.
std::array<UiVec2, 2> ui_caret_on_canvas(const TextGeometry& text, WindowFrame wf, std::uint64_t offset,
                                         double zoom);

// The caret shows in the first half of every second of the toolkit's clock (a 500 ms blink); the
// delay until it next flips, a little after, for the repaint request.
bool canvas_caret_shown(double time);
double canvas_caret_flip_delay(double time);

// While a text is edited on the canvas, asks the window for a frame when the caret next flips (read
// with the text fields' blink by `ui_caret_repaint_take`).
void canvas_caret_repaint_ask(UiContext& ctx, WindowFrame wf, double time);

// The text-editing step of the overlays: box outline, selection quads, the caret while it shows.
void canvas_text_edit_draw(CanvasPainter& painter, const CanvasMap& map, WindowFrame wf, const Document& doc,
                           const Tokens& tokens, double time);

}  // namespace zelto::shell
