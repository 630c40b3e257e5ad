// Paints of REST nodes: solids (their alpha folded into the opacity), gradients, images.
#include "zelto/format/rest/rest_paints.hpp"

#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/format/rest/rest_json.hpp"

namespace zelto {

namespace {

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

std::optional<ColorStop> read_stop(FlatValue e) {
    auto pos = rest_get_number(e, "position");
    FlatValue c = rest_member(e, "color");
    auto color = c ? rest_read_color(*c) : std::nullopt;
    if (!pos || !color) return std::nullopt;
    return ColorStop{static_cast<float>(rest_clamp(*pos, 0, 1)), *color};
}

ImagePaint read_image(RestImport& im, FlatValue paint) {
    ImagePaint img;
    const auto mode = rest_get_text(paint, "scaleMode");
    if (mode == "FIT") img.scale_mode = ScaleMode::fit;
    if (mode == "TILE") img.scale_mode = ScaleMode::tile;
    if (mode == "STRETCH") {
        img.scale_mode = ScaleMode::crop;
        FlatValue t = rest_member(paint, "imageTransform");
        if (auto m = t ? rest_read_transform(*t) : std::nullopt; m && std::abs(m->a()) > 1e-9 && std::abs(m->d()) > 1e-9)
            img.crop = *m;
    }
    img.image = rest_image_key(im, rest_get_text(paint, "imageRef").value_or(""));
    if (auto s = rest_get_number(paint, "scalingFactor")) img.scale = *s > 0 ? std::min(*s, 1000.0) : 1;
    const double deg = rest_clamp(rest_get_number(paint, "rotation").value_or(0), -1e6, 1e6);
    auto turns = static_cast<std::int64_t>(std::round(deg / 90)) % 4;
    img.rotation = static_cast<std::int32_t>(turns < 0 ? turns + 4 : turns);
    if (FlatValue f = rest_member(paint, "filters")) {
        auto get = [&](std::string_view k) { return static_cast<float>(rest_clamp(rest_get_number(*f, k).value_or(0), -1, 1)); };
        img.filters = ImageFilters{get("exposure"), get("contrast"), get("saturation"), get("temperature"),
                                   get("tint"),     get("highlights"), get("shadows")};
    }
    return img;
}

}  // namespace

std::optional<BlendMode> rest_parse_blend_mode(std::string_view name) {
    for (const auto& [text, mode] : kBlendNames)
        if (text == name) return mode;
    return std::nullopt;
}

Gradient rest_read_gradient(GradientKind kind, FlatValue paint) {
    Gradient g;
    g.kind = kind;
    std::vector<Point> pts;
    for (FlatValue h : rest_get_array(paint, "gradientHandlePositions")) {
        if (auto p = rest_read_vector(h)) pts.push_back({rest_clamp(p->x, -1000, 1000), rest_clamp(p->y, -1000, 1000)});
        if (pts.size() == 3) break;
    }
    if (pts.size() >= 2) {
        g.from = pts[0];
        g.to = pts[1];
        g.width = pts.size() >= 3 ? pts[2] : Point{pts[0].x - (pts[1].y - pts[0].y), pts[0].y + (pts[1].x - pts[0].x)};
    } else if (kind == GradientKind::linear) {
        g.from = {0.5, 0};
        g.to = {0.5, 1};
        g.width = {-0.5, 0};
    } else {
        g.from = {0.5, 0.5};
        g.to = {0.5, 1};
        g.width = {1, 0.5};
    }
    for (FlatValue s : rest_get_array(paint, "gradientStops"))
        if (auto stop = read_stop(s)) g.stops.push_back(*stop);
    if (g.stops.empty()) g.stops = {ColorStop{0, Color{0, 0, 0, 1}}, ColorStop{1, Color{0, 0, 0, 0}}};
    return g;
}

std::optional<Paint> rest_read_paint(RestImport& im, FlatValue paint) {
    auto type = rest_get_text(paint, "type");
    if (!type) return std::nullopt;
    Paint p;
    p.opacity = static_cast<float>(rest_clamp(rest_get_number(paint, "opacity").value_or(1), 0, 1));
    std::optional<GradientKind> gradient;
    if (*type == "GRADIENT_LINEAR") gradient = GradientKind::linear;
    if (*type == "GRADIENT_RADIAL") gradient = GradientKind::radial;
    if (*type == "GRADIENT_ANGULAR") gradient = GradientKind::angular;
    if (*type == "GRADIENT_DIAMOND") gradient = GradientKind::diamond;
    if (*type != "SOLID" && *type != "IMAGE" && !gradient) {
        rest_import_warn(im, fmt::format("{} paints are not supported and were skipped", rest_cut_text(*type)));
        return std::nullopt;
    }
    p.visible = rest_get_bool(paint, "visible").value_or(true);
    auto blend = rest_get_text(paint, "blendMode");
    auto mode = blend ? rest_parse_blend_mode(*blend) : std::nullopt;
    p.blend = mode && *mode != BlendMode::passThrough ? *mode : BlendMode::normal;
    if (*type == "SOLID") {
        FlatValue c = rest_member(paint, "color");
        if (auto color = c ? rest_read_color(*c) : std::nullopt) {
            p.kind = SolidPaint{Color{color->r, color->g, color->b, 1}};
            p.opacity *= color->a;
        } else {
            p.kind = SolidPaint{Color{0, 0, 0, 1}};
        }
    } else if (gradient) {
        p.kind = rest_read_gradient(*gradient, paint);
    } else {
        p.kind = read_image(im, paint);
    }
    return p;
}

std::optional<std::vector<Paint>> rest_read_paints(RestImport& im, FlatValue json, std::string_view key) {
    FlatValue arr = rest_member(json, key);
    if (!arr || !arr->is_array()) return std::nullopt;
    std::vector<Paint> out;
    for (FlatValue e : rest_get_array(json, key))
        if (auto p = rest_read_paint(im, e)) out.push_back(std::move(*p));
    return out;
}

}  // namespace zelto
