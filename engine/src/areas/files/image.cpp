// The image area: placing images (image_place*.cpp), and the adjustments of image paints with the
// built-in and saved presets.
#include "image.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "image_place.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/image_presets.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_messages.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// A file keeps at most this many saved presets.
constexpr std::size_t kMaxSavedPresets = 500;
// Saved preset names are cut to this many characters.
constexpr std::size_t kPresetNameChars = 100;

// Ties a JSON key to the ImageFilters member it sets, so one loop can read and clamp the
// adjustments by name instead of branching for each.
struct FilterKey {
    std::string_view key;
    float ImageFilters::*field;
};
// Both loops of image_apply_filter_object run over this table: a key without a row is refused as
// unknown, and a field without a row is never clamped.
constexpr FilterKey kFilterKeys[] = {
    {"exposure", &ImageFilters::exposure},       {"contrast", &ImageFilters::contrast},
    {"saturation", &ImageFilters::saturation},   {"temperature", &ImageFilters::temperature},
    {"tint", &ImageFilters::tint},               {"highlights", &ImageFilters::highlights},
    {"shadows", &ImageFilters::shadows},
};

// The members of `arg` over `base`, in key order; the first that is not a number or no adjustment
// stops the reading. Every value ends within -1..1, a value that is not finite as 0.
std::expected<ImageFilters, CmdError> image_apply_filter_object(std::string_view cmd, ImageFilters base, const Json& arg) {
    if (!arg.is_object()) return std::unexpected(cmd_error(cmd, "filters: an object of adjustments"));
    for (const auto& [key, value] : arg.items()) {
        // The number test comes before the key lookup, so {"foo": "x"} is reported as not a number
        // rather than as an unknown adjustment.
        const auto number = cmd_json_number(value);
        if (!number) return std::unexpected(cmd_error_owned(cmd, fmt::format("filters.{}: a number", key)));
        const auto* k = std::find_if(std::begin(kFilterKeys), std::end(kFilterKeys),
                                     [&](const FilterKey& f) { return f.key == key; });
        if (k == std::end(kFilterKeys)) return std::unexpected(cmd_error_owned(cmd, fmt::format("unknown adjustment `{}`", key)));
        // Clamping while still a double keeps a value such as 1e300 from overflowing the narrowing
        // to float; it simply becomes 1.
        base.*(k->field) = static_cast<float>(std::clamp(*number, -1.0, 1.0));
    }
    // This pass covers the whole result and not just the keys in `arg`, so values that came in
    // with `base`, from a preset or a paint, obey the range too. Finiteness has to be tested
    // first, since clamping alone would turn infinity into 1 instead of 0.
    for (const FilterKey& k : kFilterKeys) {
        float& v = base.*(k.field);
        v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    return base;
}

// `target`: fill (default) or stroke.
std::expected<bool, CmdError> target_is_fill(std::string_view cmd, const Json& args) {
    // The plural words are accepted as well; another word is an error and does not fall back to
    // fill.
    const auto t = cmd_arg_str_opt(args, "target");
    if (!t || *t == "fill" || *t == "fills") return true;
    if (*t == "stroke" || *t == "strokes") return false;
    return std::unexpected(cmd_error(cmd, "target: fill|stroke"));
}

// Names are compared exactly, case included. The pointer leads into the document's own list, so it
// must not be kept across a change of that list; null means no saved preset has the name.
const ImagePreset* saved_preset(const Document& doc, std::string_view name) {
    const auto& list = *doc.image_presets;
    auto it = std::find_if(list.begin(), list.end(), [&](const ImagePreset& p) { return p.name == name; });
    return it == list.end() ? nullptr : &*it;
}

// Settles the arguments first, then rewrites the matching image paints of each target layer. With
// both `preset` and `filters`, the preset is the base and the named filters win: a preset contrast
// of 0.2 with filters {"contrast": 0.5} ends at 0.5, while the preset's other values stay.
CmdResult cmd_image_adjust(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "image.adjust";
    auto ids = ctx.target_ids(cmd, args);
    if (!ids) return std::unexpected(ids.error());
    auto fill = target_is_fill(cmd, args);
    if (!fill) return std::unexpected(fill.error());
    // The index counts all paints of the list, not just the images: with a solid paint first and
    // an image second, the image is index 1.
    std::optional<std::uint64_t> index;
    if (cmd_arg_value_opt(args, "index")) {
        auto i = cmd_arg_uint(cmd, args, "index");
        if (!i) return std::unexpected(i.error());
        index = *i;
    }
    DocTab* tab = ctx.tab;
    std::optional<ImageFilters> preset;
    if (auto name = cmd_arg_str_opt(args, "preset")) {
        if (!tab) return std::unexpected(CmdError::no_document());
        // Saved presets are looked up before the built-in ones, so a saved preset named "warm"
        // hides the built-in "warm" in that document.
        if (const ImagePreset* p = saved_preset(*tab->document, *name)) preset = p->filters;
        else preset = doc_image_filter_preset(*name);
        if (!preset) return std::unexpected(cmd_error_no_preset(cmd, *name));
    }
    const Json* filters = cmd_arg_value_opt(args, "filters");
    if (!filters && !preset) return std::unexpected(cmd_error(cmd, "pass `preset` or `filters`"));
    // The catalogue row does not require a document, so the tab is tested here, after argument
    // errors have had their turn.
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    std::uint64_t changed = 0;
    for (NodeId id : *ids) {
        const Node* n = doc_node(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        // The layer is first inspected through the const node, and mutable access is taken just
        // for layers that hold an image paint. Layers without one are passed over silently; they
        // matter only if nothing at all changes.
        const auto& list = *fill ? n->fills() : n->strokes();
        if (std::none_of(list.begin(), list.end(), [](const Paint& p) { return std::holds_alternative<ImagePaint>(p.kind); }))
            continue;
        Node* m = doc_node_mut_opt(doc, id);
        if (!m) return std::unexpected(CmdError::no_such_node(id));
        std::vector<Paint>& paints = *fill ? m->fills_mut() : m->strokes_mut();
        bool layer_changed = false;
        for (std::size_t i = 0; i < paints.size(); ++i) {
            auto* image = std::get_if<ImagePaint>(&paints[i].kind);
            if (!image || (index && *index != i)) continue;
            // A preset replaces the paint's adjustments as a whole. Without one, the filters are
            // laid over the current values: a paint with exposure 0.3 given {"contrast": 0.5}
            // keeps its 0.3.
            ImageFilters next = preset ? *preset : image->filters;
            if (filters) {
                auto read = image_apply_filter_object(cmd, next, *filters);
                // Whether the object can be read depends on `filters` alone, not on the paint, so
                // a bad one fails at the first matching paint, before a value has been written.
                if (!read) return std::unexpected(read.error());
                next = *read;
            }
            image->filters = next;
            // Counts paints, not layers, and includes those whose values come out the same as
            // before.
            ++changed;
            layer_changed = true;
        }
        // The paints were edited directly, so the layer's reference to a fill or stroke style is
        // dropped; otherwise it would still name a style its paints no longer follow.
        if (layer_changed) (*fill ? m->styles_mut().fill : m->styles_mut().stroke).reset();
    }
    if (changed == 0)
        return std::unexpected(cmd_error(cmd, index ? "no image paint at that index" : "the layers have no image paints"));
    return Json{{"changed", changed}};
}

// The adjustments of the first suitable image paint of the named or selected layers.
std::optional<ImageFilters> filters_from_layers(const Document& doc, const std::vector<NodeId>& ids, bool fill,
                                                std::optional<std::uint64_t> index) {
    // Layers are tried in the order given, and ids without a node are skipped. The index is a
    // preference within each layer: if it names a paint that is no image, or lies past the end,
    // the first image paint of that same layer is taken.
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const auto& list = fill ? n->fills() : n->strokes();
        if (index && *index < list.size())
            if (const auto* image = std::get_if<ImagePaint>(&list[static_cast<std::size_t>(*index)].kind))
                return image->filters;
        for (const Paint& p : list)
            if (const auto* image = std::get_if<ImagePaint>(&p.kind)) return image->filters;
    }
    return std::nullopt;
}

// Takes the adjustments either from `filters` or from an existing image paint, then stores them
// under the name. The document is opened for change only once a source has been found.
CmdResult cmd_image_save_preset(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "image.savePreset";
    auto raw = cmd_arg_str(cmd, args, "name");
    if (!raw) return std::unexpected(raw.error());
    // The emptiness test below, the match against stored presets and the returned name all use
    // this shortened form, not the raw argument.
    const std::string name = var_trim_cut(*raw, kPresetNameChars);
    if (name.empty()) return std::unexpected(cmd_error(cmd, "`name` is empty"));
    DocTab* tab = ctx.tab;
    ImageFilters adjustments;
    if (const Json* filters = cmd_arg_value_opt(args, "filters")) {
        // Starts from default adjustments and not from a layer, so keys left out of `filters` keep
        // their defaults.
        auto read = image_apply_filter_object(cmd, ImageFilters{}, *filters);
        if (!read) return std::unexpected(read.error());
        if (!tab) return std::unexpected(CmdError::no_document());
        adjustments = *read;
    } else {
        auto fill = target_is_fill(cmd, args);
        if (!fill) return std::unexpected(fill.error());
        std::optional<std::uint64_t> index;
        if (auto d = cmd_arg_number_opt(args, "index")) {
            // Below 0 took every image paint, as no index does.
            if (!(*d >= 0)) return std::unexpected(CmdError::invalid_params(std::string(cmd), "`index` out of range"));
            // A huge number saturates, ends past each list, and so leads filters_from_layers to
            // the first image paint.
            index = saturating_cast<std::uint64_t>(*d);
        }
        if (!tab) return std::unexpected(CmdError::no_document());
        auto taken = filters_from_layers(*tab->document, cmd_arg_target_ids(ctx.tab, args), *fill, index);
        if (!taken) return std::unexpected(cmd_error(cmd, "pass `filters`, or select a layer with an image paint"));
        adjustments = *taken;
    }
    Document& doc = doc_mut(*tab);
    auto& list = doc.image_presets.mut();
    // A known name is overwritten in place and keeps its position, which works even with 500
    // presets stored; the limit stops only a new name.
    auto it = std::find_if(list.begin(), list.end(), [&](const ImagePreset& p) { return p.name == name; });
    if (it != list.end()) it->filters = adjustments;
    else if (list.size() >= kMaxSavedPresets)
        return std::unexpected(cmd_error_owned(cmd, fmt::format("a file keeps at most {} presets", kMaxSavedPresets)));
    else list.push_back({name, adjustments});
    return Json{{"name", name}, {"filters", json_ser_image_filters_e(adjustments)}};
}

// Reads ctx.tab without a null test, as cmd_image_presets does, so both need an open document,
// unlike the two handlers above whose rows switch that requirement off.
CmdResult cmd_image_delete_preset(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "image.deletePreset";
    auto name = cmd_arg_str(cmd, args, "name");
    if (!name) return std::unexpected(name.error());
    if (!saved_preset(*ctx.tab->document, *name)) return std::unexpected(cmd_error_no_preset(cmd, *name));
    // Reached only when the name exists, so a failed delete never asks for the mutable document.
    std::erase_if(ctx.doc().image_presets.mut(), [&](const ImagePreset& p) { return p.name == *name; });
    return cmd_ok();
}

// The two lists stay apart because a saved preset may share its name with a built-in id; saved
// ones have no id or label, just the name.
CmdResult cmd_image_presets(const CmdCtx& ctx, const Json&) {
    Json built_in = Json::array();
    for (const ImagePresetRow& row : doc_image_builtin_presets())
        built_in.push_back(Json{{"id", row.id}, {"label", row.label}, {"filters", json_ser_image_filters_e(row.filters)}});
    Json saved = Json::array();
    for (const ImagePreset& p : *ctx.tab->document->image_presets)
        saved.push_back(Json{{"name", p.name}, {"filters", json_ser_image_filters_e(p.filters)}});
    return Json{{"builtIn", std::move(built_in)}, {"saved", std::move(saved)}};
}

}  // namespace

