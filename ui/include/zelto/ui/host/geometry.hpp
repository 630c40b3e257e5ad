#pragma once
// The interface's points and rectangles, in points of the window being drawn. Apart from the host context so
// that records holding a rectangle don't compile the context.

namespace zelto {

struct UiVec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const UiVec2&, const UiVec2&) = default;
};

struct UiRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace zelto
