// The fields of a REST node onto its layer, before the layer joins the document; the grouped
// readers (paints, strokes, layout, effects, text) each have their own file.
#include "rest/rest_layer_fields.hpp"

#include "rest/rest_bindings.hpp"
#include "rest/rest_effects.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_layout.hpp"
#include "rest/rest_paints.hpp"
#include "rest/rest_strokes.hpp"
#include "rest/rest_styles.hpp"
#include "rest/rest_vector.hpp"

namespace zelto {

namespace {

// Absent fields give a visible, unlocked, fully opaque layer that isn't a mask. An unknown blend
// mode leaves the one the node has.
void read_basics(Node& node, FlatValue json) {
    node.visible = rest_get_bool(json, "visible").value_or(true);
    node.locked = rest_get_bool(json, "locked").value_or(false);
    node.opacity = static_cast<float>(rest_clamp(rest_get_number(json, "opacity").value_or(1), 0, 1));
    if (auto b = rest_get_text(json, "blendMode"))
        if (auto mode = rest_parse_blend_mode(*b)) node.blend = *mode;
    node.is_mask = rest_get_bool(json, "isMask").value_or(false);
    const auto mask = rest_get_text(json, "maskType");
    // A missing or unknown mask type counts as alpha.
    node.mask_type = mask == "LUMINANCE" ? MaskType::luminance : mask == "VECTOR" ? MaskType::vector : MaskType::alpha;
}

// A field read as the value the layer already has keeps its shared record: a new layer then holds
// records only for what the file changes (most layers have no strokes, default stroke settings and
// no auto layout, and a record each cost a third of the import's memory).
template <class T>
void set_if_changed(const T& current, T value, void (Node::*set)(T), Node& node) {
    if (!(value == current)) (node.*set)(std::move(value));
}

// The paint records of one layer, with the storage handed to their reader. The storage has to live
// as long as the spans are used, which is until the bound variables are read at the end of
// rest_apply_layer_fields.
struct LayerPaints {
    std::vector<RestPaintRecord> fill_storage, stroke_storage;
    std::optional<std::span<const RestPaintRecord>> fills, strokes;
};

// Keeps the records in read for the caller besides building the paints. An absent list is kept
// apart from an empty one, since that matters for the fills of text.
void read_paints(RestImport& im, Node& node, FlatValue json, LayerPaints& read) {
    read.fills = rest_paint_records(im, json, "fills", read.fill_storage);
    read.strokes = rest_paint_records(im, json, "strokes", read.stroke_storage);
    if (read.fills) {
        // Built for a group too: its skipped paints are still reported.
        auto fills = rest_build_paints(im, *read.fills);
        if (!node.is<GroupKind>()) set_if_changed(node.fills(), std::move(fills), &Node::set_fills, node);
    } else if (!node.is<TextData>()) {
        // Without a fills list, text keeps the fills it already has, while other kinds end up with
        // none.
        set_if_changed(node.fills(), {}, &Node::set_fills, node);
    }
    set_if_changed(node.strokes(), read.strokes ? rest_build_paints(im, *read.strokes) : std::vector<Paint>{}, &Node::set_strokes,
                   node);
}

// Takes the three keys handled here, and only with text values. The node's map is opened for
// writing only once there is an entry to store.
void read_prop_refs(Node& node, FlatValue json) {
    FlatValue refs = rest_get_object(json, "componentPropertyReferences");
    if (!refs) return;
    for (const auto& [key, value] : refs->items()) {
        if (key != "mainComponent" && key != "characters" && key != "visible") continue;
        if (value.is_string()) node.prop_refs_mut()[key] = value.get<std::string>();
    }
}

void read_scrolling(Node& node, FlatValue json) {
    const auto overflow = rest_get_text(json, "overflowDirection");
    node.overflow = overflow == "HORIZONTAL_SCROLLING"               ? Overflow::horizontal
                    : overflow == "VERTICAL_SCROLLING"               ? Overflow::vertical
                    : overflow == "HORIZONTAL_AND_VERTICAL_SCROLLING" ? Overflow::both
                                                                     : Overflow::none;
    // The newer text field decides alone when it is present: with "SCROLLS" the layer scrolls even
    // if isFixed is true. An unknown value scrolls too.
    if (auto behaviour = rest_get_text(json, "scrollBehavior")) {
        node.scroll_position = *behaviour == "FIXED"            ? ScrollPosition::fixed
                               : *behaviour == "STICKY_SCROLLS" ? ScrollPosition::sticky
                                                                : ScrollPosition::scrolls;
    } else {
        node.scroll_position = rest_get_bool(json, "isFixed").value_or(false) ? ScrollPosition::fixed : ScrollPosition::scrolls;
    }
}

// Only queues work, with the node's JSON, since the layer isn't in the document yet.
void queue_prototype(RestImport& im, const Node& node, FlatValue json) {
    if (!rest_get_array(json, "interactions").empty() || rest_get_text(json, "transitionNodeID"))
        im.pending_reactions.emplace_back(node.id, json);
    auto id = rest_get_text(json, "id");
    // Leaves out just the overlay part: reactions are queued under the layer's own id and need no
    // REST id.
    if (!id) return;
    // Any one of the three fields marks an overlay, and the first node with an id keeps the entry.
    // The list stores a pointer to the map's value, so that entry must not be erased while the
    // list is in use.
    if (rest_member(json, "overlayPositionType") || rest_member(json, "overlayBackground") ||
        rest_member(json, "overlayBackgroundInteraction"))
        if (auto [at, added] = im.overlay_nodes.try_emplace(std::string(*id), json); added)
            im.overlays_to_keep.push_back(&at->second);
}

}  // namespace

// The node must already have its final kind, because many steps depend on it. The order matters in
// two places: the layer's own layout is set before its child layout is read, and the paint and
// effect records stay alive until the last call.
void rest_apply_layer_fields(RestImport& im, Node& node, FlatValue json, std::optional<LayoutMode> parent_layout) {
    read_basics(node, json);
    LayerPaints paints;
    read_paints(im, node, json, paints);
    // Starts from the settings the node has, so what the reader leaves alone stays as it was and
    // the comparison below sees only real changes. Corners are handled in the same way.
    StrokeProps stroke = node.stroke();
    rest_read_stroke_props(json, stroke);
    set_if_changed(node.stroke(), std::move(stroke), &Node::set_stroke, node);
    if (node.is<VectorKind>()) rest_read_vector_geometry(im, node, json);
    rest_read_outlined_stroke(node, json);
    std::vector<RestEffectRecord> effect_storage;
    const auto effect_records = rest_effect_records(im, json, effect_storage);
    if (auto effects = rest_build_effects(im, effect_records); !effects.empty()) node.set_effects(std::move(effects));
    if (rest_has_corners(node)) {
        Corners corners = node.corners();
        rest_read_corners(json, corners);
        set_if_changed(node.corners(), std::move(corners), &Node::set_corners, node);
    }
    // A node without constraints keeps those it was made with, and clipping below works alike.
    if (auto c = rest_read_constraints(json)) node.constraints = *c;
    if (doc_kind_is_frame_like(node.kind)) {
        if (auto v = rest_get_bool(json, "clipsContent")) node.clip = *v;
        set_if_changed(node.layout(), rest_read_auto_layout(json), &Node::set_layout, node);
        if (auto grids = rest_read_layout_grids(json); !grids.empty()) node.set_grids(std::move(grids));
    }
    // Read back from the node after the layout was set, so it is none for layers that have no auto
    // layout. It decides how the sizing modes map to width and height.
    std::optional<LayoutMode> own;
    if (node.layout()) own = node.layout()->mode;
    if (auto child = rest_read_child_layout(json, own, parent_layout); !doc_child_layout_is_default(child))
        node.set_child_layout(std::move(child));
    // A new layer has no exports: an empty list leaves its shared extras unallocated.
    if (auto exports = rest_read_export_settings(json); !exports.empty()) node.set_exports(std::move(exports));
    read_prop_refs(node, json);
    // Definitions are read for components and component sets only; other kinds skip them.
    if (node.is<ComponentKind>() || node.is<ComponentSetKind>()) rest_import_property_definitions(im, node, json);
    rest_import_style_refs(im, node, json);
    read_scrolling(node, json);
    queue_prototype(im, node, json);
    // The records read above are passed on instead of being read again, and an absent list becomes
    // an empty span.
    rest_read_bound_variables(im, node, json,
                              {paints.fills.value_or(std::span<const RestPaintRecord>()),
                               paints.strokes.value_or(std::span<const RestPaintRecord>()), effect_records});
}

}  // namespace zelto
