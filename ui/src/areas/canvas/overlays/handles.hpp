#pragma once
// Edit handles drawn on the selected layer: gradient points and stops, progressive-blur points, the
// crop of an image, and the padding and gap bands of an auto-layout frame. The handles are derived
// from the document every frame; only the drag in progress is kept, in the toolkit's memory. Each
// frame of a drag runs one ordinary command straight through the executor, inside one engine gesture,
// so a whole drag is one undo step. The gesture ends on the frame the button is found up, wherever
// the pointer is and also after the window lost the focus: a handle never leaves a gesture open.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct WindowFrame;

// ---- The drag in progress
struct GradientDrag {
    bool fill = true;
    NodeId layer = 0;
    std::size_t index = 0;   // the paint
    std::size_t handle = 0;  // 0 from, 1 to, 2 width, 3 + i stop i
};
struct PaddingDrag {
    NodeId layer = 0;
    int side = 0;  // 0 top, 1 right, 2 bottom, 3 left
    UiVec2 press;
    double start = 0;
};
struct GapDrag {
    bool vertical = false;  // the band is dragged up and down
    NodeId layer = 0;
    UiVec2 press;
    double start = 0;
    std::string key;  // "gap" or "crossGap"
};
struct BlurDrag {
    NodeId layer = 0;
    std::size_t effect = 0;
    int handle = 0;  // 0 start, 1 end
};
struct CropDrag {
    bool fill = true;
    NodeId layer = 0;
    std::size_t index = 0;
    int handle = 0;  // 0..3 corners from the top-left, clockwise; 4 move
    Point press;     // unit coordinates
    std::array<double, 4> rect{};  // the image at the press: x0, y0, x1, y1 in unit coordinates
};
using HandleDrag = std::variant<GradientDrag, PaddingDrag, GapDrag, BlurDrag, CropDrag>;

std::optional<HandleDrag> handles_drag(UiContext& ctx);
void handles_drag_begin(WindowFrame wf, UiContext& ctx, const char* gesture, HandleDrag drag);
void handles_drag_end(WindowFrame wf, UiContext& ctx);

// The button state of the frame, read once.
struct HandleInput {
    bool down = false;
    bool pressed = false;
    bool released = false;
    bool shift = false;
};
HandleInput handles_input(UiContext& ctx);

// ---- Entry points of the canvas
// True when a handle is hovered, pressed or dragged: the tools get no pointer this frame.
bool handles_pointer(WindowFrame wf, UiContext& ctx, UiVec2 pointer);
// Every frame: a drag whose button is up ends its gesture here, whatever took the pointer.
void handles_settle(WindowFrame wf, UiContext& ctx);
void handles_paint(CanvasPainter& painter, WindowFrame wf, UiContext& ctx, std::optional<UiVec2> hover);
// Delete or Backspace while a colour popup is open: true when the key was used.
bool handles_remove_gradient_stop(WindowFrame wf, UiContext& ctx);

// ---- Coordinates: (0, 0) is a layer's top-left and (1, 1) its bottom-right corner, untransformed
std::optional<UiVec2> node_unit_to_screen(WindowFrame wf, NodeId layer, double u, double v);
std::optional<Point> screen_to_node_unit(WindowFrame wf, NodeId layer, double x, double y);
struct SegmentProjection {
    double t = 0;         // 0..1 along a→b
    double distance = 0;  // from the projected point
};
// None when the segment is shorter than 1e-3.
std::optional<SegmentProjection> segment_project(UiVec2 a, UiVec2 b, UiVec2 p);
// Top-left, top-right, bottom-right, bottom-left; none unless all four map.
std::optional<std::array<UiVec2, 4>> crop_corners_to_screen(WindowFrame wf, NodeId layer,
                                                            const std::array<double, 4>& rect);

// The selected gradient stop, shared with the colour picker's stop bar; 0 when none was recorded.
std::size_t handles_selected_stop(UiContext& ctx);
void handles_select_stop(UiContext& ctx, std::size_t stop);

}  // namespace zelto::shell
