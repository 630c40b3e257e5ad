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

void put_bound(Json& out, std::span<const FigAliasField> table, const KiwiValue* v) {
    Json bound = fig_alias_entries(table, v);
    if (!bound.empty()) out["boundVariables"] = std::move(bound);
}

void copy_number(Json& out, const KiwiValue& v, std::string_view field, std::string_view key) {
    if (const auto n = fig_number(v.find(field))) out[std::string(key)] = *n;
}
void copy_bool(Json& out, const KiwiValue& v, std::string_view field) {
    const KiwiValue* f = v.find(field);
    if (f && f->is(KiwiValue::Kind::Bool)) out[std::string(field)] = f->as_bool();
}
void copy_text(Json& out, const KiwiValue& v, std::string_view field) {
    if (const auto t = fig_text(v.find(field))) out[std::string(field)] = std::string(*t);
}

Json hex_of(const KiwiValue* hash) {
    if (!hash || !hash->is(KiwiValue::Kind::Bytes)) return "";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t byte : hash->as_bytes()) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
    return out;
}

void image_rules(Json& out, const KiwiValue& v, const std::optional<FigAffine>& transform) {
    const KiwiValue* image = v.find("image");
    out["imageRef"] = image && image->is(KiwiValue::Kind::Object) ? hex_of(image->find("hash")) : Json("");
    const std::string mode(fig_text(v.find("imageScaleMode")).value_or("FILL"));
    if (mode == "STRETCH" && transform) out["imageTransform"] = fig_transform_json(*transform);
    out["scaleMode"] = mode;
    copy_number(out, v, "scale", "scalingFactor");
    copy_number(out, v, "rotation", "rotation");
}

Json point_json(double x, double y) { return fig_object("x", fig_json_number(x), "y", fig_json_number(y)); }

void gradient_rules(Json& out, const KiwiValue& v, std::string_view type, const std::optional<FigAffine>& transform) {
    const bool linear = type == "GRADIENT_LINEAR";
    const std::array<std::array<double, 2>, 3> handles{
        {{linear ? 0.0 : 0.5, 0.5}, {1.0, 0.5}, {linear ? 0.0 : 0.5, 1.0}}};
    FigAffine inv;
    if (transform) {
        const auto& t = *transform;
        const double det = t.a * t.d - t.b * t.c;
        if (std::abs(det) > 1e-12) {
            inv = {t.d / det, -t.b / det, -t.c / det, t.a / det, (t.c * t.f - t.d * t.e) / det, (t.b * t.e - t.a * t.f) / det};
        }
    }
    Json points = Json::array();
    for (const auto& [x, y] : handles) points.push_back(point_json(inv.a * x + inv.c * y + inv.e, inv.b * x + inv.d * y + inv.f));
    out["gradientHandlePositions"] = std::move(points);

    const KiwiValue* bindings = v.find("stopsVar");
    const std::size_t bound_count = bindings && bindings->is(KiwiValue::Kind::Array) ? bindings->items().size() : 0;
    Json stops = Json::array();
    const KiwiValue* list = v.find("stops");
    if (list && list->is(KiwiValue::Kind::Array)) {
        for (std::size_t k = 0; k < list->items().size(); ++k) {
            const KiwiValue& stop = list->items()[k];
            const KiwiValue* color = stop.find("color");
            Json s = fig_object("position", fig_number(stop.find("position")).value_or(0.0),
                                "color", color ? fig_map_color(color) : Json(nullptr));
            if (k < bound_count) put_bound(s, kColorAlias, &bindings->items()[k]);
            stops.push_back(std::move(s));
        }
    }
    out["gradientStops"] = std::move(stops);
}

template <typename Map>
Json map_list(const KiwiValue* list, Map map) {
    Json out = Json::array();
    if (!list || !list->is(KiwiValue::Kind::Array)) return out;
    for (const KiwiValue& e : list->items()) {
        if (auto m = map(e)) out.push_back(std::move(*m));
    }
    return out;
}

}  // namespace

