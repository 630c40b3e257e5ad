#pragma once
// The program's style (spacing, text styles, timings) and the interface fonts built into the toolkit's atlas.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "zelto/ui/host/geometry.hpp"

struct ImFont;
struct ImFontAtlas;

namespace zelto {

// The text styles of the program's style: size and family, five styles only.
enum class UiTextStyle : std::uint8_t { small, body, button, heading, monospace };
struct UiFontSpec {
    float size = 11;
    std::string family;  // "proportional", "monospace" or a named family such as "semibold"
    friend bool operator==(const UiFontSpec&, const UiFontSpec&) = default;
};
struct UiStyle {
    UiVec2 item_spacing{8, 3};
    UiVec2 button_padding{4, 1};
    UiVec2 interact_size{40, 18};
    float window_margin = 6;
    float menu_margin = 6;
    std::map<UiTextStyle, UiFontSpec> text_styles;
    float tooltip_delay = 0.5f;
    float animation_time = 1.0f / 12.0f;
    float scroll_min_duration = 0.1f;
    float scroll_max_duration = 0.3f;
    float scroll_speed = 1000;  // points per second; infinite: no animation
};

// The interface fonts built last into the toolkit's atlas (null before), and what that atlas reads from
// while it lives: the script faces' bytes and glyph ranges.
struct UiFallbackBake;
struct UiFonts {
    ImFontAtlas* atlas = nullptr;
    ImFont* proportional = nullptr;
    ImFont* semibold = nullptr;
    std::shared_ptr<UiFallbackBake> bake;
};

}  // namespace zelto
