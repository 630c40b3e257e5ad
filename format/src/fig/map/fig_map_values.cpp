#include "zelto/format/fig/fig_map_values.hpp"

#include <cmath>

#include "zelto/format/fig/fig_map_context.hpp"

namespace zelto {

FigAffine fig_affine_multiply(const FigAffine& p, const FigAffine& m) {
    return {p.a * m.a + p.c * m.b,       p.b * m.a + p.d * m.b,       p.a * m.c + p.c * m.d,
            p.b * m.c + p.d * m.d,       p.a * m.e + p.c * m.f + p.e, p.b * m.e + p.d * m.f + p.f};
}

FlatRef fig_map_color(FlatJson& t, const KiwiValue* v) {
    const bool record = v && v->is(KiwiValue::Kind::Object);
    auto channel = [&](std::string_view name, double fallback) {
        return record ? fig_number(v->find(name)).value_or(fallback) : fallback;
    };
    return fig_object(t, "r", channel("r", 0), "g", channel("g", 0), "b", channel("b", 0), "a", channel("a", 1));
}

std::optional<FlatRef> fig_map_vector(FlatJson& t, const KiwiValue* v) {
    const auto x = fig_number(fig_field(v, "x"));
    const auto y = fig_number(fig_field(v, "y"));
    if (!x || !y) return std::nullopt;
    return fig_object(t, "x", *x, "y", *y);
}

std::optional<FigAffine> fig_read_transform(const KiwiValue* v) {
    const auto a = fig_number(fig_field(v, "m00"));
    const auto b = fig_number(fig_field(v, "m10"));
    const auto c = fig_number(fig_field(v, "m01"));
    const auto d = fig_number(fig_field(v, "m11"));
    const auto e = fig_number(fig_field(v, "m02"));
    const auto f = fig_number(fig_field(v, "m12"));
    if (!a || !b || !c || !d || !e || !f) return std::nullopt;
    return FigAffine{*a, *b, *c, *d, *e, *f};
}

FlatRef fig_transform_json(FlatJson& tree, const FigAffine& t) {
    auto row = [&](double x, double y, double z) {
        return fig_array(tree, fig_json_number(tree, x), fig_json_number(tree, y), fig_json_number(tree, z));
    };
    const FlatRef first = row(t.a, t.c, t.e);
    return fig_array(tree, first, row(t.b, t.d, t.f));
}

FlatRef fig_json_number(FlatJson& t, double v) { return std::isfinite(v) ? t.floating(v) : t.null(); }

}  // namespace zelto
