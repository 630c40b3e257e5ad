/*
 * Turns paint descriptions into values ready for display: labels, sorted gradient stops and
 * sampled colours, image filter presets, the crop that makes an image cover its box, and the cells
 * of a repeating pattern. Sampling a gradient builds on doc_gradient_stops, and finding a preset
 * by text searches the same table that doc_image_builtin_presets hands out. The functions keep no
 * changing state.
 */
#include "zelto/document/paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <unicode/uchar.h>

#include "record_text.hpp"
#include "zelto/document/image_presets.hpp"

namespace zelto {

namespace {

// Tests for finite values first because std::clamp would let NaN through; infinity also becomes 0,
// not 1.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Total order of floats: negative NaN first, positive NaN last.
std::int32_t total_order_key(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    // Negative floats have larger bits for larger magnitudes, so flipping the lower 31 bits
    // reverses them into rising order. Thus -2 sorts below -1, and -0 gets key -1, just under the
    // 0 of +0.
    return i < 0 ? static_cast<std::int32_t>(i ^ 0x7FFFFFFF) : i;
}

const ImagePresetRow kPresets[] = {
    {"vivid", "Vivid", {0, 0.2f, 0.45f, 0, 0, -0.1f, 0.1f}},
    {"muted", "Muted", {0, -0.15f, -0.45f, 0, 0, 0, 0}},
    {"warm", "Warm", {0, 0, 0.1f, 0.5f, 0.1f, 0, 0}},
    {"cool", "Cool", {0, 0, 0, -0.5f, -0.05f, 0, 0}},
    {"blackAndWhite", "Black & white", {0, 0.15f, -1, 0, 0, 0, 0}},
    {"fade", "Fade", {0, -0.35f, -0.2f, 0, 0, -0.1f, 0.35f}},
    {"reset", "Reset", {0, 0, 0, 0, 0, 0, 0}},
};

}  // namespace

std::span<const ImagePresetRow> doc_image_builtin_presets() { return kPresets; }

Paint doc_solid_paint(Color c) { return Paint{SolidPaint{c}, 1.0f, true, BlendMode::normal}; }

std::string doc_paint_label(const Paint& p) {
    if (auto* s = std::get_if<SolidPaint>(&p.kind)) return doc_color_hex6(s->color);
    if (auto* g = std::get_if<Gradient>(&p.kind)) {
        switch (g->kind) {
            case GradientKind::linear: return "Linear";
            case GradientKind::radial: return "Radial";
            case GradientKind::angular: return "Angular";
            case GradientKind::diamond: return "Diamond";
        }
        return "Linear";
    }
    if (std::holds_alternative<ImagePaint>(p.kind)) return "Image";
    // Whatever is left is labelled as a pattern, so a new paint kind needs its own branch above.
    return "Pattern";
}

std::vector<ColorStop> doc_gradient_stops(const Gradient& g) {
    // The result is never empty, which lets doc_gradient_color_at call front() and back() without
    // a check.
    if (g.stops.empty()) return {ColorStop{0, Color{0, 0, 0, 1}}};
    std::vector<ColorStop> out = g.stops;
    // A plain comparison of positions would break the ordering rules of the sort once one is NaN.
    // The stable sort keeps stops at the same position in their given order.
    std::stable_sort(out.begin(), out.end(), [](const ColorStop& a, const ColorStop& b) {
        return total_order_key(a.position) < total_order_key(b.position);
    });
    return out;
}

// With stops at 0.2 and 0.8, t = 0.1 gives the first colour, 0.5 an even mix and 0.9 the last
// colour. A t that is not finite counts as 0.
Color doc_gradient_color_at(const Gradient& g, float t) {
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    std::vector<ColorStop> stops = doc_gradient_stops(g);
    if (t <= stops.front().position) return stops.front().color;
    // N: first stop at or above t; none means t is past every stop.
    std::size_t n = stops.size();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i].position >= t) {
            n = i;
            break;
        }
    }
    if (n == stops.size()) return stops.back().color;
    // P: last stop below t (exists, since the first stop lies below t or is NaN and skipped above).
    std::size_t p = n;
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i].position < t) p = i;
    // Still equal when no stop lies below t, which happens when the stops before N have NaN
    // positions.
    if (p == n) return stops[n].color;
    const ColorStop& P = stops[p];
    const ColorStop& N = stops[n];
    float d = N.position - P.position;
    // Stops closer than a millionth are not divided by; the colour jumps straight to N.
    float u = d > 1e-6f ? (t - P.position) / d : 1.0f;
    u = clamp01(u);
    auto mix = [u](float a, float b) { return clamp01(a + (b - a) * u); };
    return {mix(P.color.r, N.color.r), mix(P.color.g, N.color.g), mix(P.color.b, N.color.b),
            mix(P.color.a, N.color.a)};
}

