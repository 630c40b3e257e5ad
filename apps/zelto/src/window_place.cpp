/*
 * Turns a stored frame corner into the matching client-area corner by adding the left and top
 * borders, and asks for a move only when the client isn't exactly there.
 */
#include "window_place.hpp"

namespace zelto {

UiVec2 window_client_for_outer(UiVec2 outer, const WindowBorders& borders) {
    return UiVec2{outer.x + static_cast<float>(borders.left), outer.y + static_cast<float>(borders.top)};
}

std::optional<UiVec2> window_place_fix(UiVec2 wanted, UiVec2 client, const WindowBorders& borders) {
    const UiVec2 to = window_client_for_outer(wanted, borders);
    if (to == client) return std::nullopt;
    return to;
}

}  // namespace zelto
