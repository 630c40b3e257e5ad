/*
 * Looks up a glyph's outline or horizontal advance in font units and remembers the answer in a
 * cache held by the face itself. Both lookups build a key from the glyph id and canonical
 * coordinates, search under the cache's mutex, and on a miss ask HarfBuzz with the mutex released
 * before storing the result. Failed lookups are stored too, as an empty path or a half-em advance.
 * Cached paths are shared and const, so a caller who wants to change one copies it first.
 */
#include "zelto/text/glyph_cache.hpp"

#include <algorithm>
#include <atomic>
#include <span>
#include <cmath>
#include <random>

#include <hb.h>

namespace zelto {
namespace {

std::span<const std::int16_t> coords_of(const NormalizedCoords& c) {
    if (!c) return {};
    return {c->data(), c->size()};
}

// Gives each cache its own hash seed. The counter starts at a random value and moves by an odd
// constant, wrapping on overflow, so a run does not repeat seeds in practice.
std::size_t next_seed() {
    static std::atomic<std::size_t> counter{std::random_device{}()};
    return counter.fetch_add(0x9E3779B97F4A7C15ull);
}

// A font for one lookup at the given instance, in font units.
hb_font_t* make_font(const FontFace& face, const NormalizedCoords& coords) {
    hb_font_t* font = hb_font_create(face.hb_face.get());
    auto c = coords_of(coords);
    bool all_zero = std::all_of(c.begin(), c.end(), [](std::int16_t v) { return v == 0; });
    if (!all_zero) {
        std::vector<int> norm(c.begin(), c.end());
        hb_font_set_var_coords_normalized(font, norm.data(), static_cast<unsigned>(norm.size()));
    }
    return font;
}

// The pen the outline is drawn into: font y up becomes path y down.
struct OutlinePen {
    BezPath path;
};

// Built once on first use, under C++'s thread-safe static initialization, and kept for the life of
// the process. Being immutable, it can be shared between threads.
hb_draw_funcs_t* text_outline_pen() {
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(
            f,
            [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
                static_cast<OutlinePen*>(d)->path.move_to({x, -double(y)});
            },
            nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(
            f,
            [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
                static_cast<OutlinePen*>(d)->path.line_to({x, -double(y)});
            },
            nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(
            f,
            [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
                static_cast<OutlinePen*>(d)->path.quad_to({cx, -double(cy)}, {x, -double(y)});
            },
            nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(
            f,
            [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
               float y, void*) {
                static_cast<OutlinePen*>(d)->path.cubic_to({c1x, -double(c1y)}, {c2x, -double(c2y)}, {x, -double(y)});
            },
            nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(
            f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { static_cast<OutlinePen*>(d)->path.close_path(); },
            nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

template <class V>
void insert_bounded(GlyphCache<V>& cache, GlyphCacheKey key, V value, std::size_t limit) {
    std::lock_guard lock(cache.mutex);
    // Size is tested before the insert, so the map can hold limit + 1 entries; the next insert
    // then drops them all and starts again with one.
    if (cache.map.size() > limit) cache.map.clear();
    // Two threads can miss on the same key and both compute it; the later value replaces the
    // earlier.
    cache.map.insert_or_assign(std::move(key), std::move(value));
}

// All-zero coordinates are the default instance: one key for both.
NormalizedCoords canonical(const NormalizedCoords& c) {
    auto s = coords_of(c);
    if (std::all_of(s.begin(), s.end(), [](std::int16_t v) { return v == 0; })) return nullptr;
    return c;
}

}  // namespace

// Compares coordinates by content, so separate arrays with equal values match, and null matches an
// empty array. An all-zero array does not match null here, which is why the lookups pass
// coordinates through canonical first.
bool GlyphCacheKey::operator==(const GlyphCacheKey& o) const {
    if (glyph != o.glyph) return false;
    auto a = coords_of(coords), b = coords_of(o.coords);
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::size_t GlyphCacheKeyHash::operator()(const GlyphCacheKey& k) const noexcept {
    std::size_t h = seed ^ (std::size_t(k.glyph) * 0x9E3779B97F4A7C15ull);
    // The unsigned cast keeps a negative coordinate from spreading its sign bits over the upper
    // part of the hash.
    for (std::int16_t v : coords_of(k.coords)) h = (h ^ std::uint16_t(v)) * 0x100000001B3ull;
    return h ^ (h >> 29);
}

template <class V>
GlyphCache<V>::GlyphCache() : map(0, GlyphCacheKeyHash{next_seed()}) {}
template struct GlyphCache<SharedPath>;
template struct GlyphCache<double>;

SharedPath text_face_glyph_outline(const FontFace& face, std::uint32_t glyph, const NormalizedCoords& coords) {
    GlyphCacheKey key{glyph, canonical(coords)};
    {
        std::lock_guard lock(face.outline_cache.mutex);
        if (auto it = face.outline_cache.map.find(key); it != face.outline_cache.map.end()) return it->second;
    }
    OutlinePen pen;
    if (face.hb_face && glyph < hb_face_get_glyph_count(face.hb_face.get())) {
        hb_font_t* font = make_font(face, key.coords);
        hb_font_get_glyph_shape(font, glyph, text_outline_pen(), &pen);
        hb_font_destroy(font);
    }
    auto path = std::make_shared<const BezPath>(std::move(pen.path));
    insert_bounded<SharedPath>(face.outline_cache, std::move(key), path, kOutlineCacheLimit);
    return path;
}

double text_face_glyph_advance(const FontFace& face, std::uint32_t glyph, const NormalizedCoords& coords) {
    GlyphCacheKey key{glyph, canonical(coords)};
    {
        std::lock_guard lock(face.advance_cache.mutex);
        if (auto it = face.advance_cache.map.find(key); it != face.advance_cache.map.end()) return it->second;
    }
    // Stays in force when there is no HarfBuzz face or the id is out of range: 500 for a face of
    // 1000 units per em.
    double adv = 0.5 * face.units_per_em;
    if (face.hb_face && glyph < hb_face_get_glyph_count(face.hb_face.get())) {
        hb_font_t* font = make_font(face, key.coords);
        double v = static_cast<double>(hb_font_get_glyph_h_advance(font, glyph));
        hb_font_destroy(font);
        if (std::isfinite(v)) adv = v;
    }
    insert_bounded<double>(face.advance_cache, std::move(key), adv, kAdvanceCacheLimit);
    return adv;
}

}  // namespace zelto
