// Font listing, OpenType features and variable-font axes of the text area.
#include <algorithm>

#include "text_cmds.hpp"
#include "text_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Arguments that are no object count as no flags and are never passed to the reader.
bool flag_set(const Json& args, std::string_view key) {
    if (!args.is_object()) return false;
    return cmd_arg_bool_opt(args, key).value_or(false);
}

// Takes the tag apart from the highest byte down, so 0x6C696761 reads "liga".
std::string tag_text(std::uint32_t tag) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((tag >> shift) & 0xFF));
    return utf8_encode(utf8_decode(bytes));  // invalid bytes become U+FFFD
}

// Hidden axes are listed too, marked by `hidden`; leaving them out is up to the reader.
Json text_axes_json(const FontFace& face) {
    Json out = Json::array();
    for (const FontAxis& a : face.axes) {
        Json o = Json::object();
        o["default"] = a.default_value;
        o["hidden"] = a.hidden;
        o["max"] = a.max;
        o["min"] = a.min;
        o["name"] = a.name;
        o["tag"] = a.tag;
        out.push_back(std::move(o));
    }
    return out;
}

Json text_instances_json(const FontFace& face) {
    Json out = Json::array();
    for (const NamedInstance& inst : face.instances) {
        Json vars = Json::object();
        // Coordinates belong to axes by position only. The shorter list sets the count, so with
        // two axes and one coordinate only the first axis gets a value.
        const std::size_t n = std::min(face.axes.size(), inst.coords.size());
        for (std::size_t i = 0; i < n; ++i) vars[face.axes[i].tag] = inst.coords[i];
        Json o = Json::object();
        o["name"] = inst.name;
        o["variations"] = std::move(vars);
        out.push_back(std::move(o));
    }
    return out;
}

// Without a `style` the Regular face is asked for. The result can be empty, so callers test it
// before use.
SharedFace text_face_from_args(const Json& args, const std::string& family) {
    return text_font_resolve(family, cmd_arg_str_opt(args, "style").value_or("Regular"));
}

}  // namespace

// The arguments select one of four answers: no family lists the families, `features` the tags of
// one face, `axes` its axes and named instances, and a bare family its styles. If both flags are
// set, `features` wins.
CmdResult cmd_text_fonts(const CmdCtx&, const Json& args) {
    const auto family = cmd_arg_str_opt(args, "family");
    if (!family) {
        Json out = Json::array();
        for (const std::string& f : text_family_names()) out.push_back(f);
        return out;
    }
    const bool features = flag_set(args, "features"), axes = flag_set(args, "axes");
    if (features) {
        Json out = Json::array();
        // A face that is not found gives an empty array here, while the axes answer below gives
        // null.
        if (SharedFace face = text_face_from_args(args, *family))
            for (std::uint32_t tag : face->features) out.push_back(tag_text(tag));
        return out;
    }
    if (axes) {
        SharedFace face = text_face_from_args(args, *family);
        if (!face) return Json(nullptr);
        Json o = Json::object();
        o["axes"] = text_axes_json(*face);
        o["family"] = face->family;
        o["instances"] = text_instances_json(*face);
        return o;
    }
    Json out = Json::array();
    for (const std::string& s : text_family_style_names(*family)) out.push_back(s);
    return out;
}

CmdResult cmd_text_set_features(const CmdCtx& ctx, const Json& args) {
    // A null value takes the place of a missing argument, so cmd_json_features decides what
    // absence means.
    const Json none;
    const Json* v = args.is_object() ? cmd_arg_value_opt(args, "features") : nullptr;
    // Parsed before the layer is touched, so a bad argument changes nothing.
    auto settings = cmd_json_features("text.setFeatures", v ? *v : none);
    if (!settings) return std::unexpected(settings.error());
    const bool replace = cmd_arg_bool_opt(args, "replace").value_or(false);
    return text_layer_frame(ctx, args, [&](TextData& t) {
        // With `replace` the given switches become the whole set; without it they are merged into
        // the features already there.
        if (replace) t.features.clear();
        for (const FeatureSwitch& f : *settings) {
            // A switch has three states: true and false are both stored under the tag, while one
            // without a value removes the entry. Switching a feature off is therefore not the same
            // as forgetting it.
            if (f.on) t.features[f.tag] = *f.on;
            else t.features.erase(f.tag);
        }
    });
}

// Axes are written into a TextStyle through text_range_frame, whereas features are written into
// the layer's TextData as a whole.
CmdResult cmd_text_set_variations(const CmdCtx& ctx, const Json& args) {
    const Json none;
    const Json* v = args.is_object() ? cmd_arg_value_opt(args, "variations") : nullptr;
    auto axes = cmd_json_variations("text.setVariations", v ? *v : none);
    if (!axes) return std::unexpected(axes.error());
    const bool replace = cmd_arg_bool_opt(args, "replace").value_or(false);
    // `replace` is handed on with the axes, so text_style_apply_axes does the merging or clearing
    // for each style it is given.
    return text_range_frame(ctx, args, [&](TextStyle& s) { text_style_apply_axes(replace, *axes, s); });
}

}  // namespace zelto
