#pragma once
// GPU textures of the interface: a named RGBA8 texture holding a premultiplied image, replaced in place,
// sampled nearest or linear and clamped at its edges. Sizes are checked against the GPU's limit before
// upload, since the driver refuses a larger one without an error the program would see.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <utility>

#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/look.hpp"

struct ImDrawList;

namespace zelto {

enum class UiTextureFilter : std::uint8_t { nearest, linear };

inline constexpr std::uint32_t kUiTextureSideMax = 16384;
// The largest side a texture may have: the smaller of 16,384 and what the GPU reports (a GPU that reports
// nothing usable gets the least any OpenGL 3 GPU offers, 1024).
std::uint32_t ui_texture_limit(int gl_max_texture_size);
// The largest size of the same aspect ratio whose sides fit the limit (each at least 1); unchanged when it fits.
std::pair<std::uint32_t, std::uint32_t> ui_texture_fit(std::uint32_t width, std::uint32_t height, std::uint32_t limit);
// The limit of the current OpenGL context.
std::uint32_t ui_texture_limit_now();

class UiTexture {
public:
    // Needs a current OpenGL context. Fails, naming the texture, for an empty image or one above the limit.
    [[nodiscard]] static std::expected<UiTexture, std::string> create(std::string name, const UiColorImage& image,
                                                                      UiTextureFilter filter);
    UiTexture(UiTexture&& o) noexcept;
    UiTexture& operator=(UiTexture&& o) noexcept;
    UiTexture(const UiTexture&) = delete;
    UiTexture& operator=(const UiTexture&) = delete;
    ~UiTexture();

    // Replaces the pixels, reusing the texture when the size is unchanged.
    [[nodiscard]] std::expected<void, std::string> set(const UiColorImage& image, UiTextureFilter filter);

    const std::string& name() const { return name_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    std::uint32_t gl_name() const { return gl_; }
    void* toolkit_id() const;

private:
    UiTexture() = default;
    std::string name_;
    std::uint32_t gl_ = 0;
    std::uint32_t width_ = 0, height_ = 0;
};

// A texture with smooth filtering that previews and thumbnails hold past the frame; the error says why it failed.
[[nodiscard]] std::expected<std::shared_ptr<UiTexture>, std::string> ui_texture_shared(const std::string& name,
                                                                                       const UiColorImage& image);

// Draws a texture of premultiplied pixels with premultiplied blending: the toolkit's GL3 backend blends
// straight alpha, so a draw callback switches the blend function around the image and resets it after.
void ui_draw_texture_premultiplied(ImDrawList* draw, const UiTexture& texture, UiRect rect,
                                   UiRect uv = UiRect{0, 0, 1, 1});
// The draws added between these two blend premultiplied colours: vertex colours that carry their alpha in
// every channel fade a premultiplied texture without darkening it.
void ui_draw_premultiplied_begin(ImDrawList* draw);
void ui_draw_premultiplied_end(ImDrawList* draw);

}  // namespace zelto
