// Paints of REST nodes: solids (their alpha folded into the opacity), gradients, images.
#include "rest/rest_paints.hpp"

#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_variable_values.hpp"

namespace zelto {

namespace {

// Most names match their mode; LINEAR_BURN and LINEAR_DODGE are the ones that go to plusDarker and
// plusLighter.
constexpr std::array<std::pair<std::string_view, BlendMode>, 19> kBlendNames{{
    {"PASS_THROUGH", BlendMode::passThrough}, {"NORMAL", BlendMode::normal},
    {"DARKEN", BlendMode::darken},            {"MULTIPLY", BlendMode::multiply},
    {"LINEAR_BURN", BlendMode::plusDarker},   {"COLOR_BURN", BlendMode::colorBurn},
    {"LIGHTEN", BlendMode::lighten},          {"SCREEN", BlendMode::screen},
    {"LINEAR_DODGE", BlendMode::plusLighter}, {"COLOR_DODGE", BlendMode::colorDodge},
    {"OVERLAY", BlendMode::overlay},          {"SOFT_LIGHT", BlendMode::softLight},
    {"HARD_LIGHT", BlendMode::hardLight},     {"DIFFERENCE", BlendMode::difference},
    {"EXCLUSION", BlendMode::exclusion},      {"HUE", BlendMode::hue},
    {"SATURATION", BlendMode::saturation},    {"COLOR", BlendMode::color},
    {"LUMINOSITY", BlendMode::luminosity},
}};

// A stop without a readable position or colour is dropped; a position outside the gradient is
// pulled to its end, 1.2 to 1.
std::optional<ColorStop> build_stop(const RestStopRecord& s) {
    if (!s.position || !s.color) return std::nullopt;
    return ColorStop{static_cast<float>(rest_clamp(*s.position, 0, 1)), *s.color};
}

// An absent or unknown scale mode leaves the one ImagePaint starts with.
ImagePaint build_image(RestImport& im, const RestPaintDetail& paint) {
    ImagePaint img;
    const auto& mode = paint.scale_mode;
    if (mode == "FIT") img.scale_mode = ScaleMode::fit;
    if (mode == "TILE") img.scale_mode = ScaleMode::tile;
    if (mode == "STRETCH") {
        img.scale_mode = ScaleMode::crop;
        // The transform becomes the crop only if both diagonal terms are clearly nonzero. A
        // quarter turn has zeros there, so it leaves the crop unset while the mode is still crop.
        if (const auto& m = paint.image_transform; m && std::abs(m->a()) > 1e-9 && std::abs(m->d()) > 1e-9) img.crop = *m;
    }
    img.image = rest_image_key(im, paint.image_ref.value_or(""));
    // Zero, negative and NaN factors fail the comparison and become 1; large ones stop at 1000.
    if (auto s = paint.scaling_factor) img.scale = *s > 0 ? std::min(*s, 1000.0) : 1;
    // The clamp comes before the cast, which has no defined result for a double outside the
    // integer's range.
    const double deg = rest_clamp(paint.rotation.value_or(0), -1e6, 1e6);
    // Rotation is kept as quarter turns from 0 to 3. 450 degrees is 5 turns, so 1; -90 is -1, as
    // the remainder keeps its sign, and the next line makes it 3.
    auto turns = static_cast<std::int64_t>(std::round(deg / 90)) % 4;
    img.rotation = static_cast<std::int32_t>(turns < 0 ? turns + 4 : turns);
    if (const auto& f = paint.filters) {
        // The index is a position in kFilterKeys, so that table and the order of the ImageFilters
        // members have to change together. A filter not given is 0.
        auto get = [&](std::size_t k) { return static_cast<float>(rest_clamp((*f)[k].value_or(0), -1, 1)); };
        img.filters = ImageFilters{get(0), get(1), get(2), get(3), get(4), get(5), get(6)};
    }
    return img;
}

// A key's position is its index in the record's filters, for reading, writing and building alike.
constexpr std::array<std::string_view, 7> kFilterKeys{"exposure", "contrast", "saturation", "temperature",
                                                      "tint",     "highlights", "shadows"};

// Gives the variable id at boundVariables.color, copied into a string of its own; a missing step
// on the way gives none.
std::optional<std::string> bound_color(FlatValue v) {
    FlatValue bv = rest_get_object(v, "boundVariables");
    FlatValue c = bv ? rest_member(*bv, "color") : nullptr;
    if (auto id = c ? rest_alias_id(*c) : std::nullopt) return std::string(*id);
    return std::nullopt;
}

// Writes the shape bound_color reads. Without an id it adds no member, so an unbound colour
// doesn't gain an empty boundVariables.
void put_bound_color(FlatJson& t, FlatRef o, const std::optional<std::string>& id) {
    if (!id) return;
    const FlatRef bound = t.object();
    t.append_constant(bound, "color", rest_alias_json(t, *id));
    t.append_constant(o, "boundVariables", bound);
}

}  // namespace

// Unknown names give none rather than a default, leaving the fallback to the caller.
std::optional<BlendMode> rest_parse_blend_mode(std::string_view name) {
    for (const auto& [text, mode] : kBlendNames)
        if (text == name) return mode;
    return std::nullopt;
}

FlatRef rest_color_json(FlatJson& t, const Color& c) {
    const FlatRef o = t.object();
    t.append_constant(o, "r", t.floating(c.r));
    t.append_constant(o, "g", t.floating(c.g));
    t.append_constant(o, "b", t.floating(c.b));
    t.append_constant(o, "a", t.floating(c.a));
    return o;
}

FlatRef rest_alias_json(FlatJson& t, std::string_view id) {
    const FlatRef alias = t.object();
    t.append_constant(alias, "type", t.string("VARIABLE_ALIAS"));
    t.append_constant(alias, "id", t.string(id));
    return alias;
}

// JSON has no NaN or infinity, so such a coordinate is written as null.
FlatRef rest_point_json(FlatJson& t, Point p) {
    const FlatRef o = t.object();
    t.append_constant(o, "x", std::isfinite(p.x) ? t.floating(p.x) : t.null());
    t.append_constant(o, "y", std::isfinite(p.y) ? t.floating(p.y) : t.null());
    return o;
}

namespace {

// Run 0 means the table's own records and run n the vector adopted[n - 1]: run 2, begin 5, size 3
// are elements 5 to 7 of adopted[1]. An unknown list number gives none, which differs from a list
// that is empty.
template <class T>
std::optional<std::span<const T>> list_at(const std::vector<T>& records, const std::vector<std::vector<T>>& adopted,
                                          const std::vector<RestRecordRange>& lists, std::uint64_t at) {
    if (at >= lists.size()) return std::nullopt;
    const RestRecordRange& r = lists[at];
    // The span looks into the vector itself, so it mustn't be kept across a change to that vector.
    return std::span<const T>(r.run == 0 ? records : adopted[r.run - 1]).subspan(r.begin, r.size);
}

// `begin` is the record count from before the list's first record was added. With begin 4 and 6
// records the list has 2; with nothing added it is empty and still gets a number. The returned
// number is what paint_list and effect_list take.
template <class T>
std::uint64_t close_list(const std::vector<T>& records, std::vector<RestRecordRange>& lists, std::size_t begin) {
    lists.push_back({begin, records.size() - begin});
    return lists.size() - 1;
}

}  // namespace

std::optional<std::span<const RestPaintRecord>> RestMappedRecords::paint_list(std::uint64_t at) const {
    return list_at(paints, adopted_paints, paint_lists, at);
}
std::optional<std::span<const RestEffectRecord>> RestMappedRecords::effect_list(std::uint64_t at) const {
    return list_at(effects, adopted_effects, effect_lists, at);
}
std::uint64_t RestMappedRecords::close_paint_list(std::size_t begin) { return close_list(paints, paint_lists, begin); }
std::uint64_t RestMappedRecords::close_effect_list(std::size_t begin) { return close_list(effects, effect_lists, begin); }

// Records without a detail share one empty constant, so callers can read its fields without a
// check.
const RestPaintDetail& RestPaintRecord::details() const {
    static const RestPaintDetail kNone;
    return detail ? *detail : kNone;
}

RestPaintRecord rest_paint_record(FlatValue paint) {
    RestPaintRecord p;
    // An element that isn't a paint may still bind its place's colour.
    p.color_variable = bound_color(paint);
    p.type = rest_get_owned_text(paint, "type");
    // A record without a type carries at most a bound colour: rest_build_paint gives no paint for
    // it, while rest_paint_json still writes the binding.
    if (!p.type) return p;
    p.opacity = rest_get_number(paint, "opacity");
    p.visible = rest_get_bool(paint, "visible");
    p.blend = rest_get_owned_text(paint, "blendMode");
    if (FlatValue c = rest_member(paint, "color")) p.color = rest_read_color(*c);
    // Solids end here without a detail, so gradient or image members on them aren't kept.
    if (*p.type == "SOLID") return p;
    RestPaintDetail& d = p.detail.emplace();
    for (FlatValue h : rest_get_array(paint, "gradientHandlePositions")) {
        // Unreadable handles are passed over and later ones move up. Three are enough, as
        // rest_build_gradient uses no more.
        if (auto pt = rest_read_vector(h)) d.handles.push_back(*pt);
        if (d.handles.size() == 3) break;
    }
    for (FlatValue s : rest_get_array(paint, "gradientStops")) {
        // The stop is recorded even if its parts don't read, which keeps its place and its bound
        // colour for rest_paint_json; build_stop drops it when the gradient is built.
        RestStopRecord& stop = d.stops.emplace_back();
        stop.position = rest_get_number(s, "position");
        if (FlatValue c = rest_member(s, "color")) stop.color = rest_read_color(*c);
        stop.color_variable = bound_color(s);
    }
    d.image_ref = rest_get_owned_text(paint, "imageRef");
    d.scale_mode = rest_get_owned_text(paint, "scaleMode");
    if (FlatValue t = rest_member(paint, "imageTransform")) d.image_transform = rest_read_transform(*t);
    d.scaling_factor = rest_get_number(paint, "scalingFactor");
    d.rotation = rest_get_number(paint, "rotation");
    if (FlatValue f = rest_member(paint, "filters")) {
        // A filters member without known keys still makes an engaged set, so it is written back as
        // an empty object rather than left out.
        auto& filters = d.filters.emplace();
        for (std::size_t k = 0; k < kFilterKeys.size(); ++k) filters[k] = rest_get_number(*f, kFilterKeys[k]);
    }
    return p;
}

// In each overload an absent value adds no member, so what wasn't given isn't turned into a null
// or a default.
void RestJsonMembers::put(std::string_view key, const std::optional<std::string>& v) const {
    if (v) t.append_constant(object, key, t.string(*v));
}
void RestJsonMembers::put(std::string_view key, const std::optional<double>& v) const {
    if (v) t.append_constant(object, key, t.floating(*v));
}
void RestJsonMembers::put(std::string_view key, const std::optional<bool>& v) const {
    if (v) t.append_constant(object, key, t.boolean(*v));
}
void RestJsonMembers::put(std::string_view key, const std::optional<Color>& v) const {
    if (v) t.append_constant(object, key, rest_color_json(t, *v));
}
void RestJsonMembers::put(std::string_view key, const std::optional<Point>& v) const {
    if (v) t.append_constant(object, key, rest_point_json(t, *v));
}

// Writes a record under the same member names that rest_paint_record reads, so the two have to
// change together. The values are the recorded ones, before the clamping and defaults of
// rest_build_paint.
FlatRef rest_paint_json(FlatJson& t, const RestPaintRecord& p) {
    const FlatRef o = t.object();
    const RestJsonMembers m{t, o};
    m.put("type", p.type);
    m.put("opacity", p.opacity);
    m.put("visible", p.visible);
    m.put("blendMode", p.blend);
    m.put("color", p.color);
    put_bound_color(t, o, p.color_variable);
    if (!p.type || !p.detail) return o;
    const RestPaintDetail& d = *p.detail;
    m.put("imageRef", d.image_ref);
    if (const auto& a = d.image_transform) {
        const FlatRef rows = t.array();
        // The matrix goes out as two rows, a c e and b d f; the identity is [[1, 0, 0], [0, 1,
        // 0]].
        for (const auto& row : {std::array{a->a(), a->c(), a->e()}, std::array{a->b(), a->d(), a->f()}}) {
            const FlatRef r = t.array();
            for (double v : row) t.push(r, t.floating(v));
            t.push(rows, r);
        }
        t.append_constant(o, "imageTransform", rows);
    }
    m.put("scaleMode", d.scale_mode);
    m.put("scalingFactor", d.scaling_factor);
    m.put("rotation", d.rotation);
    if (const auto& f = d.filters) {
        const FlatRef filters = t.object();
        for (std::size_t k = 0; k < kFilterKeys.size(); ++k)
            if ((*f)[k]) t.append_constant(filters, kFilterKeys[k], t.floating(*(*f)[k]));
        t.append_constant(o, "filters", filters);
    }
    if (!d.handles.empty()) {
        const FlatRef handles = t.array();
        for (const Point& h : d.handles) t.push(handles, rest_point_json(t, h));
        t.append_constant(o, "gradientHandlePositions", handles);
    }
    // A gradient has its stops, if none: a stop its colour, null when it didn't read.
    if (!d.stops.empty() || p.type->starts_with("GRADIENT_")) {
        const FlatRef stops = t.array();
        for (const RestStopRecord& s : d.stops) {
            const FlatRef stop = t.object();
            if (s.position) t.append_constant(stop, "position", t.floating(*s.position));
            t.append_constant(stop, "color", s.color ? rest_color_json(t, *s.color) : t.null());
            put_bound_color(t, stop, s.color_variable);
            t.push(stops, stop);
        }
        t.append_constant(o, "gradientStops", stops);
    }
    return o;
}

FlatRef rest_paints_json(FlatJson& t, std::span<const RestPaintRecord> list) {
    const FlatRef out = t.array();
    for (const RestPaintRecord& p : list) t.push(out, rest_paint_json(t, p));
    return out;
}

// The gradient's frame is three points: start, end and one that sets the width. Fewer than two
// readable handles count as none, and the kind's default frame is used.
Gradient rest_build_gradient(GradientKind kind, const RestPaintRecord& paint) {
    Gradient g;
    g.kind = kind;
    const RestPaintDetail& d = paint.details();
    std::vector<Point> pts;
    for (const Point& p : d.handles) pts.push_back({rest_clamp(p.x, -1000, 1000), rest_clamp(p.y, -1000, 1000)});
    if (pts.size() >= 2) {
        g.from = pts[0];
        g.to = pts[1];
        // The missing width point is the end point turned a quarter about the start, at the same
        // distance: from (0, 0) to (1, 0) gives (0, 1).
        g.width = pts.size() >= 3 ? pts[2] : Point{pts[0].x - (pts[1].y - pts[0].y), pts[0].y + (pts[1].x - pts[0].x)};
    } else if (kind == GradientKind::linear) {
        // The width matches what the formula above gives for these two points: 0.5 - 1 = -0.5 and
        // 0 + 0 = 0.
        g.from = {0.5, 0};
        g.to = {0.5, 1};
        g.width = {-0.5, 0};
    } else {
        g.from = {0.5, 0.5};
        g.to = {0.5, 1};
        g.width = {1, 0.5};
    }
    // The cap applies to the records, before stops that can't be built are dropped.
    for (const RestStopRecord& s : rest_capped(std::span(d.stops)))
        if (auto stop = build_stop(s)) g.stops.push_back(*stop);
    // A gradient never leaves here without stops: with none usable it runs from opaque black to
    // transparent black.
    if (g.stops.empty()) g.stops = {ColorStop{0, Color{0, 0, 0, 1}}, ColorStop{1, Color{0, 0, 0, 0}}};
    return g;
}

Gradient rest_read_gradient(GradientKind kind, FlatValue paint) { return rest_build_gradient(kind, rest_paint_record(paint)); }

// Gives none without a warning when the type is missing, and with one when the type isn't
// supported.
std::optional<Paint> rest_build_paint(RestImport& im, const RestPaintRecord& paint) {
    if (!paint.type) return std::nullopt;
    const std::string_view type = *paint.type;
    Paint p;
    // The opacity is clamped here, before a solid's alpha is multiplied in below.
    p.opacity = static_cast<float>(rest_clamp(paint.opacity.value_or(1), 0, 1));
    std::optional<GradientKind> gradient;
    if (type == "GRADIENT_LINEAR") gradient = GradientKind::linear;
    if (type == "GRADIENT_RADIAL") gradient = GradientKind::radial;
    if (type == "GRADIENT_ANGULAR") gradient = GradientKind::angular;
    if (type == "GRADIENT_DIAMOND") gradient = GradientKind::diamond;
    if (type != "SOLID" && type != "IMAGE" && !gradient) {
        rest_import_warn(im, fmt::format("{} paints are not supported and were skipped", rest_cut_text(type)));
        return std::nullopt;
    }
    p.visible = paint.visible.value_or(true);
    auto mode = paint.blend ? rest_parse_blend_mode(*paint.blend) : std::nullopt;
    // A paint doesn't take pass-through: that, an unknown name and no name all become normal.
    p.blend = mode && *mode != BlendMode::passThrough ? *mode : BlendMode::normal;
    if (type == "SOLID") {
        if (const auto& color = paint.color) {
            p.kind = SolidPaint{Color{color->r, color->g, color->b, 1}};
            // Opacity 0.5 with a colour alpha of 0.5 gives 0.25, and the colour itself is stored
            // opaque so the alpha doesn't count twice.
            p.opacity *= color->a;
        } else {
            // A solid whose colour didn't read stays, as opaque black, rather than being dropped.
            p.kind = SolidPaint{Color{0, 0, 0, 1}};
        }
    } else if (gradient) {
        p.kind = rest_build_gradient(*gradient, paint);
    } else {
        p.kind = build_image(im, paint.details());
    }
    return p;
}

std::optional<Paint> rest_read_paint(RestImport& im, FlatValue paint) { return rest_build_paint(im, rest_paint_record(paint)); }

// The span returned views either `storage` or the mapped tables, so it holds only while the caller
// keeps that storage alive and unchanged.
std::optional<std::span<const RestPaintRecord>> rest_paint_records(const RestImport& im, FlatValue json, std::string_view key,
                                                                   std::vector<RestPaintRecord>& storage) {
    FlatValue arr = rest_member(json, key);
    // An unsigned number in place of the array is the number of a mapped list; one that names no
    // list gives none.
    if (arr && arr.is_number_unsigned()) {
        if (auto list = rest_tables(im).records.paint_list(arr.get<std::uint64_t>())) return rest_capped(*list);
        return std::nullopt;
    }
    // A missing key gives none, but an empty array gives an empty span, so callers can tell paints
    // not given from no paints.
    if (!arr || !arr->is_array()) return std::nullopt;
    // Callers may pass the same vector again; records left from an earlier call would otherwise
    // join this list.
    storage.clear();
    for (FlatValue e : rest_get_array(json, key)) storage.push_back(rest_paint_record(e));
    return std::span<const RestPaintRecord>(storage);
}

// Skipped records leave no gap, so a paint's index can be lower than its record's.
std::vector<Paint> rest_build_paints(RestImport& im, std::span<const RestPaintRecord> list) {
    std::vector<Paint> out;
    for (const RestPaintRecord& r : list)
        if (auto p = rest_build_paint(im, r)) out.push_back(std::move(*p));
    return out;
}

std::optional<std::vector<Paint>> rest_read_paints(RestImport& im, FlatValue json, std::string_view key) {
    // This has to live until the paints are built, since the list may look into it.
    std::vector<RestPaintRecord> storage;
    const auto list = rest_paint_records(im, json, key, storage);
    if (!list) return std::nullopt;
    return rest_build_paints(im, *list);
}

}  // namespace zelto