std::optional<ImageFilters> doc_image_filter_preset(std::string_view text) {
    // Alphanumeric characters of any script, lower-cased.
    auto reduce = [](std::string_view s) {
        std::string out;
        for (char32_t c : record_text::decode_utf8(s)) {
            auto uc = static_cast<UChar32>(c);
            if (u_isalnum(uc)) record_text::append_utf8(out, static_cast<char32_t>(u_tolower(uc)));
        }
        return out;
    };
    // Punctuation, spaces and case drop out, so "Black-and-White" matches the id and "black &
    // white" the label. Text without letters or digits gives an empty key, which no row has.
    std::string key = reduce(text);
    for (const auto& row : kPresets) {
        if (reduce(row.id) == key || reduce(row.label) == key) return row.filters;
    }
    return std::nullopt;
}

bool doc_image_filters_is_neutral(const ImageFilters& f) {
    return f.exposure == 0 && f.contrast == 0 && f.saturation == 0 && f.temperature == 0 && f.tint == 0 &&
           f.highlights == 0 && f.shadows == 0;
}

// The result is in fractions of the image. A 200 by 100 image in a 100 by 100 box gives s = 1,
// scales 0.5 and 1, and offsets 0.25 and 0: the middle half of the width at full height.
Affine doc_image_crop_transform(const ImagePaint& p, double image_w, double image_h, double box_w, double box_h) {
    if (p.crop && p.crop->is_finite() && std::fabs(p.crop->a()) > 1e-9 && std::fabs(p.crop->d()) > 1e-9)
        return *p.crop;
    double iw = image_w > 1 ? image_w : 1;
    double ih = image_h > 1 ? image_h : 1;
    // An odd rotation swaps the image's sides before they are fitted to the box.
    if ((p.rotation & 1) != 0) std::swap(iw, ih);
    double bw = box_w < 1e-6 || std::isnan(box_w) ? 1e-6 : box_w;
    double bh = box_h < 1e-6 || std::isnan(box_h) ? 1e-6 : box_h;
    // The larger ratio makes the image cover the box; the smaller would leave part of it bare.
    double s = std::max(bw / iw, bh / ih);
    return Affine{{bw / (s * iw), 0, 0, bh / (s * ih), (s * iw - bw) / (2 * s * iw), (s * ih - bh) / (2 * s * ih)}};
}

std::optional<PatternTiling> doc_pattern_tiling(const PatternPaint& p, double tile_w, double tile_h, double box_w,
                                                double box_h) {
    double scale = std::isfinite(p.scale) ? std::clamp(p.scale, 0.01, 100.0) : 1.0;
    double tw = tile_w * scale;
    double th = tile_h * scale;
    // Written as negated comparisons so that zero and negative tile sizes are refused along with
    // tiny ones.
    if (!std::isfinite(tw) || !std::isfinite(th) || !(tw > 1e-6) || !(th > 1e-6)) return std::nullopt;
    auto gap = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 10000.0) : 0.0; };
    PatternTiling out;
    out.cell_width = tw + gap(p.spacing.x);
    out.cell_height = th + gap(p.spacing.y);
    switch (p.tile) {
        case PatternTile::grid: out.offsets = {{0, 0}}; break;
        case PatternTile::horizontalHex:
            // The offsets use the height of one row, so they must be set before the cell doubles
            // to hold two. A 40 by 20 cell becomes 40 by 40, with copies at (20, 20) and (-20, 20)
            // filling the shifted second row.
            out.offsets = {{0, 0}, {out.cell_width / 2, out.cell_height}, {-out.cell_width / 2, out.cell_height}};
            out.cell_height *= 2;
            break;
        case PatternTile::verticalHex:
            out.offsets = {{0, 0}, {out.cell_width, out.cell_height / 2}, {out.cell_width, -out.cell_height / 2}};
            out.cell_width *= 2;
            break;
    }
    double k = p.align == PatternAlign::center ? 0.5 : p.align == PatternAlign::end ? 1.0 : 0.0;
    // Aligns the bare tile without its gap: a tile 40 wide in a box of 100 starts at 30 when
    // centred and at 60 at the end.
    out.start_x = (box_w - tw) * k;
    out.start_y = (box_h - th) * k;
    if (!std::isfinite(out.start_x)) out.start_x = 0;
    if (!std::isfinite(out.start_y)) out.start_y = 0;
    out.scale = scale;
    return out;
}

bool doc_paint_list_eq(const std::vector<Paint>& a, const std::vector<Paint>& b) { return a == b; }

}  // namespace zelto
