#pragma once
// A window's pixels kept between frames in a framebuffer of the OpenGL context: a frame draws only what changed
// into it and copies that to the window. Where the window keeps nothing after a swap, the copy is whole.
// Screenshots read it.
#include <cstdint>
#include <vector>

namespace zelto {

class UiKeptFrame {
public:
    UiKeptFrame() = default;
    UiKeptFrame(const UiKeptFrame&) = delete;
    UiKeptFrame& operator=(const UiKeptFrame&) = delete;
    // Frees the framebuffer: the context it was made in must be current.
    ~UiKeptFrame();

    // Makes it the framebuffer drawn into, `width` × `height` pixels. False when it was made anew (first use,
    // another size): its pixels are undefined until a frame draws it whole.
    bool bind(int width, int height);
    // Copies the box of its pixels from (x0, y0) to (x1, y1), counted from the bottom left as OpenGL does, to the
    // window (its framebuffer bound for drawing afterwards); all of them where the window keeps nothing. True:
    // the window shows them after a swap; false: it shows them already.
    bool show(int x0, int y0, int x1, int y1) const;
    // Binds the window's framebuffer again, nothing copied.
    static void unbind();
    // Its pixels as RGBA rows, the bottom row first (as OpenGL reads them); empty when it was never made.
    std::vector<std::uint8_t> read() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    unsigned framebuffer_ = 0, colour_ = 0;
    int width_ = 0, height_ = 0;
    mutable int swapped_width_ = 0, swapped_height_ = 0;  // the size last shown whole
};

}  // namespace zelto
