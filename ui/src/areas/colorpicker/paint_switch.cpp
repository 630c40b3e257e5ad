// Paint kind conversions and the gradient buttons. A conversion replaces only the kind: opacity,
// visibility and blend mode come through every switch.
#include "colorpicker/paint_switch.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "zelto/base/siphash.hpp"

namespace zelto {
namespace {

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

constexpr float kImagePatternBase = 0.7019608f;  // #B3B3B3

}  // namespace

// Gradients take 1 plus the numeric value of their kind, and cp_switch_kind undoes that with
// segment - 1. The order of GradientKind therefore has to stay that of the control's gradient
// segments.
unsigned cp_paint_segment(const Paint& p) {
    if (std::holds_alternative<SolidPaint>(p.kind)) return 0;
    if (const auto* g = std::get_if<Gradient>(&p.kind)) return 1u + static_cast<unsigned>(g->kind);
    return std::holds_alternative<ImagePaint>(p.kind) ? kPaintSegmentImage : kPaintSegmentPattern;
}

// A gradient gives its colour at position 0, while image and pattern paints give the grey above.
// Alpha is forced to 1 because the paint keeps its own opacity across a switch.
Color cp_base_color(const Paint& p) {
    Color c{kImagePatternBase, kImagePatternBase, kImagePatternBase, 1};
    if (const auto* solid = std::get_if<SolidPaint>(&p.kind))
        c = solid->color;
    else if (const auto* g = std::get_if<Gradient>(&p.kind))
        c = doc_gradient_color_at(*g, 0);
    return {finite_or_zero(c.r), finite_or_zero(c.g), finite_or_zero(c.b), 1};
}

// In both sets `to` and `width` lie equally far from `from` and at right angles. Linear runs from
// the top centre down the full height; the others start in the middle and reach half as far.
GradientHandles cp_gradient_handles(GradientKind kind) {
    if (kind == GradientKind::linear) return {{0.5, 0.0}, {0.5, 1.0}, {-0.5, 0.0}};
    return {{0.5, 0.5}, {0.5, 1.0}, {1.0, 0.5}};
}

std::vector<ColorStop> cp_default_stops(const Color& base) {
    return {ColorStop{0, Color{base.r, base.g, base.b, 1}}, ColorStop{1, Color{base.r, base.g, base.b, 0}}};
}

Paint cp_switch_kind(const Paint& p, unsigned segment) {
    if (segment == 0) {
        Paint out = p;
        out.kind = SolidPaint{cp_base_color(p)};
        return out;
    }
    // Image and pattern need a key or a source node, which this call does not have; cp_with_image
    // and cp_with_pattern make those.
    if (segment > 4) return p;
    Gradient g;
    g.kind = static_cast<GradientKind>(segment - 1);
    const auto* old = std::get_if<Gradient>(&p.kind);
    // Going from one gradient kind to another keeps the stops, but the handles below are always
    // reset to the new kind's defaults.
    g.stops = old && old->stops.size() >= 2 ? old->stops : cp_default_stops(cp_base_color(p));
    const GradientHandles h = cp_gradient_handles(g.kind);
    g.from = h.from;
    g.to = h.to;
    g.width = h.width;
    Paint out = p;
    out.kind = std::move(g);
    return out;
}

Paint cp_with_image(const Paint& p, std::string key) {
    Paint out = p;
    ImagePaint image;
    image.image = std::move(key);
    out.kind = std::move(image);
    return out;
}

Paint cp_with_pattern(const Paint& p, NodeId source) {
    Paint out = p;
    PatternPaint pattern;
    pattern.source = source;
    out.kind = pattern;
    return out;
}

std::string cp_image_key(std::span<const std::uint8_t> bytes) {
    detail::SipHasher<1, 3> h;
    h.write_u64(static_cast<std::uint64_t>(bytes.size()));
    h.write(bytes.data(), bytes.size());
    return fmt::format("img{:016x}{:08x}", h.finish(), bytes.size());
}

std::string cp_image_store_key(const std::map<std::string, ImageEntry>& store, const std::string& key,
                               std::span<const std::uint8_t> bytes) {
    // An entry without data counts as taken, since its bytes cannot be compared.
    auto free_or_same = [&](const std::string& k) {
        const auto it = store.find(k);
        if (it == store.end()) return true;
        const auto& data = it->second.data;
        return data && data->size() == bytes.size() && std::equal(data->begin(), data->end(), bytes.begin());
    };
    if (free_or_same(key)) return key;
    // Ends because the store is finite. If "k" and "k-1" hold other bytes, "k-2" is tried next,
    // and a suffixed entry with the same bytes is reused.
    for (std::size_t n = 1;; ++n) {
        std::string k = fmt::format("{}-{}", key, n);
        if (free_or_same(k)) return k;
    }
}

bool cp_remove_stop(Gradient& g, std::size_t selected) {
    if (g.stops.size() <= 2 || selected >= g.stops.size()) return false;
    g.stops.erase(g.stops.begin() + static_cast<std::ptrdiff_t>(selected));
    return true;
}

// A stop at 0.2 moves to 0.8. The list order stays, so a selected index still means the same stop.
void cp_flip_stops(Gradient& g) {
    for (ColorStop& s : g.stops) s.position = 1.0f - s.position;
}

// With `from` (0.5, 0), a `to` of (0.5, 1) lands on (-0.5, 0). `from` itself never moves, so the
// two turns do not affect each other.
void cp_rotate_90(Gradient& g) {
    auto turn = [&](Point q) { return Point{g.from.x - (q.y - g.from.y), g.from.y + (q.x - g.from.x)}; };
    g.to = turn(g.to);
    g.width = turn(g.width);
}

}  // namespace zelto
