/*
 * Turns decoded values into colours, vectors, transforms and numbers, as nodes of the JSON tree or
 * as plain structs. A colour fills its gaps with defaults, while a vector or transform with one
 * number missing is refused as a whole. Transforms are read into FigAffine, can be combined in
 * that form, and are then written out as two rows. New nodes are returned to the caller, who has
 * to attach them.
 */
#include "zelto/format/fig/fig_map_values.hpp"

#include <array>
#include <cmath>

#include "zelto/format/fig/fig_map_context.hpp"
#include "rest/rest_json.hpp"

namespace zelto {

// The result applies m first and p after it, so the order matters. With p moving x by 10 and m
// scaling by 2, x = 3 goes to 16; swapped, it would go to 26.
FigAffine fig_affine_multiply(const FigAffine& p, const FigAffine& m) {
    return {p.a * m.a + p.c * m.b,       p.b * m.a + p.d * m.b,       p.a * m.c + p.c * m.d,
            p.b * m.c + p.d * m.d,       p.a * m.e + p.c * m.f + p.e, p.b * m.e + p.d * m.f + p.f};
}

namespace {

// A missing record reads as opaque black: the colour channels default to 0 and alpha to 1.
std::array<double, 4> color_channels(const KiwiValue* v) {
    const bool record = v && v->is(KiwiValue::Kind::Object);
    auto channel = [&](std::string_view name, double fallback) {
        return record ? fig_number(v->find(name)).value_or(fallback) : fallback;
    };
    return {channel("r", 0), channel("g", 0), channel("b", 0), channel("a", 1)};
}

}  // namespace

FlatRef fig_map_color(FlatJson& t, const KiwiValue* v) {
    const auto [r, g, b, a] = color_channels(v);
    return fig_object(t, "r", r, "g", g, "b", b, "a", a);
}

Color fig_color(const KiwiValue* v) {
    const auto [r, g, b, a] = color_channels(v);
    return rest_color_of(r, g, b, a);
}

std::optional<FlatRef> fig_map_vector(FlatJson& t, const KiwiValue* v) {
    const auto x = fig_number(fig_field(v, "x"));
    const auto y = fig_number(fig_field(v, "y"));
    if (!x || !y) return std::nullopt;
    return fig_object(t, "x", *x, "y", *y);
}

std::optional<FigAffine> fig_read_transform(const KiwiValue* v) {
    if (!v || !v->is(KiwiValue::Kind::Object)) return std::nullopt;
    // Each coefficient's first field, in one walk of the record: m00 m10 m01 m11 m02 m12.
    const KiwiValue* m[6] = {};
    for (const KiwiEntry& entry : v->entries()) {
        const std::string_view n = entry.name;
        if (n.size() != 3 || n[0] != 'm' || (n[1] != '0' && n[1] != '1') || n[2] < '0' || n[2] > '2') continue;
        // The last digit picks the column and the middle one the row: m01 gives 1 * 2 + 0 = 2,
        // which is c. The name test above keeps the index within 0 to 5. A slot once filled is
        // kept, so the first of repeated names wins.
        const KiwiValue*& slot = m[(n[2] - '0') * 2 + (n[1] - '0')];
        if (!slot) slot = &entry.value;
    }
    const auto a = fig_number(m[0]), b = fig_number(m[1]), c = fig_number(m[2]);
    const auto d = fig_number(m[3]), e = fig_number(m[4]), f = fig_number(m[5]);
    if (!a || !b || !c || !d || !e || !f) return std::nullopt;
    return FigAffine{*a, *b, *c, *d, *e, *f};
}

FlatRef fig_transform_json(FlatJson& tree, const FigAffine& t) {
    auto row = [&](double x, double y, double z) {
        return fig_array(tree, fig_json_number(tree, x), fig_json_number(tree, y), fig_json_number(tree, z));
    };
    // C++ does not fix the order in which arguments are evaluated; a separate statement makes the
    // first row's nodes come before the second's.
    const FlatRef first = row(t.a, t.c, t.e);
    return fig_array(tree, first, row(t.b, t.d, t.f));
}

// JSON has no notation for infinity or NaN, so these become null.
FlatRef fig_json_number(FlatJson& t, double v) { return std::isfinite(v) ? t.floating(v) : t.null(); }

}  // namespace zelto
