// Paints, effects, width points and the variable aliases bound to them.
#include <array>
#include <cmath>

#include "zelto/format/fig/fig_map_context.hpp"
#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {

namespace {

constexpr std::array kColorAlias{FigAliasField{"colorVar", "color"}};
constexpr std::array kEffectAlias{FigAliasField{"colorVar", "color"},   FigAliasField{"radiusVar", "radius"},
                                  FigAliasField{"spreadVar", "spread"}, FigAliasField{"xVar", "offsetX"},
                                  FigAliasField{"yVar", "offsetY"},     FigAliasField{"startRadiusVar", "startRadius"}};

void put_bound(FigOut out, std::span<const FigAliasField> table, const KiwiValue* v) {
    const FlatRef bound = fig_alias_entries(out.tree(), table, v);
    if (out.tree().node(bound).size != 0) out.put("boundVariables", bound);
}

// Keys and fields here are constant names of the tables below.
void copy_number(FigOut out, const KiwiValue& v, std::string_view field, std::string_view key) {
    if (const auto n = fig_number(v.find(field))) out.put(key, *n);
}
void copy_bool(FigOut out, const KiwiValue& v, std::string_view field) {
    const KiwiValue* f = v.find(field);
    if (f && f->is(KiwiValue::Kind::Bool)) out.put(field, f->as_bool());
}
void copy_text(FigOut out, const KiwiValue& v, std::string_view field) {
    if (const auto t = fig_text(v.find(field))) out.put(field, *t);
}

std::string hex_of(const KiwiValue* hash) {
    if (!hash || !hash->is(KiwiValue::Kind::Bytes)) return "";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t byte : hash->as_bytes()) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
    return out;
}

void image_rules(FigOut out, const KiwiValue& v, const std::optional<FigAffine>& transform) {
    const KiwiValue* image = v.find("image");
    out.put("imageRef", image && image->is(KiwiValue::Kind::Object) ? hex_of(image->find("hash")) : std::string());
    const std::string_view mode = fig_text(v.find("imageScaleMode")).value_or("FILL");
    if (mode == "STRETCH" && transform) out.put("imageTransform", fig_transform_json(out.tree(), *transform));
    out.put("scaleMode", mode);
    copy_number(out, v, "scale", "scalingFactor");
    copy_number(out, v, "rotation", "rotation");
}

FlatRef point_json(FlatJson& t, double x, double y) {
    const FlatRef px = fig_json_number(t, x);
    return fig_object(t, "x", px, "y", fig_json_number(t, y));
}

void gradient_rules(FigOut out, const KiwiValue& v, std::string_view type, const std::optional<FigAffine>& transform) {
    FlatJson& t = out.tree();
    const bool linear = type == "GRADIENT_LINEAR";
    const std::array<std::array<double, 2>, 3> handles{
        {{linear ? 0.0 : 0.5, 0.5}, {1.0, 0.5}, {linear ? 0.0 : 0.5, 1.0}}};
    FigAffine inv;
    if (transform) {
        const auto& m = *transform;
        const double det = m.a * m.d - m.b * m.c;
        if (std::abs(det) > 1e-12) {
            inv = {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det, (m.b * m.e - m.a * m.f) / det};
        }
    }
    const FigOut points = out.array("gradientHandlePositions");
    for (const auto& [x, y] : handles) points.push(point_json(t, inv.a * x + inv.c * y + inv.e, inv.b * x + inv.d * y + inv.f));

    const KiwiValue* bindings = v.find("stopsVar");
    const std::size_t bound_count = bindings && bindings->is(KiwiValue::Kind::Array) ? bindings->items().size() : 0;
    const FigOut stops = out.array("gradientStops");
    const KiwiValue* list = v.find("stops");
    if (list && list->is(KiwiValue::Kind::Array)) {
        for (std::size_t k = 0; k < list->items().size(); ++k) {
            const KiwiValue& stop = list->items()[k];
            const KiwiValue* color = stop.find("color");
            const FlatRef c = color ? fig_map_color(t, color) : t.null();
            const FigOut s{t, fig_object(t, "position", fig_number(stop.find("position")).value_or(0.0), "color", c)};
            if (k < bound_count) put_bound(s, kColorAlias, &bindings->items()[k]);
            stops.push(s);
        }
    }
}

