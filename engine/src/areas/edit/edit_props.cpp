// Copy, paste and default properties.
#include <algorithm>

#include "edit.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"

namespace zelto {

namespace {

// A value past the end of the name table becomes null, so an out-of-range alignment is never used
// to index it.
Json stroke_align_json(StrokeAlign a) {
    const auto i = static_cast<std::size_t>(a);
    return i < EnumNames<StrokeAlign>::count ? Json(std::string(EnumNames<StrokeAlign>::all[i])) : Json(nullptr);
}

// The kinds that keep cornerRadius and cornerSmoothing in a paste; for other kinds, text among
// them, both keys are dropped before the properties are applied.
bool takes_corners(const NodeKind& k) {
    return doc_kind_is<FrameKind>(k) || doc_kind_is<SectionKind>(k) ||
           doc_kind_is<RectangleKind>(k) || doc_kind_is<PolygonKind>(k) ||
           doc_kind_is<StarKind>(k) || doc_kind_is<VectorKind>(k) ||
           doc_kind_is<ComponentKind>(k) || doc_kind_is<ComponentSetKind>(k) ||
           doc_kind_is<InstanceKind>(k);
}

// Stores the snapshot of the source layer; the result is the snapshot.
[[nodiscard]] std::expected<Json, CmdError> store_snapshot(const CmdCtx& ctx, const Json& args, std::string_view cmd,
                                             std::string_view empty_msg) {
    DocTab* tab = ctx.tab;
    const std::vector<NodeId> ids = cmd_arg_target_ids(tab, args);
    if (ids.empty()) return std::unexpected(CmdError::invalid_params(std::string(cmd), std::string(empty_msg)));
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    // A layer that isn't there has nothing to copy: the stored snapshot stays as it was.
    if (!doc_node(doc, ids.front())) return std::unexpected(CmdError::no_such_node(ids.front()));
    // Only the first target is read, however many are given.
    Json snap = props_snapshot(doc, ids.front());
    // The image entries go along with the snapshot because a paste may land in a document whose
    // index lacks them. An image used by both a fill and a stroke is stored once, and a key absent
    // from the source index is skipped.
    std::map<std::string, ImageEntry> images;
    if (const Node* n = doc_node(doc, ids.front()))
        for (const auto* list : {&n->fills(), &n->strokes()})
            for (const Paint& p : *list)
                if (const auto* img = std::get_if<ImagePaint>(&p.kind))
                    if (auto it = doc.image_index->find(img->image); it != doc.image_index->end())
                        images.emplace(it->first, it->second);
    // The clipboard is touched only after the last failure exit, and its three fields change
    // together: a paste reads the images and the source tab as belonging to this snapshot.
    LayerClipboard& clip = engine_clipboard(ctx.engine);
    clip.properties = snap;
    clip.properties_images = std::move(images);
    clip.properties_tab = tab->id;
    return snap;
}

}  // namespace

// Gives null for a missing layer, otherwise an object whose keys are the property names that
// pasting hands to cmd_apply_props. A key renamed here must also be renamed in the filters of
// cmd_edit_paste_properties.
Json props_snapshot(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return nullptr;
    Json o = Json::object();
    o["fills"] = json_ser_paints_e(n->fills());
    o["strokes"] = json_ser_paints_e(n->strokes());
    o["strokeWeight"] = json_f64(n->stroke().weight);
    o["strokeAlign"] = stroke_align_json(n->stroke().align);
    o["effects"] = json_ser_effects_e(n->effects());
    o["opacity"] = json_f32(n->opacity);
    o["blend"] = json_ser_blend_mode_e(n->blend);
    Json radii = Json::array();
    for (double r : n->corners().radii) radii.push_back(json_f64(r));
    o["cornerRadius"] = std::move(radii);
    o["cornerSmoothing"] = json_f64(n->corners().smoothing);
    // Font and spacing keys exist only for a text layer, and come from the layer's own style;
    // style runs are not consulted.
    if (const auto* text = n->as<TextData>()) {
        const TextStyle& s = text->style;
        o["fontFamily"] = s.font_family;
        o["fontStyle"] = s.font_style;
        o["fontSize"] = json_f64(s.font_size);
        Json axes = Json::object();
        for (const auto& [tag, value] : s.variations) axes[tag] = json_f64(value);
        o["fontVariations"] = std::move(axes);
        o["lineHeight"] = json_ser_line_height_e(s.line_height);
        o["letterSpacing"] = json_ser_letter_spacing_e(s.letter_spacing);
    }
    return json_normalize(o);
}

CmdResult cmd_edit_copy_properties(const CmdCtx& ctx, const Json& args) {
    return store_snapshot(ctx, args, "edit.copyProperties", "select one layer");
}

// Writes the same clipboard fields as copying does, so the next paste applies this snapshot.
// Unlike copying, it answers with a plain ok instead of the snapshot.
CmdResult cmd_edit_set_default_properties(const CmdCtx& ctx, const Json& args) {
    auto r = store_snapshot(ctx, args, "edit.setDefaultProperties", "select a layer");
    if (!r) return std::unexpected(r.error());
    return cmd_ok();
}

CmdResult cmd_edit_paste_properties(const CmdCtx& ctx, const Json& args) {
    // Taken by value, so the properties and images stay fixed while the document is edited below.
    const LayerClipboard clip = engine_clipboard(ctx.engine);
    if (!clip.properties)
        return std::unexpected(CmdError::unavailable("edit.pasteProperties", "no copied properties"));
    auto targets = ctx.target_ids("edit.pasteProperties", args);
    if (!targets) return std::unexpected(targets.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    Json base = clip.properties->is_object() ? *clip.properties : Json::object();
    // Pattern paints are pasted only within the tab they were copied from. Elsewhere a list of a
    // solid and a pattern keeps the solid, and a list with nothing but a pattern becomes an empty
    // array, which is still applied.
    if (tab->id != clip.properties_tab)
        for (const char* key : {"fills", "strokes"})
            if (auto it = base.find(key); it != base.end() && it->is_array())
                it->erase(std::remove_if(it->begin(), it->end(),
                                         [](const Json& p) {
                                             // The object test comes first so that the type is
                                             // asked only of objects; an entry without a type
                                             // compares as null and stays.
                                             return p.is_object() && p.value("type", Json()) == Json("pattern");
                                         }),
                          it->end());
    Document& doc = doc_mut(*tab);
    // Looks through the read-only index first, so the writable one is requested only when at least
    // one image is missing.
    bool need_images = false;
    for (const auto& [key, entry] : clip.properties_images)
        if (!doc.image_index->contains(key)) need_images = true;
    if (need_images) {
        auto& index = doc.image_index.mut();
        // Inserting leaves existing keys alone: where the document already has an image under that
        // key, its own entry wins.
        for (const auto& [key, entry] : clip.properties_images) index.emplace(key, entry);
    }
    for (NodeId id : *targets) {
        // A fresh copy for each target, since the filters below erase keys by kind. With a
        // rectangle followed by a text layer, erasing from a shared object would lose the font
        // keys before the text layer got them.
        Json props = base;
        const Node* n = doc_node(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        if (!n->is<TextData>()) {
            // Has no step of its own: erasing already returns the next entry, and advancing again
            // would skip one.
            for (auto it = props.begin(); it != props.end();) {
                const std::string& k = it.key();
                if ((k.size() > 4 && k.starts_with("font")) || k == "lineHeight" || k == "letterSpacing")
                    it = props.erase(it);
                else
                    ++it;
            }
        }
        if (!takes_corners(n->kind)) {
            props.erase("cornerRadius");
            props.erase("cornerSmoothing");
        }
        // The first failure ends the command with earlier targets already changed; undoing those
        // is left to the rollback that follows a handler's error.
        if (auto r = cmd_apply_props("edit.pasteProperties", doc, id, props, *engine_context(ctx.engine).services()); !r)
            return std::unexpected(r.error());
    }
    return cmd_ok();
}

}  // namespace zelto
