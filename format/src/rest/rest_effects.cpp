#include "zelto/format/rest/rest_effects.hpp"

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/format/rest/rest_json.hpp"
#include "zelto/format/rest/rest_paints.hpp"

namespace zelto {

namespace {

Point offset_of(FlatValue e, std::string_view key, Point fallback, double limit) {
    FlatValue o = rest_member(e, key);
    auto v = o ? rest_read_vector(*o) : std::nullopt;
    return v ? Point{rest_clamp(v->x, -limit, limit), rest_clamp(v->y, -limit, limit)} : fallback;
}

Color color_of(FlatValue e, std::string_view key, Color fallback) {
    FlatValue c = rest_member(e, key);
    return c ? rest_read_color(*c).value_or(fallback) : fallback;
}

BlendMode blend_of(FlatValue e) {
    auto b = rest_get_text(e, "blendMode");
    auto mode = b ? rest_parse_blend_mode(*b) : std::nullopt;
    return mode && *mode != BlendMode::passThrough ? *mode : BlendMode::normal;
}

Shadow shadow(FlatValue e, double radius) {
    Shadow s;
    s.radius = radius;
    s.color = color_of(e, "color", Color{0, 0, 0, 0.25f});
    s.offset = offset_of(e, "offset", Point{0, 0}, kRestLengthMax);
    s.spread = rest_clamp(rest_get_number(e, "spread").value_or(0), -kRestLengthMax, kRestLengthMax);
    s.blend = blend_of(e);
    s.show_behind = rest_get_bool(e, "showShadowBehindNode").value_or(false);
    return s;
}

Blur blur(FlatValue e, double radius) {
    Blur b;
    b.radius = std::min(radius, 10000.0);
    b.blur_type = rest_get_text(e, "blurType") == "PROGRESSIVE" ? BlurType::progressive : BlurType::uniform;
    b.start_radius = rest_clamp(rest_get_number(e, "startRadius").value_or(0), 0, 10000);
    b.start = offset_of(e, "startOffset", Point{0.5, 0}, 1000);
    b.end = offset_of(e, "endOffset", Point{0.5, 1}, 1000);
    return b;
}

template <class T>
void grain_size(T& out, FlatValue e) {
    out.size = 0.5;
    out.size_y.reset();
    if (auto s = rest_get_number(e, "noiseSize")) out.size = rest_clamp(*s, 0, kRestLengthMax);
    FlatValue v = rest_member(e, "noiseSizeVector");
    if (auto xy = v ? rest_read_vector(*v) : std::nullopt) {
        out.size = rest_clamp(xy->x, 0, kRestLengthMax);
        if (xy->x != xy->y) out.size_y = rest_clamp(xy->y, 0, kRestLengthMax);
    }
}

std::optional<EffectKind> effect_kind(RestImport& im, FlatValue e, std::string_view type, double radius) {
    if (type == "DROP_SHADOW") return DropShadow{shadow(e, radius)};
    if (type == "INNER_SHADOW") return InnerShadow{shadow(e, radius)};
    if (type == "LAYER_BLUR") return LayerBlur{blur(e, radius)};
    if (type == "BACKGROUND_BLUR") return BackgroundBlur{blur(e, radius)};
    if (type == "NOISE") {
        Noise n;
        const auto mode = rest_get_text(e, "noiseType");
        n.mode = mode == "DUOTONE" ? NoiseMode::duo : mode == "MULTITONE" ? NoiseMode::multi : NoiseMode::mono;
        grain_size(n, e);
        n.density = rest_clamp(rest_get_number(e, "density").value_or(0.5), 0, 1);
        n.color = color_of(e, "color", Color{0, 0, 0, 0.25f});
        n.secondary = color_of(e, "secondaryColor", Color{1, 1, 1, 0.25f});
        n.opacity = static_cast<float>(rest_clamp(rest_get_number(e, "opacity").value_or(0.25), 0, 1));
        n.blend = blend_of(e);
        return n;
    }
    if (type == "TEXTURE") {
        Texture t;
        grain_size(t, e);
        t.radius = rest_clamp(rest_get_number(e, "radius").value_or(4), 0, kRestLengthMax);
        t.clip_to_shape = rest_get_bool(e, "clipToShape").value_or(false);
        return t;
    }
    if (type == "GLASS") {
        Glass g;
        g.light_angle = rest_clamp(rest_get_number(e, "lightAngle").value_or(-45), -3600, 3600);
        g.light_intensity = rest_clamp(rest_get_number(e, "lightIntensity").value_or(0.8), 0, 1);
        g.refraction = rest_clamp(rest_get_number(e, "refraction").value_or(0.8), 0, 1);
        g.depth = rest_clamp(rest_get_number(e, "depth").value_or(20), 1, 1000);
        g.dispersion = rest_clamp(rest_get_number(e, "dispersion").value_or(0.5), 0, 1);
        g.frost = rest_clamp(rest_get_number(e, "radius").value_or(4), 0, 1000);
        g.splay = rest_clamp(rest_get_number(e, "splay").value_or(0), 0, 1);
        return g;
    }
    rest_import_warn(im, fmt::format("{} effects are not supported and were skipped", rest_cut_text(type)));
    return std::nullopt;
}

}  // namespace

std::vector<Effect> rest_read_effects(RestImport& im, FlatValue json) {
    std::vector<Effect> out;
    for (FlatValue e : rest_get_array(json, "effects")) {
        if (!e.is_object()) continue;
        const double radius = rest_clamp(rest_get_number(e, "radius").value_or(0), 0, kRestLengthMax);
        auto type = rest_get_text(e, "type");
        if (!type) continue;
        auto kind = effect_kind(im, e, *type, radius);
        if (!kind) continue;
        out.push_back(Effect{std::move(*kind), rest_get_bool(e, "visible").value_or(true)});
    }
    return out;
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
        g.size = rest_clamp(rest_get_number(e, "sectionSize").value_or(g.kind == GridKind::grid ? 10 : 0), 0, kRestLengthMax);
        auto count = rest_get_number(e, "count");
        g.count = count && *count >= 1 && *count <= 1000 ? static_cast<std::uint32_t>(*count) : 0;
        g.gutter = rest_clamp(rest_get_number(e, "gutterSize").value_or(20), 0, kRestLengthMax);
        g.offset = rest_clamp(rest_get_number(e, "offset").value_or(0), 0, kRestLengthMax);
        const auto align = rest_get_text(e, "alignment");
        g.align = align == "MIN" ? GridAlign::min : align == "CENTER" ? GridAlign::center
                  : align == "MAX" ? GridAlign::max : GridAlign::stretch;
        g.color = color_of(e, "color", g.kind == GridKind::rows ? Color{0, 0.4f, 1, 0.1f} : Color{1, 0, 0, 0.1f});
        g.visible = rest_get_bool(e, "visible").value_or(true);
        out.push_back(g);
    }
    return out;
}

}  // namespace zelto
