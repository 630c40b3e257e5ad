// Keeps a drawn frame's pixels in an offscreen framebuffer, so that a later frame can be drawn
// over them and copied to the window. The GL context that made the objects must be current for the
// calls, including the destructor while anything is held.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include "zelto/ui/host/kept_frame.hpp"

namespace zelto {

UiKeptFrame::~UiKeptFrame() { release(); }

// Clearing the handles and size makes a second call harmless and forces the next bind to create
// new storage.
void UiKeptFrame::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    framebuffer_ = colour_ = 0;
    width_ = height_ = 0;
}

// True means the earlier pixels are still there. False means the storage is new and its contents
// undefined, so the caller must draw the whole frame.
bool UiKeptFrame::bind(int width, int height) {
    if (framebuffer_ && width == width_ && height == height_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    release();
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    width_ = width;
    height_ = height;
    return false;
}

// Leaves the window's framebuffer bound for both reading and drawing.
void UiKeptFrame::show() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void UiKeptFrame::unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

// Returns four bytes per pixel, bottom row first as GL reads them, or nothing when no frame is
// held.
std::vector<std::uint8_t> UiKeptFrame::read() const {
    if (!framebuffer_ || width_ <= 0 || height_ <= 0) return {};
    std::vector<std::uint8_t> pixels(std::size_t(width_) * std::size_t(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

}  // namespace zelto
