#pragma once
// The colour popup's body: kind control, blend mode, gradient stops, the colour editor (square, hue,
// opacity, typed values) and the page's and recent colours. Every change goes into the working paint
// and on to the host's apply; a drag applies live each frame and commits on release.
#include "zelto/document/paint.hpp"
#include "zelto/ui/state/color_target.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

inline constexpr float kColorPopupWidth = 240;

// Layers' paints, text ranges and paint styles take every paint kind; the others a solid colour only.
bool cp_target_takes_every_kind(const ColorTarget& target);

// A drag the popup's closing cut short is over: the square, bars and stop bar start afresh when it
// opens again instead of ending the old drag where the pointer now is.
void cp_drags_forget(UiContext& ctx);

void color_picker_body(WindowFrame wf, UiContext& ctx, const Tokens& theme, bool& close_request, const ColorTarget& target,
                       Paint& paint);

}  // namespace zelto::shell
