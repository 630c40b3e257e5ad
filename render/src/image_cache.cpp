#include "zelto/render/image_cache.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "zelto/base/saturate.hpp"
#include "zelto/doc/color_profile.hpp"
#include "zelto/render/image_adjust.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto {

namespace {

constexpr std::size_t kMaxEntries = 256;

template <class K, class V, class H = std::hash<K>>
struct LockedCache {
    std::mutex mutex;
    std::unordered_map<K, V, H> map;

    std::optional<V> find(const K& key) {
        std::lock_guard lock(mutex);
        auto it = map.find(key);
        if (it == map.end()) return std::nullopt;
        return it->second;
    }
    void insert(K key, V value) {
        std::lock_guard lock(mutex);
        if (map.size() > kMaxEntries) map.clear();
        map.insert_or_assign(std::move(key), std::move(value));
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return map.size();
    }
};

using PixCache = LockedCache<ImageCacheKey, std::shared_ptr<const Pixmap>, ImageCacheKeyHash>;

PixCache& decoded_cache() {
    static PixCache c;
    return c;
}
PixCache& padded_cache() {
    static PixCache c;
    return c;
}
LockedCache<std::string, std::optional<std::string>>& name_cache() {
    static LockedCache<std::string, std::optional<std::string>> c;
    return c;
}

std::int32_t thousandths(float v) {
    if (std::isnan(v)) return 0;
    return saturating_cast<std::int32_t>(std::round(double(v) * 1000.0));
}

}  // namespace

std::size_t ImageCacheKeyHash::operator()(const ImageCacheKey& key) const noexcept {
    std::size_t h = std::hash<std::string>{}(key.image);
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

std::optional<std::string> render_image_profile_name(std::string_view key,
                                                     std::optional<std::span<const std::uint8_t>> bytes) {
    std::string k(key);
    if (auto hit = name_cache().find(k)) return *hit;
    if (!bytes) return std::nullopt;
    auto name = render_read_image_profile_name(*bytes);
    name_cache().insert(std::move(k), name);
    return name;
}

std::shared_ptr<const Pixmap> render_image_cached(std::string_view key,
                                                  std::optional<std::span<const std::uint8_t>> bytes,
                                                  const ImageFilters& filters, ColorProfile profile) {
    ImageCacheKey k = render_image_cache_key(key, filters, profile);
    if (auto hit = decoded_cache().find(k)) return *hit;
    if (!bytes) return nullptr;
    const ColorProfile target = profile == ColorProfile::displayP3 ? ColorProfile::displayP3 : ColorProfile::srgb;
    auto decoded = render_decode_image(*bytes, target);
    if (!decoded) return nullptr;
    if (render_image_filters_active(filters)) render_apply_image_filters(decoded->pixmap.data, filters);
    if (profile == ColorProfile::displayP3 && decoded->untagged)
        doc_color_convert_pixels(doc_color_profile_converter(ColorProfile::srgb, ColorProfile::displayP3),
                                 decoded->pixmap.data);
    auto shared = std::make_shared<const Pixmap>(std::move(decoded->pixmap));
    decoded_cache().insert(std::move(k), shared);
    return shared;
}

std::optional<Pixmap> render_pad_image(const Pixmap& src) {
    if (src.width == 0 || src.height == 0 || src.data.size() < std::size_t(src.width) * src.height * 4)
        return std::nullopt;
    auto out = Pixmap::create(src.width + 2, src.height + 2);
    if (!out) return std::nullopt;
    for (std::uint32_t y = 0; y < src.height; ++y)
        std::copy_n(src.pixel(0, y), src.stride(), out->pixel(1, y + 1));
    return out;
}

std::shared_ptr<const Pixmap> render_image_padded_cached(std::string_view key, const ImageFilters& filters,
                                                         ColorProfile profile, const Pixmap& still) {
    ImageCacheKey k = render_image_cache_key(key, filters, profile);
    if (auto hit = padded_cache().find(k)) return *hit;
    auto padded = render_pad_image(still);
    if (!padded) return nullptr;
    auto shared = std::make_shared<const Pixmap>(std::move(*padded));
    padded_cache().insert(std::move(k), shared);
    return shared;
}

ImageCacheSizes render_image_cache_sizes() {
    return {decoded_cache().size(), padded_cache().size(), name_cache().size()};
}

}  // namespace zelto
