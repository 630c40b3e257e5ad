#pragma once
// The presentation surface shared by present mode and the preview pane: a toolbar strip across the top
// and the prototype below it, fed with this frame's pointer and keys.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/player/frame_images.hpp"
#include "zelto/ui/player/input.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/theme/icons.hpp"

namespace zelto::shell {

// What the view asks of its host.
inline constexpr std::uint8_t kPresentNothing = 255, kPresentMakeFixed = 0, kPresentMakeResponsive = 1,
                              kPresentClose = 2, kPresentRestart = 3, kPresentOpenPresent = 4, kPresentOptions = 5,
                              kPresentToggleComments = 7, kPresentToggleInspect = 8;

struct PresentViewOptions {
    float toolbar_height = 40;
    float margin = 32;
    std::uint8_t corner_radius = 0;
    bool pane = false;
    bool keys = true;  // key presses may drive the prototype
};

struct PresentViewResult {
    std::uint8_t action = kPresentNothing;
    std::optional<double> repaint_after;  // seconds; 0 for the next frame
};

struct PresentToolbarButton {
    std::string_view label;
    std::uint8_t code = kPresentNothing;
    Icon icon = Icon::Close;
};
// The toolbar's buttons from the right edge leftwards.
std::span<const PresentToolbarButton> present_toolbar_buttons(bool pane);

// The view's own keys for one press the prototype did not take.
enum class PresentKeyOutcome : std::uint8_t {
    ignored,   // the next press is examined
    consumed,  // the key is taken out of the frame's input and input handling ends
};
PresentKeyOutcome present_builtin_key(PresentState& s, const PresentKeyPress& key, bool pane, double now);

// One frame of the view over `rect`; the player's `now` is the frame's time in seconds.
PresentViewResult present_view(PresentState& s, UiContext& ctx, UiRect rect, double now, const PresentViewOptions& o);

// How frame images reach the GPU and the largest texture side (0: ask the GPU); tests put a recording
// upload and a side here.
struct PresentImageSink {
    PresentImageUpload upload;
    std::uint32_t texture_side = 0;
};
PresentImageSink& present_image_sink(UiContext& ctx);

}  // namespace zelto::shell
