#pragma once
// Our blend modes as Cairo operators (plus-darker has none and is drawn by our own code).
#include <cairo.h>

#include "zelto/document/color.hpp"

namespace zelto {

inline cairo_operator_t render_blend_operator(BlendMode m) {
    switch (m) {
        case BlendMode::passThrough:
        case BlendMode::normal: return CAIRO_OPERATOR_OVER;
        case BlendMode::darken: return CAIRO_OPERATOR_DARKEN;
        case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::plusDarker: return CAIRO_OPERATOR_OVER;
        case BlendMode::colorBurn: return CAIRO_OPERATOR_COLOR_BURN;
        case BlendMode::lighten: return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::screen: return CAIRO_OPERATOR_SCREEN;
        case BlendMode::plusLighter: return CAIRO_OPERATOR_ADD;
        case BlendMode::colorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
        case BlendMode::overlay: return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::softLight: return CAIRO_OPERATOR_SOFT_LIGHT;
        case BlendMode::hardLight: return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::difference: return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::exclusion: return CAIRO_OPERATOR_EXCLUSION;
        // Weighted by luminance: callers swap to Cairo's channel order first (render_blend_needs_bgr).
        case BlendMode::hue: return CAIRO_OPERATOR_HSL_HUE;
        case BlendMode::saturation: return CAIRO_OPERATOR_HSL_SATURATION;
        case BlendMode::color: return CAIRO_OPERATOR_HSL_COLOR;
        case BlendMode::luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    }
    return CAIRO_OPERATOR_OVER;
}

// Hue, saturation, colour and luminosity weigh red and blue differently, so with our channel order
// handed to Cairo as is they would come out wrong; these are composited on swapped copies.
inline bool render_blend_needs_bgr(BlendMode m) {
    return m == BlendMode::hue || m == BlendMode::saturation || m == BlendMode::color || m == BlendMode::luminosity;
}

}  // namespace zelto
