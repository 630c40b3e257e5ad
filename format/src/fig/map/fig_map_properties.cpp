// The common properties of a layer.
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Writes the fields that layers of different types have in common, reading each through the layer
// stack so that overrides count. Shared styles are resolved first by fig_resolve_style, and a
// style that is found supplies the paints or effects in place of the layer's own. Paints and
// effects are appended to ctx.import_records, and the node gets only the place of its list there.
// The style ids found on the way gather in one refs object, which is written once fills, strokes,
// effects, grids and text have had their turn.
void copy_layer_bool(FigOut node, FigLayerStack stack, std::string_view field, std::string_view key) {
    if (const auto v = fig_layer_flag(stack, field)) node.put(key, *v);
}

// A value of another kind becomes null, so callers need only one test.
const KiwiValue* list_or_null(const KiwiValue* v) { return v && v->is(KiwiValue::Kind::Array) ? v : nullptr; }

// The list goes to the import as records, named by its place.
void put_paints(FigMapContext& ctx, FigOut node, std::string_view key, const KiwiValue* list) {
    RestMappedRecords& records = ctx.import_records;
    // The start has to be noted before the append, since close_paint_list uses it to tell this
    // layer's paints from those already collected.
    const std::size_t begin = records.paints.size();
    fig_add_paint_records(records.paints, list);
    fig_put_place(node, ctx.places.paint_lists, key, records.close_paint_list(begin));
}

void map_paints_and_effects(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view rest, FigOut refs) {
    const KiwiValue* fill_style = fig_resolve_style(ctx, stack, "styleIdForFill", "inheritFillStyleID", "fill", refs);
    // The choice is between whole sources: a style found without fillPaints gives an empty list
    // and doesn't fall back to the layer's paints.
    put_paints(ctx, node, "fills", list_or_null(fill_style ? fill_style->find("fillPaints") : fig_layer_field(stack, "fillPaints")));
    const KiwiValue* stroke_style =
        fig_resolve_style(ctx, stack, "styleIdForStrokeFill", "inheritFillStyleIDForStroke", "stroke", refs);
    // A stroke style keeps its paints under fillPaints too, whereas the layer's own are under
    // strokePaints.
    put_paints(ctx, node, "strokes", list_or_null(stroke_style ? stroke_style->find("fillPaints") : fig_layer_field(stack, "strokePaints")));
    const KiwiValue* effect_style = fig_resolve_style(ctx, stack, "styleIdForEffect", "inheritEffectStyleID", "effect", refs);
    const KiwiValue* effects = list_or_null(effect_style ? effect_style->find("effects") : fig_layer_field(stack, "effects"));
    // Unlike fills and strokes, which get a place even when empty, an empty effect list leaves no
    // key.
    if (effects && !effects->items().empty()) {
        RestMappedRecords& records = ctx.import_records;
        const std::size_t begin = records.effects.size();
        fig_add_effect_records(records.effects, effects);
        fig_put_place(node, ctx.places.effect_lists, "effects", records.close_effect_list(begin));
    }
    fig_map_layout_grids(ctx, node, stack, refs);
    // Called for what it adds to refs and ctx.styles; the returned record isn't used here.
    if (rest == "TEXT") fig_resolve_style(ctx, stack, "styleIdForText", "inheritTextStyleID", "text", refs);
}

}  // namespace

// Returns the style's record, or null if the layer names none or the node named isn't a style.
// Only success adds the id to refs under kind and registers the style in ctx.styles.
const KiwiValue* fig_resolve_style(FigMapContext& ctx, FigLayerStack stack, std::string_view id_field,
                                   std::string_view inherit_field, std::string_view kind, FigOut refs) {
    auto key = fig_ref_guid_id(fig_layer_field(stack, id_field));
    // The inherit field is looked at only if the first gives no id. An id that leads to no node
    // ends the search without trying it.
    if (!key) {
        const KiwiValue* inherit = fig_layer_field(stack, inherit_field);
        if (!inherit) return nullptr;
        key = fig_guid_id(inherit);
        if (!key || *key == kFigNullGuid) return nullptr;
    }
    const auto found = ctx.index().nodes.find(*key);
    if (found == ctx.index().nodes.end()) return nullptr;
    const KiwiValue* style = found->second;
    if (!fig_has_fields(style) || !fig_text(style->find("styleType"))) return nullptr;
    refs.put(kind, *key);
    // Many layers may share a style, so its name and description are stored on first use.
    if (!ctx.styles.contains(*key)) {
        const KiwiValue* description = style->find("styleDescription");
        if (!description) description = style->find("description");
        ctx.styles.emplace(*key, fig_object(ctx.tree, "name", fig_text(style->find("name")).value_or("Style"), "description",
                                                  fig_text(description).value_or("")));
    }
    return style;
}

void fig_map_node_properties(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view rest,
                             const FigAffine& parent, FigLayerStack parent_stack) {
    copy_layer_bool(node, stack, "visible", "visible");
    copy_layer_bool(node, stack, "locked", "locked");
    copy_layer_bool(node, stack, "mask", "isMask");
    if (const auto mask = fig_layer_text(stack, "maskType")) node.put("maskType", *mask == "OUTLINE" ? std::string("VECTOR") : std::string(*mask));
    if (const auto opacity = fig_number(fig_layer_field(stack, "opacity"))) node.put("opacity", *opacity);
    // UNSET carries no choice of blend mode, so the key is left out.
    if (const auto blend = fig_layer_text(stack, "blendMode"); blend && *blend != "UNSET") node.put("blendMode", std::string(*blend));
    if (auto size = fig_map_vector(ctx.tree, fig_layer_field(stack, "size"))) node.put("size", *size);
    const auto own = fig_read_transform(fig_layer_field(stack, "transform")).value_or(FigAffine{});
    // The parent transform comes first in the product, which brings layers inside groups into the
    // space of the container above the group.
    node.put("relativeTransform", fig_transform_json(ctx.tree, fig_affine_multiply(parent, own)));

    const FigOut refs = fig_new_object(ctx.tree);
    map_paints_and_effects(ctx, node, stack, rest, refs);
    if (!refs.empty()) node.put("styles", refs);
    fig_map_strokes_corners_constraints(node, stack);
    fig_map_container_layout(ctx, node, stack, rest);
    fig_map_child_layout(node, stack, parent_stack);
    fig_map_export_settings(node, stack);

    copy_layer_bool(node, stack, "sectionContentsHidden", "sectionContentsHidden");
    fig_map_prototype(ctx, node, stack);
    fig_map_bound_variables(ctx, node, stack);
}

}  // namespace zelto
