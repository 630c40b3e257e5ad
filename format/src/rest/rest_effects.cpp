/*
 * Effects are read in two steps. A JSON element first becomes a RestEffectRecord whose missing or
 * unreadable fields stay empty, and rest_build_effects later turns records into document effects,
 * filling defaults and clamping ranges there. A node's "effects" may instead hold a number that
 * names an already mapped record list, which skips the first step. rest_effect_json goes the other
 * way and writes a record under the keys that rest_effect_record reads. Layout grids have no
 * record step: they go from JSON straight to document grids.
 */
#include "rest/rest_effects.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "zelto/base/json.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_paints.hpp"
#include "rest/rest_variable_values.hpp"

namespace zelto {

namespace {

// Limits x and y independently, so an out-of-range vector can change direction: with a limit of
// 1000, (2000, 500) becomes (1000, 500). The fallback is returned as given.
Point offset_of(const std::optional<Point>& v, Point fallback, double limit) {
    return v ? Point{rest_clamp(v->x, -limit, limit), rest_clamp(v->y, -limit, limit)} : fallback;
}

// A missing name, an unknown one and pass-through all end as normal, so an effect built here
// doesn't carry passThrough.
BlendMode blend_of(const RestEffectRecord& e) {
    auto mode = e.blend ? rest_parse_blend_mode(*e.blend) : std::nullopt;
    return mode && *mode != BlendMode::passThrough ? *mode : BlendMode::normal;
}

// Expects `radius` already clamped by rest_build_effects. Spread keeps its sign, so a shadow may
// also shrink. A missing color gives black at a quarter opacity.
Shadow shadow(const RestEffectRecord& e, double radius) {
    Shadow s;
    s.radius = radius;
    s.color = e.color.value_or(Color{0, 0, 0, 0.25f});
    s.offset = offset_of(e.offset, Point{0, 0}, kRestLengthMax);
    s.spread = rest_clamp(e.spread.value_or(0), -kRestLengthMax, kRestLengthMax);
    s.blend = blend_of(e);
    s.show_behind = e.show_behind.value_or(false);
    return s;
}

Blur blur(const RestEffectRecord& e, double radius) {
    Blur b;
    // Just the upper bound is applied here, because rest_build_effects has already raised negative
    // radii to 0.
    b.radius = std::min(radius, 10000.0);
    b.blur_type = e.blur_type == "PROGRESSIVE" ? BlurType::progressive : BlurType::uniform;
    b.start_radius = rest_clamp(e.start_radius.value_or(0), 0, 10000);
    // Without offsets the blur runs from (0.5, 0) to (0.5, 1).
    b.start = offset_of(e.start_offset, Point{0.5, 0}, 1000);
    b.end = offset_of(e.end_offset, Point{0.5, 1}, 1000);
    return b;
}

// Shared by Noise and Texture. The vector is read last and so wins over the single number; with
// neither, the size is 0.5. size_y is set for unequal axes alone: (2, 3) gives size 2 and size_y
// 3, while (2, 2) gives size 2 and leaves size_y empty.
template <class T>
void grain_size(T& out, const RestEffectRecord& e) {
    out.size = 0.5;
    out.size_y.reset();
    if (auto s = e.noise_size) out.size = rest_clamp(*s, 0, kRestLengthMax);
    if (const auto& xy = e.noise_size_vector) {
        out.size = rest_clamp(xy->x, 0, kRestLengthMax);
        if (xy->x != xy->y) out.size_y = rest_clamp(xy->y, 0, kRestLengthMax);
    }
}

// Chooses the document effect by type name; an unknown name adds a warning and gives nullopt,
// which makes rest_build_effects drop the element. `radius` has its missing case already turned
// into 0, which suits shadows and blurs. Texture and glass have a default of 4, so they go back to
// e.radius.
std::optional<EffectKind> effect_kind(RestImport& im, const RestEffectRecord& e, std::string_view type, double radius) {
    if (type == "DROP_SHADOW") return DropShadow{shadow(e, radius)};
    if (type == "INNER_SHADOW") return InnerShadow{shadow(e, radius)};
    if (type == "LAYER_BLUR") return LayerBlur{blur(e, radius)};
    if (type == "BACKGROUND_BLUR") return BackgroundBlur{blur(e, radius)};
    if (type == "NOISE") {
        Noise n;
        const auto& mode = e.noise_type;
        // A missing noise type compares unequal to both names and therefore gives mono, as an
        // unknown one does.
        n.mode = mode == "DUOTONE" ? NoiseMode::duo : mode == "MULTITONE" ? NoiseMode::multi : NoiseMode::mono;
        grain_size(n, e);
        n.density = rest_clamp(e.density.value_or(0.5), 0, 1);
        n.color = e.color.value_or(Color{0, 0, 0, 0.25f});
        n.secondary = e.secondary_color.value_or(Color{1, 1, 1, 0.25f});
        n.opacity = static_cast<float>(rest_clamp(e.opacity.value_or(0.25), 0, 1));
        n.blend = blend_of(e);
        return n;
    }
    if (type == "TEXTURE") {
        Texture t;
        grain_size(t, e);
        t.radius = rest_clamp(e.radius.value_or(4), 0, kRestLengthMax);
        t.clip_to_shape = e.clip_to_shape.value_or(false);
        return t;
    }
    if (type == "GLASS") {
        // A record without glass numbers is treated as six missing ones, so the defaults below
        // apply. The slot numbers follow kGlassKeys.
        const std::array<std::optional<double>, 6> none{};
        const auto& glass = e.glass ? *e.glass : none;
        Glass g;
        g.light_angle = rest_clamp(glass[0].value_or(-45), -3600, 3600);
        g.light_intensity = rest_clamp(glass[1].value_or(0.8), 0, 1);
        g.refraction = rest_clamp(glass[2].value_or(0.8), 0, 1);
        g.depth = rest_clamp(glass[3].value_or(20), 1, 1000);
        g.dispersion = rest_clamp(glass[4].value_or(0.5), 0, 1);
        g.frost = rest_clamp(e.radius.value_or(4), 0, 1000);
        g.splay = rest_clamp(glass[5].value_or(0), 0, 1);
        return g;
    }
    rest_import_warn(im, fmt::format("{} effects are not supported and were skipped", rest_cut_text(type)));
    return std::nullopt;
}

// The order is a contract: position k here is slot k of a record's glass array, and effect_kind
// reads the slots by number (3 is depth, 5 is splay). Reordering the keys without changing those
// numbers would swap values with no error.
constexpr std::array<std::string_view, 6> kGlassKeys{"lightAngle", "lightIntensity", "refraction", "depth", "dispersion", "splay"};

std::optional<Point> vector_of(FlatValue e, std::string_view key) {
    FlatValue o = rest_member(e, key);
    return o ? rest_read_vector(*o) : std::nullopt;
}

std::optional<Color> color_of(FlatValue e, std::string_view key) {
    FlatValue c = rest_member(e, key);
    return c ? rest_read_color(*c) : std::nullopt;
}

Color color_of(FlatValue e, std::string_view key, Color fallback) { return color_of(e, key).value_or(fallback); }

}  // namespace

// A non-object gives an empty record instead of being left out, so in rest_effect_records position
// i of the list still matches element i of the array. rest_build_effects skips such records later,
// as they have no type.
RestEffectRecord rest_effect_record(FlatValue e) {
    RestEffectRecord r;
    if (!e.is_object()) return r;
    // Read before the type check, so an element without a type still keeps its variable bindings.
    if (FlatValue bv = rest_get_object(e, "boundVariables"))
        for (const auto& [field, value] : bv->items())
            if (auto id = rest_alias_id(value)) r.bound.emplace_back(std::string(field), std::string(*id));
    r.type = rest_get_owned_text(e, "type");
    if (!r.type) return r;
    r.visible = rest_get_bool(e, "visible");
    r.radius = rest_get_number(e, "radius");
    r.spread = rest_get_number(e, "spread");
    r.start_radius = rest_get_number(e, "startRadius");
    r.density = rest_get_number(e, "density");
    r.opacity = rest_get_number(e, "opacity");
    r.noise_size = rest_get_number(e, "noiseSize");
    r.blend = rest_get_owned_text(e, "blendMode");
    r.noise_type = rest_get_owned_text(e, "noiseType");
    r.blur_type = rest_get_owned_text(e, "blurType");
    r.show_behind = rest_get_bool(e, "showShadowBehindNode");
    r.clip_to_shape = rest_get_bool(e, "clipToShape");
    r.color = color_of(e, "color");
    r.secondary_color = color_of(e, "secondaryColor");
    r.offset = vector_of(e, "offset");
    r.start_offset = vector_of(e, "startOffset");
    r.end_offset = vector_of(e, "endOffset");
    r.noise_size_vector = vector_of(e, "noiseSizeVector");
    // Other types leave `glass` empty, which is also what keeps rest_effect_json from writing the
    // glass keys for them.
    if (*r.type == "GLASS") {
        auto& glass = r.glass.emplace();
        for (std::size_t k = 0; k < kGlassKeys.size(); ++k) glass[k] = rest_get_number(e, kGlassKeys[k]);
    }
    return r;
}

// Counterpart of rest_effect_record: a field added to one needs the same key in the other, or it
// is lost when a record is written and read again.
FlatRef rest_effect_json(FlatJson& t, const RestEffectRecord& e) {
    const FlatRef o = t.object();
    const RestJsonMembers m{t, o};
    m.put("type", e.type);
    m.put("radius", e.radius);
    m.put("spread", e.spread);
    m.put("startRadius", e.start_radius);
    m.put("density", e.density);
    m.put("opacity", e.opacity);
    m.put("noiseSize", e.noise_size);
    m.put("visible", e.visible);
    m.put("showShadowBehindNode", e.show_behind);
    m.put("clipToShape", e.clip_to_shape);
    m.put("blendMode", e.blend);
    m.put("noiseType", e.noise_type);
    m.put("color", e.color);
    m.put("secondaryColor", e.secondary_color);
    m.put("offset", e.offset);
    m.put("startOffset", e.start_offset);
    m.put("endOffset", e.end_offset);
    m.put("noiseSizeVector", e.noise_size_vector);
    m.put("blurType", e.blur_type);
    if (e.glass)
        for (std::size_t k = 0; k < kGlassKeys.size(); ++k) m.put(kGlassKeys[k], (*e.glass)[k]);
    if (!e.bound.empty()) {
        const FlatRef bound = t.object();
        for (const auto& [field, id] : e.bound) t.append(bound, field, rest_alias_json(t, id));
        t.append_constant(o, "boundVariables", bound);
    }
    return o;
}

FlatRef rest_effects_json(FlatJson& t, std::span<const RestEffectRecord> list) {
    const FlatRef out = t.array();
    for (const RestEffectRecord& e : list) t.push(out, rest_effect_json(t, e));
    return out;
}

// The span points either into `storage` or into the mapped records of `im`, so it must not outlive
// them, and `storage` must not change while the span is in use. When "effects" is a number,
// `storage` is left untouched, old contents included.
std::span<const RestEffectRecord> rest_effect_records(const RestImport& im, FlatValue json, std::vector<RestEffectRecord>& storage) {
    FlatValue list = rest_member(json, "effects");
    if (list && list.is_number_unsigned()) {
        // A number without a mapped list ends here as an empty result.
        if (auto mapped = rest_tables(im).records.effect_list(list.get<std::uint64_t>())) return rest_capped(*mapped);
        return {};
    }
    storage.clear();
    for (FlatValue e : rest_get_array(json, "effects")) storage.push_back(rest_effect_record(e));
    return storage;
}

// The result can be shorter than `list`, so positions in the two need not match. Records without a
// type go silently, unknown types with the warning from effect_kind. Hidden effects stay in the
// list with their flag set to false.
std::vector<Effect> rest_build_effects(RestImport& im, std::span<const RestEffectRecord> list) {
    std::vector<Effect> out;
    for (const RestEffectRecord& e : list) {
        if (!e.type) continue;
        const double radius = rest_clamp(e.radius.value_or(0), 0, kRestLengthMax);
        auto kind = effect_kind(im, e, *e.type, radius);
        if (!kind) continue;
        out.push_back(Effect{std::move(*kind), e.visible.value_or(true)});
    }
    return out;
}

std::vector<Effect> rest_read_effects(RestImport& im, FlatValue json) {
    // Must live until the effects are built, since the records may lie in it.
    std::vector<RestEffectRecord> storage;
    return rest_build_effects(im, rest_effect_records(im, json, storage));
}

std::vector<LayoutGrid> rest_read_layout_grids(FlatValue json) {
    std::vector<LayoutGrid> out;
    for (FlatValue e : rest_get_array(json, "layoutGrids")) {
        const auto pattern = rest_get_text(e, "pattern");
        LayoutGrid g;
        if (pattern == "COLUMNS") {
            g.kind = GridKind::columns;
        } else if (pattern == "ROWS") {
            g.kind = GridKind::rows;
        } else if (pattern == "GRID") {
            g.kind = GridKind::grid;
        } else {
            continue;
        }
        // Square grids fall back to a size of 10, columns and rows to 0.
        g.size = rest_clamp(rest_get_number(e, "sectionSize").value_or(g.kind == GridKind::grid ? 10 : 0), 0, kRestLengthMax);
        auto count = rest_get_number(e, "count");
        // The range is tested before the cast because converting a double that doesn't fit the
        // integer type is undefined. 12.7 becomes 12; 0, 1001 and a missing count become 0.
        g.count = count && *count >= 1 && *count <= 1000 ? static_cast<std::uint32_t>(*count) : 0;
        g.gutter = rest_clamp(rest_get_number(e, "gutterSize").value_or(20), 0, kRestLengthMax);
        g.offset = rest_clamp(rest_get_number(e, "offset").value_or(0), 0, kRestLengthMax);
        const auto align = rest_get_text(e, "alignment");
        // A missing or unknown alignment means stretch.
        g.align = align == "MIN" ? GridAlign::min : align == "CENTER" ? GridAlign::center
                  : align == "MAX" ? GridAlign::max : GridAlign::stretch;
        g.color = color_of(e, "color", g.kind == GridKind::rows ? Color{0, 0.4f, 1, 0.1f} : Color{1, 0, 0, 0.1f});
        g.visible = rest_get_bool(e, "visible").value_or(true);
        out.push_back(g);
    }
    return out;
}

}  // namespace zelto
