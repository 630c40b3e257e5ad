// Paints, effects, width points and the variable aliases bound to them.
#include <array>
#include <cmath>

#include "zelto/format/fig/fig_map_context.hpp"
#include "zelto/format/fig/fig_map_values.hpp"
#include "rest/rest_json.hpp"

namespace zelto {

namespace {

// Reads paints and effects of the file into plain records, which are either written as JSON at
// once or appended to lists the caller keeps. Both ways go through fig_read_paint_record and
// fig_read_effect_record, so the two outputs can't drift apart in what they read. A paint or
// effect is refused only for lacking a type; other missing fields stay unset or take a default.
// Variable bindings are read beside the plain values through fig_alias_id, and never replace them.
// Width points share no records with the rest and go straight to JSON.
constexpr std::array kEffectAlias{FigAliasField{"colorVar", "color"},   FigAliasField{"radiusVar", "radius"},
                                  FigAliasField{"spreadVar", "spread"}, FigAliasField{"xVar", "offsetX"},
                                  FigAliasField{"yVar", "offsetY"},     FigAliasField{"startRadiusVar", "startRadius"}};

// Two lower-case digits a byte, high half first, so the bytes 10 and 255 give 0aff. A missing
// hash, or one that isn't bytes, gives an empty string.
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

void image_rules(RestPaintDetail& p, const KiwiValue& v, const std::optional<FigAffine>& transform) {
    const KiwiValue* image = v.find("image");
    p.image_ref = image && image->is(KiwiValue::Kind::Object) ? hex_of(image->find("hash")) : std::string();
    const std::string_view mode = fig_text(v.find("imageScaleMode")).value_or("FILL");
    // The transform is kept for STRETCH alone; in other modes it is dropped, even if the file has
    // one.
    if (mode == "STRETCH" && transform) {
        const FigAffine& m = *transform;
        p.image_transform = rest_affine_of(m.a, m.b, m.c, m.d, m.e, m.f);
    }
    p.scale_mode = std::string(mode);
    p.scaling_factor = fig_number(v.find("scale"));
    p.rotation = fig_number(v.find("rotation"));
}

// Finds the three gradient handles and the colour stops. The file's matrix leads from the layer's
// unit square to gradient space, so the fixed handle points are sent back through its inverse.
void gradient_rules(RestPaintDetail& p, const KiwiValue& v, std::string_view type, const std::optional<FigAffine>& transform) {
    const bool linear = type == "GRADIENT_LINEAR";
    // Start, end and width handle in gradient space. A linear gradient starts at the left edge,
    // the other kinds at the centre.
    const std::array<std::array<double, 2>, 3> handles{
        {{linear ? 0.0 : 0.5, 0.5}, {1.0, 0.5}, {linear ? 0.0 : 0.5, 1.0}}};
    FigAffine inv;
    if (transform) {
        const auto& m = *transform;
        const double det = m.a * m.d - m.b * m.c;
        // A matrix with almost no determinant can't be inverted, so the default transform stays in
        // use. As an example, a = 2, d = 1, e = -0.5 and zeros elsewhere give a determinant of 2
        // and an inverse with a = 0.5 and e = 0.25; a linear gradient then runs from x = 0.25 to x
        // = 0.75.
        if (std::abs(det) > 1e-12) {
            inv = {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det, (m.b * m.e - m.a * m.f) / det};
        }
    }
    for (const auto& [x, y] : handles) {
        const Point h{inv.a * x + inv.c * y + inv.e, inv.b * x + inv.d * y + inv.f};
        // A handle that isn't finite is left out, so readers of the record can't count on three.
        if (std::isfinite(h.x) && std::isfinite(h.y)) p.handles.push_back(h);
    }

    const KiwiValue* bindings = v.find("stopsVar");
    // Bindings belong to stops by position. stopsVar may be shorter than stops or absent, and the
    // stops past its end get no variable.
    const std::size_t bound_count = bindings && bindings->is(KiwiValue::Kind::Array) ? bindings->items().size() : 0;
    const KiwiValue* list = v.find("stops");
    if (list && list->is(KiwiValue::Kind::Array)) {
        p.stops.reserve(list->items().size());
        for (std::size_t k = 0; k < list->items().size(); ++k) {
            const KiwiValue& stop = list->items()[k];
            RestStopRecord& s = p.stops.emplace_back();
            s.position = fig_number(stop.find("position")).value_or(0.0);
            if (const KiwiValue* color = stop.find("color")) s.color = fig_color(color);
            if (k < bound_count) s.color_variable = fig_alias_id(fig_field(&bindings->items()[k], "colorVar"));
        }
    }
}

// The records of the list's elements that read, each read in its place.
template <class Record, class Read>
void add_records(std::vector<Record>& out, const KiwiValue* list, Read read) {
    if (!list || !list->is(KiwiValue::Kind::Array)) return;
    for (const KiwiValue& e : list->items()) {
        // The element is read into its slot at the end of the vector, and a refused one is taken
        // off again with whatever was half filled. Records already in the vector stay untouched,
        // which lets callers collect several lists in one.
        if (!read(e, out.emplace_back())) out.pop_back();
    }
}

}  // namespace

// Gives an id only for data of type ALIAS; a missing dataType compares unequal and is turned away
// as well.
std::optional<std::string> fig_alias_id(const KiwiValue* v) {
    if (!v || fig_text(v->find("dataType")) != "ALIAS") return std::nullopt;
    const KiwiValue* value = v->find("value");
    if (!value || !value->is(KiwiValue::Kind::Object)) return std::nullopt;
    return fig_ref_guid_id(value->find("alias"));
}

// Fields without an alias leave no key, so the object may come back empty and the caller has to
// check for that.
FlatRef fig_alias_entries(FlatJson& t, std::span<const FigAliasField> table, const KiwiValue* v) {
    const FigOut out = fig_new_object(t);
    for (const auto& row : table) {
        if (auto id = fig_alias_id(fig_field(v, row.field))) out.put(row.key, fig_object(t, "type", "VARIABLE_ALIAS", "id", *id));
    }
    return out.ref();
}

// Expects a fresh record: visible and blend are written only if the file has them, so values of an
// earlier paint would show through in a reused one. A type outside the three branches still counts
// as read, with just the common fields.
bool fig_read_paint_record(const KiwiValue& v, RestPaintRecord& p) {
    const auto type = fig_text(v.find("type"));
    if (!type) return false;
    p.type = std::string(*type);
    p.opacity = fig_number(v.find("opacity"));
    if (const KiwiValue* f = v.find("visible"); f && f->is(KiwiValue::Kind::Bool)) p.visible = f->as_bool();
    if (const auto blend = fig_text(v.find("blendMode"))) p.blend = std::string(*blend);
    if (*type == "SOLID") {
        if (const KiwiValue* c = v.find("color")) p.color = fig_color(c);
        // The plain colour and the variable bound to it are both kept.
        p.color_variable = fig_alias_id(fig_field(&v, "colorVar"));
    } else if (*type == "IMAGE") {
        image_rules(p.detail.emplace(), v, fig_read_transform(v.find("transform")));
    } else if (type->starts_with("GRADIENT_")) {
        gradient_rules(p.detail.emplace(), v, *type, fig_read_transform(v.find("transform")));
    }
    return true;
}

void fig_add_paint_records(std::vector<RestPaintRecord>& out, const KiwiValue* list) { add_records(out, list, fig_read_paint_record); }

std::optional<FlatRef> fig_map_paint(FlatJson& t, const KiwiValue& v) {
    RestPaintRecord p;
    if (fig_read_paint_record(v, p)) return rest_paint_json(t, p);
    return std::nullopt;
}

// Like the paint reader, fills a fresh record and fails only without a type.
bool fig_read_effect_record(const KiwiValue& v, RestEffectRecord& e) {
    const auto type = fig_text(v.find("type"));
    if (!type) return false;
    // Two effect types go by another name in the output; the rest pass unchanged.
    e.type = std::string(*type == "GRAIN" ? std::string_view("TEXTURE") : *type == "FOREGROUND_BLUR" ? std::string_view("LAYER_BLUR") : *type);
    e.radius = fig_number(v.find("radius"));
    e.spread = fig_number(v.find("spread"));
    e.start_radius = fig_number(v.find("startRadius"));
    e.density = fig_number(v.find("density"));
    e.opacity = fig_number(v.find("opacity"));
    const auto flag = [&](std::string_view field) -> std::optional<bool> {
        const KiwiValue* f = v.find(field);
        if (f && f->is(KiwiValue::Kind::Bool)) return f->as_bool();
        return std::nullopt;
    };
    e.visible = flag("visible");
    e.show_behind = flag("showShadowBehindNode");
    e.clip_to_shape = flag("clipToShape");
    const auto text = [&](std::string_view field) -> std::optional<std::string> {
        if (const auto t = fig_text(v.find(field))) return std::string(*t);
        return std::nullopt;
    };
    e.blend = text("blendMode");
    e.noise_type = text("noiseType");
    if (const KiwiValue* c = v.find("color")) e.color = fig_color(c);
    if (const KiwiValue* c = v.find("secondaryColor")) e.secondary_color = fig_color(c);
    // A vector needs both coordinates. One with only x is treated as absent rather than completed
    // with zero.
    const auto vector = [&](std::string_view field) -> std::optional<Point> {
        const auto x = fig_number(fig_field(v.find(field), "x"));
        const auto y = fig_number(fig_field(v.find(field), "y"));
        if (!x || !y) return std::nullopt;
        return Point{*x, *y};
    };
    e.offset = vector("offset");
    e.start_offset = vector("startOffset");
    e.end_offset = vector("endOffset");
    e.noise_size_vector = vector("noiseSize");
    // Any other blurOpType leaves blur_type at its initial value.
    if (fig_text(v.find("blurOpType")) == "PROGRESSIVE") e.blur_type = "PROGRESSIVE";
    for (const auto& row : kEffectAlias)
        if (auto id = fig_alias_id(fig_field(&v, row.field))) e.bound.emplace_back(std::string(row.key), std::move(*id));
    return true;
}

void fig_add_effect_records(std::vector<RestEffectRecord>& out, const KiwiValue* list) { add_records(out, list, fig_read_effect_record); }

std::optional<FlatRef> fig_map_effect(FlatJson& t, const KiwiValue& v) {
    RestEffectRecord e;
    if (fig_read_effect_record(v, e)) return rest_effect_json(t, e);
    return std::nullopt;
}

// Turns the extents on the two sides of a path into a total width and an offset between -1 and 1.
// Ascent 3 and descent 1 give width 4 and offset (1 - 3) / 4 = -0.5. Negative extents count as
// zero.
std::optional<FlatRef> fig_map_width_point(FlatJson& t, const KiwiValue& v) {
    const auto ascent = fig_number(v.find("ascent"));
    const auto descent = fig_number(v.find("descent"));
    const auto position = fig_number(v.find("position"));
    if (!ascent || !descent || !position) return std::nullopt;
    const double up = std::max(*ascent, 0.0);
    const double down = std::max(*descent, 0.0);
    const double width = up + down;
    // Without width the quotient would be 0 / 0, so the offset is set to zero.
    const double offset = width > 0 ? (down - up) / width : 0.0;
    // JSON has no infinity, so an infinite width is written as null.
    const FlatRef w = std::isinf(width) ? t.null() : t.floating(width);
    return fig_array(t, *position, w, fig_json_number(t, offset));
}

// A list that is null or no array gives no records, and the empty set is still handed to
// rest_paints_json.
FlatRef fig_map_paints(FlatJson& t, const KiwiValue* list) {
    std::vector<RestPaintRecord> records;
    fig_add_paint_records(records, list);
    return rest_paints_json(t, records);
}
FlatRef fig_map_effects(FlatJson& t, const KiwiValue* list) {
    std::vector<RestEffectRecord> records;
    fig_add_effect_records(records, list);
    return rest_effects_json(t, records);
}

}  // namespace zelto