template <typename Map>
FlatRef map_list(FlatJson& t, const KiwiValue* list, Map map) {
    const FigOut out = fig_new_array(t);
    if (!list || !list->is(KiwiValue::Kind::Array)) return out.ref();
    for (const KiwiValue& e : list->items()) {
        if (auto m = map(t, e)) out.push(*m);
    }
    return out.ref();
}

}  // namespace

std::optional<std::string> fig_alias_id(const KiwiValue* v) {
    if (!v || fig_text(v->find("dataType")) != "ALIAS") return std::nullopt;
    const KiwiValue* value = v->find("value");
    if (!value || !value->is(KiwiValue::Kind::Object)) return std::nullopt;
    return fig_ref_guid_id(value->find("alias"));
}

FlatRef fig_alias_entries(FlatJson& t, std::span<const FigAliasField> table, const KiwiValue* v) {
    const FigOut out = fig_new_object(t);
    for (const auto& row : table) {
        if (auto id = fig_alias_id(fig_field(v, row.field))) out.put(row.key, fig_object(t, "type", "VARIABLE_ALIAS", "id", *id));
    }
    return out.ref();
}

std::optional<FlatRef> fig_map_paint(FlatJson& t, const KiwiValue& v) {
    const auto type = fig_text(v.find("type"));
    if (!type) return std::nullopt;
    const FigOut out{t, fig_object(t, "type", *type)};
    copy_number(out, v, "opacity", "opacity");
    copy_bool(out, v, "visible");
    copy_text(out, v, "blendMode");
    const auto transform = fig_read_transform(v.find("transform"));
    if (*type == "SOLID") {
        if (const KiwiValue* c = v.find("color")) out.put("color", fig_map_color(t, c));
        put_bound(out, kColorAlias, &v);
    } else if (*type == "IMAGE") {
        image_rules(out, v, transform);
    } else if (type->starts_with("GRADIENT_")) {
        gradient_rules(out, v, *type, transform);
    }
    return out.ref();
}

std::optional<FlatRef> fig_map_effect(FlatJson& t, const KiwiValue& v) {
    const auto type = fig_text(v.find("type"));
    if (!type) return std::nullopt;
    const FigOut out{t, fig_object(t, "type", *type == "GRAIN" ? std::string_view("TEXTURE") : *type == "FOREGROUND_BLUR" ? std::string_view("LAYER_BLUR") : *type)};
    for (const std::string_view n : {"radius", "spread", "startRadius", "density", "opacity"}) copy_number(out, v, n, n);
    for (const std::string_view n : {"visible", "showShadowBehindNode", "clipToShape"}) copy_bool(out, v, n);
    copy_text(out, v, "blendMode");
    copy_text(out, v, "noiseType");
    if (const KiwiValue* c = v.find("color")) out.put("color", fig_map_color(t, c));
    if (const KiwiValue* c = v.find("secondaryColor")) out.put("secondaryColor", fig_map_color(t, c));
    for (const auto& [field, key] : {std::pair<std::string_view, std::string_view>{"offset", "offset"},
                                     {"startOffset", "startOffset"}, {"endOffset", "endOffset"}, {"noiseSize", "noiseSizeVector"}}) {
        if (auto vec = fig_map_vector(t, v.find(field))) out.put(key, *vec);
    }
    if (fig_text(v.find("blurOpType")) == "PROGRESSIVE") out.put("blurType", "PROGRESSIVE");
    put_bound(out, kEffectAlias, &v);
    return out.ref();
}

std::optional<FlatRef> fig_map_width_point(FlatJson& t, const KiwiValue& v) {
    const auto ascent = fig_number(v.find("ascent"));
    const auto descent = fig_number(v.find("descent"));
    const auto position = fig_number(v.find("position"));
    if (!ascent || !descent || !position) return std::nullopt;
    const double up = std::max(*ascent, 0.0);
    const double down = std::max(*descent, 0.0);
    const double width = up + down;
    const double offset = width > 0 ? (down - up) / width : 0.0;
    const FlatRef w = std::isinf(width) ? t.null() : t.floating(width);
    return fig_array(t, *position, w, fig_json_number(t, offset));
}

FlatRef fig_map_paints(FlatJson& t, const KiwiValue* list) { return map_list(t, list, fig_map_paint); }
FlatRef fig_map_effects(FlatJson& t, const KiwiValue* list) { return map_list(t, list, fig_map_effect); }

}  // namespace zelto
