// Uploads RGBA images to OpenGL textures and draws them with premultiplied blending. Each
// UiTexture owns one GL name: create and set check the image and upload it, a move hands the name
// over, and the destructor deletes it. Uploads and deletions are followed by ui_texture_changed,
// because the same name may then stand for other pixels. These steps call GL at once and need a
// current GL context, while the drawing functions only queue entries in a draw list, so the blend
// mode changes when that list is rendered.
#define GL_GLEXT_PROTOTYPES 1
#include "zelto/ui/host/texture.hpp"

#include "zelto/ui/host/frame_memory.hpp"

#include <SDL_opengl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace zelto {
namespace {

constexpr std::uint32_t kGl3LeastLimit = 1024;

GLint gl_filter(UiTextureFilter f) { return f == UiTextureFilter::nearest ? GL_NEAREST : GL_LINEAR; }

// The source colour is added whole because it already carries its alpha. White at half alpha is
// stored as 0.5, and over white gives 0.5 + 1 × 0.5 = 1; multiplying by alpha again would give
// 0.75.
void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) {
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

std::expected<void, std::string> check(const std::string& name, const UiColorImage& image) {
    if (image.width == 0 || image.height == 0)
        return std::unexpected(fmt::format("texture \"{}\" has no pixels ({} × {})", name, image.width, image.height));
    // Widening the width first keeps the product from wrapping in 32 bits. A 2 × 3 image must hold
    // exactly 24 bytes.
    if (image.rgba.size() != std::size_t{image.width} * image.height * 4)
        return std::unexpected(fmt::format("texture \"{}\": {} bytes for {} × {} pixels", name, image.rgba.size(),
                                           image.width, image.height));
    const std::uint32_t limit = ui_texture_limit_now();
    if (image.width > limit || image.height > limit)
        return std::unexpected(fmt::format("texture \"{}\" of {} × {} pixels is larger than the limit of {} pixels a side",
                                           name, image.width, image.height, limit));
    return {};
}

}  // namespace

// The comparison is made while the number is still signed, so 0 or a negative answer gives 1024
// and never turns into a huge unsigned limit.
std::uint32_t ui_texture_limit(int gl_max) {
    if (gl_max < static_cast<int>(kGl3LeastLimit)) return kGl3LeastLimit;
    return std::min(kUiTextureSideMax, static_cast<std::uint32_t>(gl_max));
}

// Scales both sides by one factor so that the longer meets the limit: 4096 × 1024 at a limit of
// 1024 becomes 1024 × 256. The limit must be at least 1.
std::pair<std::uint32_t, std::uint32_t> ui_texture_fit(std::uint32_t w, std::uint32_t h, std::uint32_t limit) {
    if (w <= limit && h <= limit) return {w, h};
    const double s = static_cast<double>(limit) / static_cast<double>(std::max(w, h));
    auto side = [&](std::uint32_t v) {
        // A very thin image would round down to nothing: 4096 × 2 at a limit of 1024 gives 0.5,
        // floored to 0 and raised to 1.
        return std::clamp(static_cast<std::uint32_t>(std::floor(static_cast<double>(v) * s)), 1u, limit);
    };
    return {side(w), side(h)};
}

std::uint32_t ui_texture_limit_now() {
    // A failed query leaves v at 0, which ui_texture_limit turns into its least limit.
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return ui_texture_limit(v);
}

std::expected<UiTexture, std::string> UiTexture::create(std::string name, const UiColorImage& image,
                                                        UiTextureFilter filter) {
    UiTexture t;
    t.name_ = std::move(name);
    if (auto r = t.set(image, filter); !r) return std::unexpected(r.error());
    return t;
}

std::expected<std::shared_ptr<UiTexture>, std::string> ui_texture_shared(const std::string& name,
                                                                       const UiColorImage& image) {
    auto t = UiTexture::create(name, image, UiTextureFilter::linear);
    if (!t) return std::unexpected(t.error());
    return std::make_shared<UiTexture>(std::move(*t));
}

// The source is left with name 0, so its destructor deletes nothing and the texture keeps a single
// owner.
UiTexture::UiTexture(UiTexture&& o) noexcept
    : name_(std::move(o.name_)), gl_(std::exchange(o.gl_, 0)), width_(o.width_), height_(o.height_) {}

UiTexture& UiTexture::operator=(UiTexture&& o) noexcept {
    // Without this check a self-move would delete the texture it is meant to keep.
    if (this != &o) {
        if (gl_) {
            glDeleteTextures(1, &gl_);
            ui_texture_changed();
        }
        name_ = std::move(o.name_);
        gl_ = std::exchange(o.gl_, 0);
        width_ = o.width_;
        height_ = o.height_;
    }
    return *this;
}

UiTexture::~UiTexture() {
    if (!gl_) return;
    glDeleteTextures(1, &gl_);
    ui_texture_changed();  // the name may come back for other pixels
}

std::expected<void, std::string> UiTexture::set(const UiColorImage& image, UiTextureFilter filter) {
    // Checked before any GL call, so a refused image leaves the present texture and its pixels
    // untouched.
    if (auto r = check(name_, image); !r) return r;
    GLint previous = 0;
    // The caller's 2D binding is saved here and put back after the upload.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    if (!gl_) glGenTextures(1, &gl_);
    glBindTexture(GL_TEXTURE_2D, gl_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_filter(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows of four-byte pixels always meet an alignment of 4. Row length 0 means rows follow each
    // other directly, whatever an earlier upload had set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const auto w = static_cast<GLsizei>(image.width), h = static_cast<GLsizei>(image.height);
    if (image.width == width_ && image.height == height_)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    width_ = image.width;
    height_ = image.height;
    ui_texture_changed();
    return {};
}

void* UiTexture::toolkit_id() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(gl_)); }

// The callback is private to this file, so other code can recognise it only by asking here.
bool ui_texture_callback_known(const ImDrawCmd& cmd) { return cmd.UserCallback == premultiplied_blend; }

void ui_draw_premultiplied_begin(ImDrawList* draw) { draw->AddCallback(premultiplied_blend, nullptr); }

void ui_draw_premultiplied_end(ImDrawList* draw) { draw->AddCallback(ImDrawCallback_ResetRenderState, nullptr); }

void ui_draw_texture_premultiplied(ImDrawList* draw, const UiTexture& texture, UiRect rect, UiRect uv) {
    draw->AddCallback(premultiplied_blend, nullptr);
    draw->AddImage(texture.toolkit_id(), ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), ImVec2(uv.x0, uv.y0),
                   ImVec2(uv.x1, uv.y1));
    // Asks the renderer to set up its usual state again; without it, later draws in the list would
    // keep the premultiplied blend.
    draw->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

}  // namespace zelto
