// Paints as the exchange file's paint messages; the images they use are stored once per digest.
#include <cmath>

#include "zelto/format/fig/fig_node_writers.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/render/gradient_concentric.hpp"

namespace zelto {

namespace {

// Turns paints into the exchange file's paint objects. fig_paints_value walks a layer's list and
// hands each paint with its index to fig_write_paint, which picks the fields by kind and looks up
// bound colours under that index. Gradients go through fig_gradient_transform for their matrix.
// Images go through image_digest, which hashes the bytes, adds them to the writer's shared image
// list and remembers the result per key. What can't be expressed is reported as a warning on the
// same writer.
constexpr std::uint64_t kImageMaxBytes = 268'435'456;

KiwiValue paint_f32(double v) { return KiwiValue::float32(fig_float(v)); }

// Gives -1 for a character that isn't a hex digit, which hex_bytes tests before it combines two
// digits.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads two digits per byte, so "1f" gives 1 * 16 + 15 = 31. One bad digit empties the whole
// result instead of leaving a shortened hash, and an odd last digit is ignored.
std::vector<std::uint8_t> hex_bytes(std::string_view hex) {
    std::vector<std::uint8_t> out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

// The digest of the image under `key`, hashed once per export; none when it isn't written.
const std::optional<std::string>& image_digest(FigWriter& w, const std::string& key) {
    // A remembered empty result counts as a hit too, so an image that can't be written is warned
    // about on its first use and not again for later paints with the same key.
    if (auto it = w.image_digests.find(key); it != w.image_digests.end()) return it->second;
    std::optional<std::string> digest;
    // The key has to be recorded before the warnings below: fig_warn_for_image takes the length of
    // this list as the number of the image it speaks of.
    if (w.piece) w.piece->image_keys.push_back(key);
    const auto& index = w.document.image_index.get();
    auto entry = index.find(key);
    if (entry == index.end() || !entry->second.data) {
        fig_warn_for_image(w, "image fills whose image isn't in the document were written without one");
    } else if (entry->second.data->size() > kImageMaxBytes) {
        fig_warn_for_image(w, "images larger than 256 MB were left out");
    } else {
        digest = file_sha256_hex(*entry->second.data);
        bool stored = false;
        // Two keys can hold the same bytes. The digest is compared with those already stored, so
        // the second key gets the same digest and adds no second copy.
        for (const auto& [d, bytes] : w.images) stored = stored || d == *digest;
        if (!stored) w.images.emplace_back(*digest, entry->second.data);
    }
    return w.image_digests.emplace(key, std::move(digest)).first->second;
}

// The linear case leaves the switch instead of returning, so a value outside the enumerators also
// ends as a linear gradient.
const char* gradient_type(GradientKind k) {
    switch (k) {
        case GradientKind::radial: return "GRADIENT_RADIAL";
        case GradientKind::angular: return "GRADIENT_ANGULAR";
        case GradientKind::diamond: return "GRADIENT_DIAMOND";
        case GradientKind::linear: break;
    }
    return "GRADIENT_LINEAR";
}

// Crop is written as STRETCH, and it is the one mode for which fig_write_paint adds the crop
// matrix. As with the gradient names, the last return also covers values outside the enumerators.
const char* scale_mode_name(ScaleMode m) {
    switch (m) {
        case ScaleMode::fit: return "FIT";
        case ScaleMode::crop: return "STRETCH";
        case ScaleMode::tile: return "TILE";
        case ScaleMode::fill: break;
    }
    return "FILL";
}

KiwiValue stop_value(const ColorStop& s) {
    return kiwi_object("color", fig_color_value(s.color), "position", paint_f32(s.position));
}

}  // namespace

// The enumerator's number is the index into the table, so the names must stay in the order of
// BlendMode: a mode added or moved there needs the same change here. Numbers past the 19 names
// fall back to NORMAL.
const char* fig_blend_mode_name(BlendMode blend) {
    static constexpr const char* kNames[] = {"PASS_THROUGH", "NORMAL",      "DARKEN",     "MULTIPLY",   "LINEAR_BURN",
                                             "COLOR_BURN",   "LIGHTEN",     "SCREEN",     "LINEAR_DODGE", "COLOR_DODGE",
                                             "OVERLAY",      "SOFT_LIGHT",  "HARD_LIGHT", "DIFFERENCE", "EXCLUSION",
                                             "HUE",          "SATURATION",  "COLOR",      "LUMINOSITY"};
    const auto i = static_cast<std::size_t>(blend);
    return i < std::size(kNames) ? kNames[i] : "NORMAL";
}

// The three handles define a map from the unit square to the layer, o + s * u + t * v, and the
// file takes its inverse, from layer to gradient space. With from (0, 0.5), to (1, 0.5) and width
// (0, 1), a linear gradient has u = (1, 0), v = (0, 1), o = (0, 0), which gives the identity.
KiwiValue fig_gradient_transform(FigWriter& w, const Gradient& g) {
    const Point F = g.from, T = g.to, W = g.width;
    Point u, v, o;
    if (g.kind == GradientKind::linear) {
        // A linear gradient starts at the middle of the square's left edge: (0, 0.5) maps to from,
        // (1, 0.5) to the end handle and (0, 1) to the width handle. Hence u is the full handle
        // vector while v is doubled.
        u = {T.x - F.x, T.y - F.y};
        v = {2 * (W.x - F.x), 2 * (W.y - F.y)};
        o = {F.x - (W.x - F.x), F.y - (W.y - F.y)};
    } else {
        // The other kinds have their centre in the middle of the square: (0.5, 0.5) maps to from,
        // (1, 0.5) to the end handle and (0.5, 1) to the width handle. Both axes are therefore
        // doubled, and the origin lies one half of each before the centre.
        u = {2 * (T.x - F.x), 2 * (T.y - F.y)};
        v = {2 * (W.x - F.x), 2 * (W.y - F.y)};
        o = {F.x - (T.x - F.x) - (W.x - F.x), F.y - (T.y - F.y) - (W.y - F.y)};
    }
    const double det = u.x * v.y - v.x * u.y;
    const bool finite = std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(u.x) && std::isfinite(u.y) &&
                        std::isfinite(v.x) && std::isfinite(v.y);
    // The inverse divides by det, which is zero when the handles lie on one line. The negated
    // comparison also catches a det that is NaN, which a plain "less than" would let through.
    if (!finite || !(std::abs(det) > 1e-12)) {
        fig_warn(w, "gradients with handles on one line were written with the default direction");
        return fig_matrix_value({1, 0, 0, 1, 0, 0});
    }
    // fig_matrix_value takes (a, b, c, d, e, f) = (m00, m10, m01, m11, m02, m12).
    return fig_matrix_value({v.y / det, -u.y / det, -v.x / det, u.x / det, (v.x * o.y - v.y * o.x) / det,
                             (u.y * o.x - u.x * o.y) / det});
}

// The position is the paint's index in the layer's own list, since the binding tables are keyed by
// it. An empty result means that the paint has no form in the file and the caller must skip it.
std::optional<KiwiValue> fig_write_paint(FigWriter& w, const Paint& paint, FigPaintList list, std::size_t position,
                                         const FigBindings& bindings) {
    if (std::holds_alternative<PatternPaint>(paint.kind)) {
        fig_warn(w, "pattern fills were left out");
        return std::nullopt;
    }
    FigFields f;
    f.reserve(8);  // every kind but images fits
    f.push_back({"visible", KiwiValue::boolean(paint.visible)});
    f.push_back({"blendMode", KiwiValue::enumeration(fig_blend_mode_name(paint.blend))});
    double opacity = paint.opacity;
    if (const auto* solid = std::get_if<SolidPaint>(&paint.kind)) {
        f.push_back({"type", KiwiValue::enumeration("SOLID")});
        // The colour's alpha moves into the paint's opacity and the colour is written opaque, so
        // that alpha isn't applied twice. A paint opacity of 0.5 with a colour alpha of 0.5 gives
        // opacity 0.25 and alpha 1.
        Color opaque = solid->color;
        opaque.a = 1;
        f.push_back({"color", fig_color_value(opaque)});
        if (auto it = bindings.paint_colors.find({list, position}); it != bindings.paint_colors.end())
            f.push_back({"colorVar", it->second});
        opacity = double(paint.opacity) * double(solid->color.a);
    } else if (const auto* g = std::get_if<Gradient>(&paint.kind)) {
        // The format's radial gradients have one centre and start at a point.
        const std::optional<Gradient> concentric = render_gradient_concentric(*g);
        if (concentric) {
            fig_warn(w, "radial gradients' focal points were written as circles about one centre");
            g = &*concentric;
        }
        f.push_back({"type", KiwiValue::enumeration(gradient_type(g->kind))});
        std::vector<KiwiValue> stops;
        stops.reserve(g->stops.size());
        for (const ColorStop& s : g->stops) stops.push_back(stop_value(s));
        f.push_back({"stops", KiwiValue::array(std::move(stops))});
        f.push_back({"transform", fig_gradient_transform(w, *g)});
        // Re-spread stops are colours of their own: no variable stands behind them.
        const auto first = bindings.stop_colors.lower_bound({list, position, 0});
        if (!concentric && first != bindings.stop_colors.end() && std::get<0>(first->first) == list &&
            std::get<1>(first->first) == position) {
            std::vector<KiwiValue> vars;
            vars.reserve(g->stops.size());
            // Unbound stops are repeated here as well, just without colorVar, so stopsVar has as
            // many entries as stops and in the same order.
            for (std::size_t i = 0; i < g->stops.size(); ++i) {
                FigFields sv;
                sv.push_back({"color", fig_color_value(g->stops[i].color)});
                if (auto it = bindings.stop_colors.find({list, position, i}); it != bindings.stop_colors.end())
                    sv.push_back({"colorVar", it->second});
                sv.push_back({"position", paint_f32(g->stops[i].position)});
                vars.push_back(KiwiValue::object(std::move(sv)));
            }
            f.push_back({"stopsVar", KiwiValue::array(std::move(vars))});
        }
    } else if (const auto* image = std::get_if<ImagePaint>(&paint.kind)) {
        f.push_back({"type", KiwiValue::enumeration("IMAGE")});
        const auto& digest = image_digest(w, image->image);
        // A paint whose image wasn't stored keeps its place in the list and is written with an
        // empty hash.
        f.push_back({"image", KiwiValue::object({{"hash", KiwiValue::bytes(digest ? hex_bytes(*digest) : std::vector<std::uint8_t>{})},
                                                 {"name", KiwiValue::str("")}})});
        f.push_back({"imageScaleMode", KiwiValue::enumeration(scale_mode_name(image->scale_mode))});
        // The mask keeps the rotation to quarter turns from 0 to 3: a value of 3 gives 270 degrees
        // and 5 wraps round to 90.
        f.push_back({"rotation", KiwiValue::float32(float(90 * (static_cast<std::uint32_t>(image->rotation) & 3u)))});
        f.push_back({"scale", paint_f32(image->scale)});
        if (image->scale_mode == ScaleMode::crop && image->crop) f.push_back({"transform", fig_matrix_value(image->crop->m)});
        const ImageFilters& a = image->filters;
        // One adjustment is enough for the warning, and the break keeps it to one count per paint.
        // The negated test treats NaN as set.
        for (float v : {a.exposure, a.contrast, a.saturation, a.temperature, a.tint, a.highlights, a.shadows})
            if (!(v == 0)) {
                fig_warn(w, "image adjustments (exposure, contrast, \u2026) were left out");
                break;
            }
    }
    f.push_back({"opacity", paint_f32(opacity)});
    return KiwiValue::object(std::move(f));
}

KiwiValue fig_paints_value(FigWriter& w, const std::vector<Paint>& paints, FigPaintList list,
                           const FigBindings& bindings) {
    std::vector<KiwiValue> out;
    out.reserve(paints.size());
    // The index counts the paints that are left out too. In a list of a pattern and a solid, the
    // solid is the first one written but still finds its variable under position 1.
    for (std::size_t i = 0; i < paints.size(); ++i)
        if (auto p = fig_write_paint(w, paints[i], list, i, bindings)) out.push_back(std::move(*p));
    return KiwiValue::array(std::move(out));
}

}  // namespace zelto
