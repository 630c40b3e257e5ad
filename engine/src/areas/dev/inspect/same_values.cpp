// Whether two effect or paint lists would be described alike, without describing them: every field
// compared exactly. Each record is taken apart by a structured binding, so a field added to one of them
// stops this from compiling until it is compared too.
#include <cmath>
#include <concepts>
#include <optional>
#include <tuple>
#include <type_traits>
#include <variant>

#include "inspect_parts.hpp"

namespace zelto {
namespace {

// A zero's sign is written, so it counts; NaN never matches, not even itself.
bool same(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }
bool same(float a, float b) { return a == b && std::signbit(a) == std::signbit(b); }
template <class E>
    requires std::is_enum_v<E> || std::same_as<E, bool>
bool same(E a, E b) {
    return a == b;
}
bool same(const std::optional<double>& a, const std::optional<double>& b) { return a ? b && same(*a, *b) : !b; }

auto fields(const Point& p) {
    const auto& [x, y] = p;
    return std::tie(x, y);
}
auto fields(const Color& c) {
    const auto& [r, g, b, a] = c;
    return std::tie(r, g, b, a);
}
template <class S>
    requires std::derived_from<S, Shadow>
auto fields(const S& s) {
    const auto& [color, offset, radius, spread, blend, show_behind] = s;
    return std::tie(color, offset, radius, spread, blend, show_behind);
}
template <class B>
    requires std::derived_from<B, Blur>
auto fields(const B& b) {
    const auto& [radius, blur_type, start_radius, start, end] = b;
    return std::tie(radius, blur_type, start_radius, start, end);
}
auto fields(const Noise& n) {
    const auto& [mode, size, size_y, density, color, secondary, opacity, blend] = n;
    return std::tie(mode, size, size_y, density, color, secondary, opacity, blend);
}
auto fields(const Texture& t) {
    const auto& [size, size_y, radius, clip_to_shape] = t;
    return std::tie(size, size_y, radius, clip_to_shape);
}
auto fields(const Glass& g) {
    const auto& [light_angle, light_intensity, refraction, depth, dispersion, frost, splay] = g;
    return std::tie(light_angle, light_intensity, refraction, depth, dispersion, frost, splay);
}

template <class T>
    requires requires(const T& t) { fields(t); }
bool same(const T& a, const T& b) {
    return std::apply(
        [&](const auto&... x) { return std::apply([&](const auto&... y) { return (same(x, y) && ...); }, fields(b)); },
        fields(a));
}

bool same(const Effect& a, const Effect& b) {
    const auto& [kind, visible] = a;
    if (kind.index() != b.kind.index() || visible != b.visible) return false;
    return std::visit([&](const auto& k) { return same(k, std::get<std::decay_t<decltype(k)>>(b.kind)); }, kind);
}

// Of the paint kinds only solids are compared; any other is the same only as itself.
bool same(const Paint& a, const Paint& b) {
    const auto& [kind, opacity, visible, blend] = a;
    const auto* solid = std::get_if<SolidPaint>(&kind);
    const auto* other = std::get_if<SolidPaint>(&b.kind);
    if (!solid || !other || !same(opacity, b.opacity) || visible != b.visible || blend != b.blend) return false;
    const auto& [color] = *solid;
    return same(color, other->color);
}

template <class T>
bool same_lists(const std::vector<T>& a, const std::vector<T>& b) {
    if (&a == &b) return true;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool inspect_paints_same(const std::vector<Paint>& a, const std::vector<Paint>& b) { return same_lists(a, b); }

bool inspect_effects_same(const std::vector<Effect>& a, const std::vector<Effect>& b) { return same_lists(a, b); }

}  // namespace zelto
