#pragma once
// A window's pixels kept between frames in a framebuffer of the OpenGL context: a frame draws only what changed
// into it and copies it whole to the window, whose own buffers hold nothing after a swap. Screenshots read it.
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
    // Copies it to the window's framebuffer (bound for drawing afterwards), for the swap.
    void show() const;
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
};

}  // namespace zelto