// The image area's rows in catalogue order.
std::span<const CommandSpec> image_rows() {
    // Static storage keeps the returned span valid after the call. The rows with needs_document
    // off belong to handlers that test the tab themselves.
    static const CommandSpec kRows[] = {
        {"image.place", "Place image",
         "{data (base64) | path, x?, y?, width?, height?, parent?, mode? (fill|fit|crop|tile), name? (default Image)} → "
         "{id, image, width, "
         "height, imageProfile (its embedded colour profile; null: taken as sRGB)}",
         cmd_image_place, true, {}, 1110},
        {"image.adjust", "Adjust image", R"~({ids?, target? (fill|stroke, default fill), index? (default every image paint), preset? (vivid|muted|warm|cool|blackAndWhite|fade|reset, or the name of a preset saved in the file), filters? ({exposure, contrast, saturation, temperature, tint, highlights, shadows}: each -1..1, applied over the preset)}  sets the adjustments of the layers' image paints; returns {changed})~", cmd_image_adjust, true, {.needs_document = false}, 13010},
        {"image.savePreset", "Save image preset", R"~({name, filters? (default the adjustments of the first image paint of `ids`/the selection), ids?, target?, index?}  saved in the file; a preset with the same name is replaced)~", cmd_image_save_preset, true, {.needs_document = false}, 13020},
        {"image.deletePreset", "Delete image preset", R"~({name})~", cmd_image_delete_preset, true, {}, 13030},
        {"image.presets", "Image presets", R"~({} → {builtIn: [{id, label, filters}], saved: [{name, filters}]})~", cmd_image_presets, false, {}, 13040},
    };
    return kRows;
}

}  // namespace zelto
