#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "zelto/ui/host/kept_frame.hpp"

namespace zelto {

namespace kept_frame_window {

// What the window holds of what was copied to it, found once for the process (all windows share one platform).
enum class Keeps { nothing, everything, copied_boxes };

// The window system's copy of a box of a window's back buffer to what it shows, where it offers one.
using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
CopySubBuffer copy_sub_buffer = nullptr;

Keeps probe() {
    // The offscreen driver draws into a single buffer nothing shows: it keeps everything.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "offscreen") == 0)
        return Keeps::everything;
    // An X window drawn through GLX may take boxes of the back buffer without a swap.
    using CurrentDisplay = void* (*)();
    using Extensions = const char* (*)(void*, int);
    using ProcAddress = void* (*)(const unsigned char*);
    const auto current = reinterpret_cast<CurrentDisplay>(dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay"));
    const auto extensions = reinterpret_cast<Extensions>(dlsym(RTLD_DEFAULT, "glXQueryExtensionsString"));
    const auto address = reinterpret_cast<ProcAddress>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
    void* display = current ? current() : nullptr;
    if (!display || !extensions || !address) return Keeps::nothing;
    const char* names = extensions(display, 0);
    if (!names || !std::strstr(names, "GLX_MESA_copy_sub_buffer")) return Keeps::nothing;
    copy_sub_buffer = reinterpret_cast<CopySubBuffer>(address(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
    return copy_sub_buffer ? Keeps::copied_boxes : Keeps::nothing;
}

void* current_display() {
    static const auto current = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay"));
    return current ? current() : nullptr;
}
unsigned long current_drawable() {
    static const auto current = reinterpret_cast<unsigned long (*)()>(dlsym(RTLD_DEFAULT, "glXGetCurrentDrawable"));
    return current ? current() : 0;
}

}  // namespace kept_frame_window

UiKeptFrame::~UiKeptFrame() { release(); }

void UiKeptFrame::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    framebuffer_ = colour_ = 0;
    width_ = height_ = 0;
}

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

bool UiKeptFrame::show(int x0, int y0, int x1, int y1) const {
    using kept_frame_window::Keeps;
    static const Keeps keeps = kept_frame_window::probe();
    x0 = std::clamp(x0, 0, width_), x1 = std::clamp(x1, x0, width_);
    y0 = std::clamp(y0, 0, height_), y1 = std::clamp(y1, y0, height_);
    // Boxes go without a swap; a whole frame, and the first at a size, by a swap that gives the window its size.
    const bool whole = x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_;
    const bool swap = keeps != Keeps::copied_boxes || whole || swapped_width_ != width_ || swapped_height_ != height_;
    // A swapped buffer holds only what was copied into it, unless the window keeps everything.
    if (swap && keeps != Keeps::everything) x0 = y0 = 0, x1 = width_, y1 = height_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (swap) {
        swapped_width_ = width_;
        swapped_height_ = height_;
        return true;
    }
    kept_frame_window::copy_sub_buffer(kept_frame_window::current_display(), kept_frame_window::current_drawable(), x0, y0,
                                       x1 - x0, y1 - y0);
    return false;
}

void UiKeptFrame::unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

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
