#pragma once
// Where a presented prototype sits in its area: the size options and their labels, the zoom, the
// device and its screen, the scroll range of the view as a whole and where each overlay is drawn.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/prototype.hpp"
#include "zelto/ui/player/input.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto::shell {

// Size options as the player keeps them in `scale_mode`.
inline constexpr std::uint8_t kPresentFit = 0, kPresentFitWidth = 1, kPresentFill = 2, kPresentActual = 3;

// "fit", "fitWidth", "fill" or "actual"; anything else counts as fit.
const char* present_scale_word(std::uint8_t scale);
// Exactly one of the four words (case-sensitive); none otherwise.
std::optional<std::uint8_t> present_scale_parse(std::string_view word);
// The English label of the option, with or without a device.
std::string_view present_scale_label_en(std::uint8_t scale, bool device);
// The options the menu and Z offer: without a device all four, with one no fit width.
std::vector<std::uint8_t> present_scale_cycle(bool device);
// The option after `current` in the cycle, the first after the last; fit when `current` is not in it.
std::uint8_t present_next_scale(std::uint8_t current, bool device);
// Sets the option; the view is centred again and running scroll motion ends.
void present_set_scale(PresentState& s, std::uint8_t scale);

struct PresentDeviceColor {
    std::string name;
    std::uint8_t r = 0, g = 0, b = 0;
};

struct PresentLayout {
    Document display;
    std::vector<OverlayPlacement> overlays, closing;
    std::optional<DevicePreset> device;  // none: the page has no device
    double zoom = 1;
    double frame_page_x = 0, frame_page_y = 0;
    float frame_screen_x = 0, frame_screen_y = 0;
    PresentRect screen;  // the device screen (the prototype's viewport) on screen
    PresentRect clip;    // the screen with a device, else the whole area
    std::optional<PresentDeviceColor> device_color;  // set exactly when a device frame is drawn
    bool landscape = false;
};

// Lays the player out in `area`; with a device the area becomes the device screen. Changes the player's
// responsive size (resizing its frame), zoom, window scroll range and, by clamping, its window scroll.
std::optional<PresentLayout> present_layout(PresentState& s, PresentRect& area, float margin, bool pane);

// The view transform of the current frame and of an overlay placement.
PresentViewTransform present_frame_transform(const PresentLayout& l);
PresentViewTransform present_overlay_transform(const OverlayPlacement& o);

}  // namespace zelto::shell
