#pragma once
// Points and selections of a text layer's layout mapped to the screen over the canvas.
#include <array>
#include <cstdint>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto {

namespace shell {
struct WindowFrame;
}

// A text layer's layout, the block's vertical offset in the layer and the layer's page transform.
struct TextGeometry {
    const TextLayout* layout = nullptr;
    double offset_y = 0;
    Affine transform;
};

// Page point → screen: zoom × (p − centre) + view size / 2 + the canvas's corner; (0, 0) without a viewport.
UiVec2 ui_text_point_on_screen(const TextGeometry& g, const Viewport* view, UiVec2 canvas_corner, double x, double y);
UiVec2 ui_text_point_on_canvas(const TextGeometry& g, shell::WindowFrame wf, double x, double y);
// Each selection rectangle of the byte range as four screen points: (x0,y0), (x1,y0), (x1,y1), (x0,y1).
std::vector<std::array<UiVec2, 4>> ui_text_selection_on_screen(const TextGeometry& g, const Viewport* view,
                                                               UiVec2 canvas_corner, std::uint64_t start, std::uint64_t end);
std::vector<std::array<UiVec2, 4>> ui_text_selection_on_canvas(const TextGeometry& g, shell::WindowFrame wf,
                                                               std::uint64_t start, std::uint64_t end);

}  // namespace zelto
