#pragma once
// The shared, immutable record of one loaded font face.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "zelto/curves/bez_path.hpp"

struct hb_face_t;
struct hb_font_t;

namespace zelto {

using FontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
// Normalised variation coordinates in 2.14 fixed point; null or empty is the default instance.
using NormalizedCoords = std::shared_ptr<const std::vector<std::int16_t>>;
using SharedPath = std::shared_ptr<const BezPath>;

struct FontAxis {
    std::string tag;  // 4 printable ASCII characters
    std::string name;
    double min = 0;
    double default_value = 0;
    double max = 0;
    bool hidden = false;
    friend bool operator==(const FontAxis&, const FontAxis&) = default;
};

struct NamedInstance {
    std::string name;
    std::vector<double> coords;  // user units, one per axis
    friend bool operator==(const NamedInstance&, const NamedInstance&) = default;
};

// Key of the per-face glyph caches: glyph id and instance, compared by content.
struct GlyphCacheKey {
    std::uint32_t glyph = 0;
    NormalizedCoords coords;
    bool operator==(const GlyphCacheKey& o) const;
};
struct GlyphCacheKeyHash {
    std::size_t seed = 0;
    std::size_t operator()(const GlyphCacheKey& k) const noexcept;
};

template <class V>
struct GlyphCache {
    mutable std::mutex mutex;
    std::unordered_map<GlyphCacheKey, V, GlyphCacheKeyHash> map;
    GlyphCache();
    // A moved cache starts a fresh lock; only faces under construction are moved.
    GlyphCache(GlyphCache&& o) noexcept : map(std::move(o.map)) {}
    GlyphCache& operator=(GlyphCache&&) = delete;
};

struct FontFace {
    std::string family;
    std::string style;
    std::shared_ptr<hb_face_t> hb_face;  // the shaper's prepared tables
    // The default instance's shaping font, made once and immutable: its glyph and advance caches stay warm
    // from one run to the next and across threads. Null for a face not loaded from a file.
    std::shared_ptr<hb_font_t> hb_font;
    std::vector<std::uint32_t> features;  // GSUB feature tags, sorted, unique
    std::vector<FontAxis> axes;
    std::vector<NamedInstance> instances;
    std::unordered_map<std::uint32_t, std::uint32_t> cmap;
    FontBytes bytes;
    double units_per_em = 1;
    double ascender = 0;
    double descender = 0;  // positive distance below the baseline
    double line_gap = 0;
    double cap_height = 0;
    double x_height = 0;
    double underline_position = 0;
    double underline_thickness = 0;
    double strikeout_position = 0;
    mutable GlyphCache<SharedPath> outline_cache;
    mutable GlyphCache<double> advance_cache;
    std::uint32_t face_number = 0;
    std::uint32_t face_index = 0;
    std::uint16_t weight = 400;
    bool italic = false;

    // Glyph of a character, 0 when unmapped.
    std::uint32_t glyph_for(char32_t c) const {
        auto it = cmap.find(static_cast<std::uint32_t>(c));
        return it == cmap.end() ? 0 : it->second;
    }
    const FontAxis* axis(std::string_view tag) const {
        for (const auto& a : axes)
            if (a.tag == tag) return &a;
        return nullptr;
    }
};

using SharedFace = std::shared_ptr<const FontFace>;

// 4-byte tag packed big-endian, as the font tables store it.
constexpr std::uint32_t text_tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

}  // namespace zelto
