#pragma once
// Font and text style previews: a throw-away document with one white text layer, rendered once per
// (style, text, screen scale), uploaded as a texture and cached; drawn tinted in the colour a row wants.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/look.hpp"

struct ImDrawList;

namespace zelto {

struct TextStyle;

// A rendered preview: its size in pixels and its texture (none in tests without a GPU).
struct FontPreview {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<UiTexture> texture;
};
using FontPreviewRef = std::shared_ptr<const FontPreview>;
using FontPreviewUpload =
    std::function<std::expected<std::shared_ptr<UiTexture>, std::string>(const std::string& name, const UiColorImage&)>;

// Past this many entries the next addition clears the cache first.
inline constexpr std::size_t kFontPreviewCacheMax = 2000;

struct FontPreviewCache {
    std::mutex lock;
    std::unordered_map<std::uint64_t, FontPreviewRef> entries;  // null: no preview can be made for the key
    // Previews of a cleared cache, kept until the frame that may still draw them has been drawn.
    std::vector<FontPreviewRef> retired;
    int retired_frame = -1;
    std::uint64_t rendered = 0;  // previews rendered since the cache was made
    FontPreviewUpload upload;    // the GPU upload; tests without a GPU replace it
};
// The context's cache, in its memory under "font_previews", made empty on first use.
FontPreviewCache& ui_font_preview_cache(UiContext& ctx);

// The cache key: family, style name, size bits, text, the screen scale, line height and letter
// spacing as shown, decoration, case and the variation axes in tag order. Texts end in a byte UTF-8
// never uses, so neighbours cannot run into each other.
std::uint64_t ui_text_style_preview_key(const TextStyle& style, std::string_view text, float pixels_per_point);

// The preview's pixels: straight-alpha RGBA of the text in white, laid out no larger than 400 × 60
// points and rendered at clamp(pixels per point, 1, 3); none when it cannot be made.
std::optional<UiColorImage> ui_text_style_preview_image(const TextStyle& style, std::string_view text,
                                                        float pixels_per_point);

// The cached preview, or one rendered now while `budget` has a unit left (it takes one); none when the
// preview cannot be made, or when the budget is spent (a repaint is asked and the next call tries again).
FontPreviewRef ui_text_style_preview(UiContext& ctx, const TextStyle& style, std::string_view text,
                                     std::uint32_t& budget);
// A family's name in its own Regular (or first) face at `size`; none when the family has no styles,
// its face is a fallback of another family, or the face lacks a character of the name.
FontPreviewRef ui_font_family_preview(UiContext& ctx, std::string_view family, double size, std::uint32_t& budget);

// Where a preview of `width` × `height` pixels is drawn: left edge at x, centred on y, no larger than
// the maxima (a maximum that is not a number sets no limit), cut at the right and to its middle band.
struct FontPreviewPlacement {
    UiRect rect;
    UiRect uv;
};
FontPreviewPlacement ui_text_preview_placement(std::uint32_t width, std::uint32_t height, float pixels_per_point,
                                               float x, float y, float max_width, float max_height);
// Draws the preview tinted with `tint`; the width drawn.
float ui_paint_text_preview(ImDrawList* painter, const FontPreview& preview, float x, float y, float max_width,
                            float max_height, UiColor tint);

// Whether a preview was skipped for lack of budget since the last call (the frame asks a repaint).
bool ui_font_preview_repaint_take(UiContext& ctx);

}  // namespace zelto
