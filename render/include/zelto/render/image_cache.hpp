#pragma once
// Process-wide caches of decoded, adjusted pictures and of their colour profile names.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

struct ImageCacheKey {
    std::string image;
    std::array<std::int32_t, 7> filters{};  // thousandths, in field order
    ColorProfile profile = ColorProfile::srgb;

    friend bool operator==(const ImageCacheKey&, const ImageCacheKey&) = default;
};

struct ImageCacheKeyHash {
    std::size_t operator()(const ImageCacheKey& key) const noexcept;
};

ImageCacheKey render_image_cache_key(std::string_view image, const ImageFilters& filters, ColorProfile profile);

// Cached answer per key; with no bytes and no cached answer, absent and nothing stored.
std::optional<std::string> render_image_profile_name(std::string_view key,
                                                     std::optional<std::span<const std::uint8_t>> bytes);

// Decoded, adjusted picture in the document profile; failures are not cached.
std::shared_ptr<const Pixmap> render_image_cached(std::string_view key,
                                                  std::optional<std::span<const std::uint8_t>> bytes,
                                                  const ImageFilters& filters, ColorProfile profile);

// A copy with a one-pixel transparent border; absent when the result would exceed the pixmap limits.
std::optional<Pixmap> render_pad_image(const Pixmap& pixmap);

std::shared_ptr<const Pixmap> render_image_padded_cached(std::string_view key, const ImageFilters& filters,
                                                         ColorProfile profile, const Pixmap& still);

// Entry counts, for tests and diagnostics.
struct ImageCacheSizes {
    std::size_t decoded = 0, padded = 0, profile_names = 0;
};
ImageCacheSizes render_image_cache_sizes();

}  // namespace zelto
