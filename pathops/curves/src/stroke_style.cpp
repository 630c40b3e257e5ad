/*
 * Reduces a cap style to one of three plain line caps, with butt for styles not listed.
 */
#include "zelto/curves/stroke_style.hpp"

namespace zelto {

LineCap cap_style_line_cap(CapStyle cap) {
    switch (cap) {
        case CapStyle::Round:
        case CapStyle::CircleFilled: return LineCap::Round;
        case CapStyle::Square:
        case CapStyle::DiamondFilled: return LineCap::Square;
        default: return LineCap::Butt;
    }
}

}  // namespace zelto
