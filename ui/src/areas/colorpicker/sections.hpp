#pragma once
// What the picker's sections share inside the folder: the row allocation, a frame's edit handed to the
// host, and the image and pattern sections.
#include "zelto/document/paint.hpp"
#include "zelto/ui/state/color_target.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// A row of the popup's full width taken from the layout.
UiRect cp_take_row(float height);
// The cursor moved 16 points right: where the sections' rows begin.
void cp_indent_row();

// What a section did to the working paint this frame.
struct CpEdit {
    bool changed = false;
    bool finished = false;
};
// Live while the pointer is still down, then the final apply and the end of the live edit.
void cp_hand_over(WindowFrame wf, const ColorTarget& target, const Paint& paint, CpEdit e);

// The scale mode and rotation, the profile line, the adjustment presets and the seven sliders.
void cp_image_section(WindowFrame wf, UiContext& ctx, const Tokens& theme, const ColorTarget& target, Paint& paint);
// The tiled source, tile type and alignment, scale and spacing.
void cp_pattern_section(WindowFrame wf, UiContext& ctx, const ColorTarget& target, Paint& paint);

}  // namespace zelto::shell
