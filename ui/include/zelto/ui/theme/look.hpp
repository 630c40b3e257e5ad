#pragma once
// The toolkit's look made from the theme tokens, document colours shown on screen, rendered pixel
// buffers turned into images, and the emphasised interface font.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/style.hpp"
#include "zelto/ui/theme/tokens.hpp"

struct ImGuiStyle;

namespace zelto {

struct UiStroke {
    float width = 0;
    UiColor color;
    friend bool operator==(const UiStroke&, const UiStroke&) = default;
};

struct UiShadow {
    UiVec2 offset;
    float blur = 0;
    float spread = 0;
    UiColor color;
    friend bool operator==(const UiShadow&, const UiShadow&) = default;
};

// One interaction state of the widgets.
struct UiWidgetLook {
    UiColor bg_fill;
    UiColor weak_bg_fill;  // buttons
    UiStroke bg_stroke;    // border
    UiStroke fg_stroke;    // text
    float rounding = 0;
    friend bool operator==(const UiWidgetLook&, const UiWidgetLook&) = default;
};

struct UiLook {
    bool dark = false;
    UiColor text;
    UiWidgetLook noninteractive, inactive, hovered, active, open;
    UiColor selection_bg;
    UiStroke selection_stroke;
    UiColor hyperlink;
    UiColor faint_bg;
    UiColor text_edit_bg;
    float window_rounding = 0;
    UiColor window_fill;
    UiStroke window_stroke;
    UiShadow window_shadow;
    float menu_rounding = 0;
    UiShadow popup_shadow;
    UiColor panel_fill;
    UiStroke text_cursor;
    friend bool operator==(const UiLook&, const UiLook&) = default;
};

// The standard looks the derivation starts from.
UiLook ui_look_base(bool dark);
UiLook ui_visuals_from_tokens(const Tokens& tokens);
// Writes a look into the toolkit's style: colours (straight alpha, as it blends), roundings and borders.
void ui_look_apply(const UiLook& look, ImGuiStyle& style);

// A document colour as a screen colour: through the screen conversion when one is stored, then 8 bits per
// channel (non-finite gives 0) and premultiplied.
UiColor ui_screen_color(UiContext& ctx, Color color);
UiColor ui_screen_color_with(const std::optional<ColorConverter>& conversion, Color color);

// A premultiplied RGBA8 image of the toolkit.
struct UiColorImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, 4 bytes a pixel, rows top to bottom
};
// The buffer must hold exactly width × height × 4 bytes (an internal error otherwise). Display P3 pixels
// are converted to sRGB; a buffer passed by value is taken over without a copy.
UiColorImage ui_pixmap_to_color_image(std::vector<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                                      bool is_display_p3);
UiColorImage ui_pixmap_to_color_image(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                                      bool is_display_p3);

// The emphasised interface font: the family "semibold" at `size` points.
UiFontSpec ui_font_semibold(float size);

}  // namespace zelto
