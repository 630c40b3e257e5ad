/*
 * Keeps decoded pictures, their bordered copies and their colour profile names in process-wide
 * caches. Pictures are keyed by image name, filter settings and profile, so each combination is
 * decoded and adjusted separately, while profile names depend on the image name alone. Lookups
 * come first, and source bytes or pixels are read only on a miss. Results are shared as constant
 * pixmaps, so callers can hold them without copying.
 */
#include "zelto/render/image_cache.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "zelto/base/cache.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/render/image_adjust.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto {

namespace {

// Pictures are few and large: up to 257 of each kind, emptied whole when full, within a byte budget.
constexpr CacheLimits kPictureLimits{.bytes = std::size_t(512) << 20, .entries = 257, .keep_when_full = 0};

struct TextHash {
    std::uint64_t operator()(const std::string& k) const { return std::hash<std::string>{}(k); }
};

using PixCache = Cache<ImageCacheKey, std::shared_ptr<const Pixmap>, ImageCacheKeyHash>;
using NameCache = Cache<std::string, std::optional<std::string>, TextHash>;

// Decoded and padded pictures use the same key type and the same key values, so they must live in
// separate caches. Each has its own full budget.
PixCache& decoded_cache() {
    static PixCache c(kPictureLimits);
    return c;
}
PixCache& padded_cache() {
    static PixCache c(kPictureLimits);
    return c;
}
NameCache& name_cache() {
    static NameCache c({.bytes = std::size_t(1) << 20, .entries = 257, .keep_when_full = 0});
    return c;
}

std::size_t pixmap_bytes(const ImageCacheKey& k, const Pixmap& p) {
    return sizeof(ImageCacheKey) + k.image.size() + p.data.size() + 64;
}

// Whole numbers make keys compare exactly: 0.1234 and 0.1231 both become 123 and share one entry.
// NaN maps to 0, matching the neutral value the filters give it.
std::int32_t thousandths(float v) {
    if (std::isnan(v)) return 0;
    return saturating_cast<std::int32_t>(std::round(double(v) * 1000.0));
}

}  // namespace

std::size_t ImageCacheKeyHash::operator()(const ImageCacheKey& key) const noexcept {
    std::size_t h = std::hash<std::string>{}(key.image);
    // Each step multiplies before mixing in the next value, so the same amount set on a different
    // filter generally hashes differently.
    for (std::int32_t f : key.filters) h = h * 1000003u ^ std::hash<std::int32_t>{}(f);
    return h * 31u + std::size_t(key.profile);
}

ImageCacheKey render_image_cache_key(std::string_view image, const ImageFilters& f, ColorProfile profile) {
    return ImageCacheKey{std::string(image),
                         {thousandths(f.exposure), thousandths(f.contrast), thousandths(f.saturation),
                          thousandths(f.temperature), thousandths(f.tint), thousandths(f.highlights),
                          thousandths(f.shadows)},
                         profile};
}

// A picture without a profile name is remembered too, so an empty result can be a hit. Missing
// bytes are not remembered, so the name can be read once they arrive.
std::optional<std::string> render_image_profile_name(std::string_view key,
                                                     std::optional<std::span<const std::uint8_t>> bytes) {
    std::string k(key);
    if (auto hit = name_cache().find(k)) return *hit;
    if (!bytes) return std::nullopt;
    auto name = render_read_image_profile_name(*bytes);
    const std::size_t size = k.size() + (name ? name->size() : 0) + 64;
    return name_cache().insert(std::move(k), std::move(name), size);
}

// Null means that there were no bytes on a miss or that decoding failed; neither is cached, so the
// next call tries again.
std::shared_ptr<const Pixmap> render_image_cached(std::string_view key,
                                                  std::optional<std::span<const std::uint8_t>> bytes,
                                                  const ImageFilters& filters, ColorProfile profile) {
    ImageCacheKey k = render_image_cache_key(key, filters, profile);
    if (auto hit = decoded_cache().find(k)) return *hit;
    if (!bytes) return nullptr;
    const ColorProfile target = profile == ColorProfile::displayP3 ? ColorProfile::displayP3 : ColorProfile::srgb;
    auto decoded = render_decode_image(*bytes, target);
    if (!decoded) return nullptr;
    // Filters run before the conversion below, so untagged pictures are adjusted in sRGB even when
    // the target is Display P3.
    if (render_image_filters_active(filters)) render_apply_image_filters(decoded->pixmap.data, filters);
    // Only pixels that came without a profile are converted here, taken as sRGB; tagged ones were
    // decoded with the target already given.
    if (profile == ColorProfile::displayP3 && decoded->untagged)
        doc_color_convert_pixels(doc_color_profile_converter(ColorProfile::srgb, ColorProfile::displayP3),
                                 decoded->pixmap.data);
    auto shared = std::make_shared<const Pixmap>(std::move(decoded->pixmap));
    // Measured before the insert, since the key is moved in that same call.
    const std::size_t size = pixmap_bytes(k, *shared);
    return decoded_cache().insert(std::move(k), std::move(shared), size);
}

// Surrounds the picture with a border one pixel wide: a 2 by 2 source becomes 4 by 4, with its
// first pixel at (1, 1). An empty source or one with too little data gives no result.
std::optional<Pixmap> render_pad_image(const Pixmap& src) {
    if (src.width == 0 || src.height == 0 || src.data.size() < std::size_t(src.width) * src.height * 4)
        return std::nullopt;
    auto out = Pixmap::create(src.width + 2, src.height + 2);
    if (!out) return std::nullopt;
    for (std::uint32_t y = 0; y < src.height; ++y)
        std::copy_n(src.pixel(0, y), src.stride(), out->pixel(1, y + 1));
    return out;
}

// The key does not cover the pixels of still, which are read only on a miss. Callers must pass the
// same picture for the same key, or they get the earlier one back.
std::shared_ptr<const Pixmap> render_image_padded_cached(std::string_view key, const ImageFilters& filters,
                                                         ColorProfile profile, const Pixmap& still) {
    ImageCacheKey k = render_image_cache_key(key, filters, profile);
    if (auto hit = padded_cache().find(k)) return *hit;
    auto padded = render_pad_image(still);
    if (!padded) return nullptr;
    auto shared = std::make_shared<const Pixmap>(std::move(*padded));
    const std::size_t size = pixmap_bytes(k, *shared);
    return padded_cache().insert(std::move(k), std::move(shared), size);
}

ImageCacheSizes render_image_cache_sizes() {
    return {decoded_cache().stats().entries, padded_cache().stats().entries, name_cache().stats().entries};
}

}  // namespace zelto
