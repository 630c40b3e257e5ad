#pragma once
// Handles of the paint or effect being edited: a gradient's points and stops while its colour popup is
// open, a progressive blur's two points while its settings are open, and the whole image of a cropped
// image paint. The kinds exclude each other, tried in that order.
#include <array>
#include <cstddef>
#include <optional>

#include "zelto/curves/affine.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/paint.hpp"
#include "canvas/overlays/handles.hpp"

namespace zelto::shell {

struct GradientTarget {
    NodeId layer = 0;
    std::size_t index = 0;
    bool fill = true;
    Gradient gradient;
};
struct BlurTarget {
    NodeId layer = 0;
    std::size_t effect = 0;
    Point start;  // as shown: clamped, a point that is not a number replaced by the default
    Point end;
};
struct CropTarget {
    NodeId layer = 0;
    std::size_t index = 0;
    bool fill = true;
    ImagePaint paint;
    std::array<double, 4> rect{};  // where the whole image lies, in unit coordinates
};
std::optional<GradientTarget> gradient_handle_target(WindowFrame wf);
std::optional<BlurTarget> blur_handle_target(WindowFrame wf, UiContext& ctx);
std::optional<CropTarget> crop_handle_target(WindowFrame wf);

// A linear gradient's width point: from plus the from→to vector turned a quarter turn in the layer's
// pixel space.
Point gradient_linear_width(Point from, Point to, double width, double height);
// The image rectangle of a crop transform; none when the transform can't place the image.
std::optional<std::array<double, 4>> crop_rect_of_transform(const Affine& crop);
// The crop transform that maps the rectangle onto the image's unit square.
Affine crop_transform_of_rect(const std::array<double, 4>& rect);
// Where a crop drag puts the image for a pointer at unit point p; none to leave it as it is.
std::optional<std::array<double, 4>> crop_drag_rect(const CropDrag& drag, Point p, bool shift, double width,
                                                    double height);

// Writes a layer's paint back with a new gradient, keeping the paint's opacity, visibility and blend.
void handles_commit_gradient(WindowFrame wf, NodeId layer, bool fill, std::size_t index, const Gradient& gradient);

bool paint_handles_draw(CanvasPainter& painter, WindowFrame wf, UiContext& ctx);
// The hit tests while no drag runs: the answer of `handles_pointer`, or none when the spacing bands'
// tests follow (no paint handles shown, or a blur's points missed with no crop hit).
std::optional<bool> paint_handles_pointer(WindowFrame wf, UiContext& ctx, UiVec2 pointer, const HandleInput& input);
void paint_drag_apply(WindowFrame wf, const HandleDrag& drag, UiVec2 pointer, bool shift);

}  // namespace zelto::shell
