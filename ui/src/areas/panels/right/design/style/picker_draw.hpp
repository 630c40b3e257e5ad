#pragma once
// What both pages of the style picker draw with: the dark popup palette, labels, buttons, swatches.
#include <optional>
#include <string_view>

#include "zelto/document/color.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/style.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

struct PickerPalette {
    UiColor background, text, highlight, muted, accent;
};
// The stored theme's popup colours, else #1E1E1E, #FFFFFF, #0D99FF, #9A9A9A and #0D99FF.
PickerPalette picker_palette(UiContext& ctx);
// A 10-point label on its own line in the muted colour.
void style_page_label(UiContext& ctx, std::string_view text, const PickerPalette& pal);
// A 24-high button as wide as its label and 20, outlined; the label centred at 11.
UiResult style_page_button(UiContext& ctx, std::string_view label, const PickerPalette& pal);
// An icon button in the rectangle, known and hinted by its label; true when clicked.
bool style_page_icon_button(UiContext& ctx, UiRect rect, Icon icon, std::string_view label, const PickerPalette& pal);
// A paint style's topmost paint over the checkerboard, else the slot's icon.
void style_swatch(UiContext& ctx, UiRect rect, const Style& style, std::uint8_t slot, const PickerPalette& pal);
// The colour of a colour variable in its collection's default mode.
std::optional<Color> variable_color_in_default_mode(const Document& doc, const Collection& c, const Variable& v);

}  // namespace zelto::shell
