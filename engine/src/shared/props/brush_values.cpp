/*
 * Turns command JSON into stroke brushes, and writes brushes and width points back as JSON. A
 * brush value has its keys brought to one spelling, its members read over the defaults, its preset
 * checked and its numbers bounded. Setting a slot parses the whole value first, so a refusal
 * leaves the old brush in place.
 */
#include "shared/props/brush_values.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelto/base/json.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/curves/brush.hpp"
#include "zelto/engine/props/apply_props.hpp"

namespace zelto {

namespace {

// A member that is present must be a JSON number; absent keeps the default.
bool read_number(const Json& obj, const char* key, double& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    auto r = codec_read_f64(*it);
    if (!r) return false;
    out = *r;
    return true;
}

}  // namespace

BrushValue cmd_json_brush(const Json& v) {
    // Valid without a brush means removal, whereas the bare `{}` returned further down means
    // refusal; callers tell the two apart by `valid`.
    if (v.is_null()) return {true, std::nullopt};
    Brush b;
    if (v.is_string()) {
        b.preset = v.get<std::string>();
    } else if (v.is_object()) {
        const Json o = json_snake_keys(v);
        if (auto it = o.find("preset"); it != o.end()) {
            auto s = codec_read_string(*it);
            if (!s) return {};
            b.preset = std::move(*s);
        }
        if (!read_number(o, "spacing", b.spacing) || !read_number(o, "size_jitter", b.size_jitter) ||
            !read_number(o, "rotation_jitter", b.rotation_jitter) || !read_number(o, "scatter", b.scatter))
            return {};
        if (auto it = o.find("seed"); it != o.end()) {
            // Whole numbers written without a fraction only: 1.5 and 2.0 are both refused.
            auto s = codec_read_unsigned(*it, std::numeric_limits<std::uint32_t>::max(), "u32");
            if (!s) return {};
            b.seed = static_cast<std::uint32_t>(*s);
        }
    } else {
        return {};
    }
    // Runs for text and object alike, so an object that names no preset is judged by the default
    // one in Brush.
    if (!path_brush_preset_by_id(b.preset)) return {};
    // Finiteness is tested first because std::clamp hands NaN back unchanged. A finite spacing of
    // 0 becomes 0.1 and 500 becomes 100, while a non-finite one falls back to 1.5.
    b.spacing = std::isfinite(b.spacing) ? std::clamp(b.spacing, 0.1, 100.0) : 1.5;
    b.size_jitter = std::isfinite(b.size_jitter) ? std::clamp(b.size_jitter, 0.0, 1.0) : 0.0;
    b.rotation_jitter = std::isfinite(b.rotation_jitter) ? std::clamp(b.rotation_jitter, 0.0, 1.0) : 0.0;
    b.scatter = std::isfinite(b.scatter) ? std::clamp(b.scatter, 0.0, 4.0) : 0.0;
    return {true, std::move(b)};
}

Json cmd_width_point_to_json(const WidthPoint& p) {
    if (p.bias == 0) return Json::array({json_f64(p.t), json_f64(p.scale)});
    return Json::array({json_f64(p.t), json_f64((1 - p.bias) * p.scale), json_f64((1 + p.bias) * p.scale)});
}

CmdResult stroke_brush_apply(std::optional<Brush>& slot, const Json& args) {
    if (args.is_object() && args.contains("preset")) {
        // The arguments themselves serve as the brush object, so spacing and the rest are read
        // beside `preset`. A null preset is turned into a null value, the form that clears the
        // slot.
        const Json value = args.at("preset").is_null() ? Json(nullptr) : args;
        BrushValue brush = cmd_json_brush(value);
        if (!brush.valid) return std::unexpected(CmdError::invalid_params("tool.pencilBrush", std::string(kBrushHelp)));
        slot = brush.brush;
    }
    Json out = Json::object();
    out["brush"] = slot ? json_ser_brush_e(*slot) : Json(nullptr);
    return out;
}

}  // namespace zelto