std::optional<std::string> fig_alias_id(const KiwiValue* v) {
    if (!v || fig_text(v->find("dataType")) != "ALIAS") return std::nullopt;
    const KiwiValue* value = v->find("value");
    if (!value || !value->is(KiwiValue::Kind::Object)) return std::nullopt;
    return fig_ref_guid_id(value->find("alias"));
}

Json fig_alias_entries(std::span<const FigAliasField> table, const KiwiValue* v) {
    Json out = Json::object();
    for (const auto& row : table) {
        if (auto id = fig_alias_id(fig_field(v, row.field))) {
            out[std::string(row.key)] = fig_object("type", "VARIABLE_ALIAS", "id", std::move(*id));
        }
    }
    return out;
}

std::optional<Json> fig_map_paint(const KiwiValue& v) {
    const auto type = fig_text(v.find("type"));
    if (!type) return std::nullopt;
    Json out = fig_object("type", std::string(*type));
    copy_number(out, v, "opacity", "opacity");
    copy_bool(out, v, "visible");
    copy_text(out, v, "blendMode");
    const auto transform = fig_read_transform(v.find("transform"));
    if (*type == "SOLID") {
        if (const KiwiValue* c = v.find("color")) out["color"] = fig_map_color(c);
        put_bound(out, kColorAlias, &v);
    } else if (*type == "IMAGE") {
        image_rules(out, v, transform);
    } else if (type->starts_with("GRADIENT_")) {
        gradient_rules(out, v, *type, transform);
    }
    return out;
}

std::optional<Json> fig_map_effect(const KiwiValue& v) {
    const auto type = fig_text(v.find("type"));
    if (!type) return std::nullopt;
    Json out = fig_object("type", *type == "GRAIN" ? std::string("TEXTURE") : *type == "FOREGROUND_BLUR" ? std::string("LAYER_BLUR") : std::string(*type));
    for (const std::string_view n : {"radius", "spread", "startRadius", "density", "opacity"}) copy_number(out, v, n, n);
    for (const std::string_view n : {"visible", "showShadowBehindNode", "clipToShape"}) copy_bool(out, v, n);
    copy_text(out, v, "blendMode");
    copy_text(out, v, "noiseType");
    if (const KiwiValue* c = v.find("color")) out["color"] = fig_map_color(c);
    if (const KiwiValue* c = v.find("secondaryColor")) out["secondaryColor"] = fig_map_color(c);
    for (const auto& [field, key] : {std::pair<std::string_view, std::string_view>{"offset", "offset"},
                                     {"startOffset", "startOffset"}, {"endOffset", "endOffset"}, {"noiseSize", "noiseSizeVector"}}) {
        if (auto vec = fig_map_vector(v.find(field))) out[std::string(key)] = std::move(*vec);
    }
    if (fig_text(v.find("blurOpType")) == "PROGRESSIVE") out["blurType"] = "PROGRESSIVE";
    put_bound(out, kEffectAlias, &v);
    return out;
}

std::optional<Json> fig_map_width_point(const KiwiValue& v) {
    const auto ascent = fig_number(v.find("ascent"));
    const auto descent = fig_number(v.find("descent"));
    const auto position = fig_number(v.find("position"));
    if (!ascent || !descent || !position) return std::nullopt;
    const double up = std::max(*ascent, 0.0);
    const double down = std::max(*descent, 0.0);
    const double width = up + down;
    const double offset = width > 0 ? (down - up) / width : 0.0;
    return fig_array(*position, std::isinf(width) ? Json(nullptr) : Json(width), fig_json_number(offset));
}

Json fig_map_paints(const KiwiValue* list) { return map_list(list, fig_map_paint); }
Json fig_map_effects(const KiwiValue* list) { return map_list(list, fig_map_effect); }

}  // namespace zelto
