// The walk over the node tree: limits, layer stacks and ids, the type table, property references
// and children.
#include <array>

#include <fmt/format.h>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Turns one node of the decoded file, and by recursion what lies below it, into an object of the
// output tree. map_fig_node checks the limits, stacks the node's own record with the overrides of
// the enclosing instances, and reads its fields through that stack. The type chosen by
// fig_node_type decides which mappers add fields and where the children come from. Inside an
// instance a FigInstanceScope travels down the recursion and supplies overrides, property
// assignments and the id prefix. The counters in ctx are shared by the walk, so a visit or layer
// limit reached in one branch stops its siblings too.
constexpr std::string_view kFramesWithText = "frames with their text";

// A row turns a type name of the file into an output type. A note that isn't empty ends the
// warning in map_fig_node, so CONNECTOR is reported as "connector layers import as vectors".
struct TypeRow {
    std::string_view kiwi;
    std::string_view rest;
    std::string_view note;
};

// A type without a row keeps its own name. FRAME has no row since fig_node_type picks its output
// type from the layer's flags.
constexpr std::array kTypeTable{
    TypeRow{"SYMBOL", "COMPONENT", ""},
    TypeRow{"ROUNDED_RECTANGLE", "RECTANGLE", ""},
    TypeRow{"TABLE", "FRAME", kFramesWithText},
    TypeRow{"STAMP", "FRAME", kFramesWithText},
    TypeRow{"MEDIA", "FRAME", kFramesWithText},
    TypeRow{"SLIDE", "FRAME", kFramesWithText},
    TypeRow{"STICKY", "FRAME", kFramesWithText},
    TypeRow{"WIDGET", "FRAME", kFramesWithText},
    TypeRow{"MODULE", "FRAME", kFramesWithText},
    TypeRow{"SLIDE_ROW", "FRAME", kFramesWithText},
    TypeRow{"CODE_BLOCK", "FRAME", kFramesWithText},
    TypeRow{"TABLE_CELL", "FRAME", kFramesWithText},
    TypeRow{"SLIDE_GRID", "FRAME", kFramesWithText},
    TypeRow{"SHAPE_WITH_TEXT", "FRAME", kFramesWithText},
    TypeRow{"INTERACTIVE_SLIDE_ELEMENT", "FRAME", kFramesWithText},
    TypeRow{"CONNECTOR", "VECTOR", "vectors"},
    TypeRow{"HIGHLIGHT", "VECTOR", "vectors"},
    TypeRow{"WASHI_TAPE", "VECTOR", "vectors"},
    TypeRow{"TEXT_PATH", "TEXT", "text off its path"},
};

// Maps ASCII capitals by hand, so the result doesn't depend on the locale: SHAPE_WITH_TEXT reads
// "shape with text" in a warning.
std::string type_words(std::string_view kiwi) {
    std::string out;
    for (const char c : fig_warn_placeholder(kiwi)) {
        out.push_back(c == '_' ? ' ' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

// The visit limit and the layer limit both report this text, which names the layer count in either
// case.
std::string layer_limit_text(const FigMapContext& ctx) {
    return fmt::format("the file has more than {} layers; the rest were skipped", ctx.limits.layers);
}

struct PropertyRef {
    std::string_view field;
    std::string_view key;
};
constexpr std::array kPropertyRefs{PropertyRef{"OVERRIDDEN_SYMBOL_ID", "mainComponent"},
                                   PropertyRef{"TEXT_DATA", "characters"}, PropertyRef{"VISIBLE", "visible"}};

// Puts the value an instance assigned over the one already mapped from the stack, so it has to run
// after the layer's own fields are written. A value of the wrong kind leaves the node as it was.
void apply_assignment(FigOut node, std::string_view key, const KiwiValue* assigned) {
    if (key == "visible") {
        const KiwiValue* b = fig_field(assigned, "boolValue");
        if (b && b->is(KiwiValue::Kind::Bool)) node.replace("visible", b->as_bool());
    } else if (key == "characters") {
        if (auto t = fig_text_value_characters(assigned)) node.replace("characters", *t);
    }
}

// Each entry ties a layer field to a component property through variableData, value, propRefValue
// and defId. An entry that breaks off anywhere on that path, or whose field has no row in
// kPropertyRefs, is skipped without a warning.
void map_property_references(FigMapContext& ctx, FigOut node, FigLayerStack stack, const FigInstanceScope* scope) {
    const KiwiValue* map = fig_layer_field(stack, "parameterConsumptionMap");
    const KiwiValue* entries = fig_field(map, "entries");
    if (!entries || !entries->is(KiwiValue::Kind::Array)) return;
    const FigOut refs = fig_new_object(ctx.tree);
    for (const KiwiValue& e : entries->items()) {
        if (!e.is(KiwiValue::Kind::Object)) continue;
        const auto field = fig_text(e.find("variableField"));
        if (!field) continue;
        const PropertyRef* row = nullptr;
        for (const auto& r : kPropertyRefs) {
            if (r.field == *field) row = &r;
        }
        if (!row) continue;
        const KiwiValue* data = e.find("variableData");
        const KiwiValue* value = data && data->is(KiwiValue::Kind::Object) ? data->find("value") : nullptr;
        const KiwiValue* ref = value && value->is(KiwiValue::Kind::Object) ? value->find("propRefValue") : nullptr;
        const auto def = ref && ref->is(KiwiValue::Kind::Object) ? fig_guid_id(ref->find("defId")) : std::nullopt;
        if (!def) continue;
        if (const auto it = ctx.index().prop_defs.find(*def); it != ctx.index().prop_defs.end()) refs.replace(row->key, it->second.first);
        // The assigned value is applied even when the definition isn't in prop_defs; only the
        // reference by name needs that lookup.
        if (scope) {
            if (const KiwiValue* assigned = fig_scope_assignment(*scope, *def)) apply_assignment(node, row->key, assigned);
        }
    }
    if (!refs.empty()) node.put("componentPropertyReferences", refs);
}

void map_kind_fields(FigOut node, std::string_view rest, FigLayerStack stack) {
    if (rest == "ELLIPSE") {
        if (const KiwiValue* arc = fig_layer_arc_data(stack)) {
            const FigOut out = node.object("arcData");
            for (const std::string_view name : {"startingAngle", "endingAngle", "innerRadius"}) {
                if (const auto n = fig_number(fig_field(arc, name))) out.put(name, *n);
            }
        }
    } else if (rest == "BOOLEAN_OPERATION") {
        // XOR is the one operation renamed on output; the others keep the file's word.
        if (const auto op = fig_layer_text(stack, "booleanOperation")) {
            node.put("booleanOperation", *op == "XOR" ? std::string_view("EXCLUDE") : *op);
        }
    }
}

}  // namespace

// The path is the key as a whole, so records match only at exactly this nesting. With an inner
// scope whose parent is an outer one, the result runs: inner overrides_below, outer
// overrides_below, outer overrides, inner overrides. Callers append it after the node's own record
// and must keep the order.
std::vector<const KiwiValue*> fig_scope_overrides(const FigInstanceScope& scope, const std::vector<std::string>& path) {
    std::vector<const FigInstanceScope*> chain;
    for (const FigInstanceScope* s = &scope; s; s = s->parent.get()) chain.push_back(s);
    std::vector<const KiwiValue*> out;
    // Lowest first: each nested instance's own records below its enclosing ones, then the enclosing
    // instances' records, outermost first, and each instance's later records above them.
    for (const FigInstanceScope* s : chain) {
        if (const auto found = s->overrides_below.find(path); found != s->overrides_below.end()) {
            out.insert(out.end(), found->second.begin(), found->second.end());
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const auto found = (*it)->overrides.find(path); found != (*it)->overrides.end()) {
            out.insert(out.end(), found->second.begin(), found->second.end());
        }
    }
    return out;
}

// The walk goes from the innermost scope outwards and doesn't stop at the first hit, so an
// assignment made further out replaces one made further in. Null means that no scope assigns the
// property.
const KiwiValue* fig_scope_assignment(const FigInstanceScope& scope, std::string_view def) {
    const KiwiValue* outermost = nullptr;
    for (const FigInstanceScope* s = &scope; s; s = s->parent.get()) {
        if (const auto it = s->assignments.find(def); it != s->assignments.end()) outermost = it->second;
    }
    return outermost;
}

// No value means the node isn't a layer, and map_fig_node then drops it together with its
// children.
std::optional<FigNodeType> fig_node_type(std::string_view kiwi, FigLayerStack stack) {
    if (kiwi == "VARIABLE" || kiwi == "VARIABLE_SET") return std::nullopt;
    if (kiwi == "FRAME") {
        // isStateGroup is tested before resizeToFit, so a frame with both flags set becomes a
        // COMPONENT_SET.
        if (fig_layer_flag(stack, "isStateGroup") == true) return FigNodeType{"COMPONENT_SET", ""};
        if (fig_layer_flag(stack, "resizeToFit") == true) return FigNodeType{"GROUP", ""};
        return FigNodeType{"FRAME", ""};
    }
    for (const auto& row : kTypeTable) {
        if (row.kiwi == kiwi) return FigNodeType{row.rest, row.note};
    }
    return FigNodeType{kiwi, ""};
}

// Maps the node and its subtree, or returns nothing when a limit, an unknown guid, a type that is
// no layer or a repeated node stops it. The parent transform is what still has to be applied to
// this node's own one, and parent_stack serves the layout fields that depend on the container.
std::optional<FlatRef> map_fig_node(FigMapContext& ctx, std::string_view guid, const FigInstanceScope* scope,
                                 const FigAffine& parent, FigLayerStack parent_stack, std::uint64_t depth) {
    // Tested before the count goes up, so it also fires on a count of zero and then once every
    // kFigPieceTells visits.
    if (ctx.shared_spending && ctx.visits % kFigPieceTells == 0) (void)fig_piece_tells_visits(ctx);
    // Visits count every call, including those that produce no layer, which bounds the walk even
    // where mapped_count stands still.
    if (++ctx.visits > ctx.limits.visits) {
        fig_warn_once(ctx, layer_limit_text(ctx));
        return std::nullopt;
    }
    if (depth > ctx.limits.depth) {
        fig_warn(ctx, fmt::format("layers nested deeper than {} levels were skipped", ctx.limits.depth));
        return std::nullopt;
    }
    if (ctx.mapped_count >= ctx.limits.layers) {
        fig_warn_once(ctx, layer_limit_text(ctx));
        return std::nullopt;
    }
    const auto found = ctx.index().nodes.find(guid);
    if (found == ctx.index().nodes.end()) return std::nullopt;

    std::vector<const KiwiValue*> records{found->second};
    std::string id;
    if (scope) {
        std::vector<std::string> path = scope->guid_path;
        path.emplace_back(guid);
        const auto extra = fig_scope_overrides(*scope, path);
        records.insert(records.end(), extra.begin(), extra.end());
        // Layers inside an instance need ids that differ per instance. With outer_id 1:5,
        // guid_path holding 2:7 and guid 3:9, the id is I1:5;2:7;3:9.
        id = "I" + scope->outer_id;
        for (const auto& g : path) id += ";" + g;
    } else {
        id = std::string(guid);
    }

    const FigFieldIndex fields(records);
    const FigLayerStack stack(records, &fields);
    const std::string_view kiwi_type = fig_layer_text(stack, "type").value_or(std::string_view());
    const auto type = fig_node_type(kiwi_type, stack);
    if (!type) return std::nullopt;
    // Only nodes outside instances are marked, since a component's layers are rightly mapped again
    // for each instance that shows them.
    if (!scope && !fig_mark_produced(ctx, found)) {
        fig_warn(ctx, "layers listed under more than one parent were imported once");
        return std::nullopt;
    }
    if (!type->note.empty()) fig_warn(ctx, fmt::format("{} layers import as {}", type_words(kiwi_type), type->note));
    ++ctx.mapped_count;

    const FigOut node = fig_new_object(ctx.tree);
    node.put("id", id);
    node.put("type", type->rest);
    fig_copy_text_field(node, stack, "name", "name");
    fig_map_node_properties(ctx, node, stack, type->rest, parent, parent_stack);
    if (type->rest == "TEXT") map_fig_text(ctx, node, stack);
    if (type->rest == "STAR" || type->rest == "VECTOR" || type->rest == "REGULAR_POLYGON") fig_map_geometry(ctx, node, stack);
    // Tests the file's type, because by now a connector's output type is VECTOR, as for highlights
    // and washi tape.
    if (kiwi_type == "CONNECTOR") fig_map_connector(ctx, node, stack, parent);
    map_kind_fields(node, type->rest, stack);
    map_property_references(ctx, node, stack, scope);

    FigAffine child_transform;
    // Children of groups and boolean operations are placed relative to the container above, so the
    // group's transform is passed on. A group moved by 10 with a child moved by 5 gives the child
    // 15; other parents pass the default transform.
    if (type->rest == "GROUP" || type->rest == "BOOLEAN_OPERATION") {
        child_transform = fig_affine_multiply(parent, fig_read_transform(fig_layer_field(stack, "transform")).value_or(FigAffine{}));
    }

    const FigOut children = fig_new_array(ctx.tree);
    if (type->rest == "INSTANCE") {
        // An instance takes its layers from its main component, read through the new scope. If no
        // scope comes back, it stays without children.
        if (auto inner = fig_map_instance(ctx, node, stack, guid, scope, id)) {
            // The instance's scope lives while its layers are mapped; nested scopes point at it.
            for (const auto& child : fig_children_of(ctx, inner->main_component)) {
                if (auto c = map_fig_node(ctx, child.guid, &*inner, FigAffine{}, stack, depth + 1)) children.push(*c);
            }
        }
    } else {
        if (type->rest == "COMPONENT" || type->rest == "COMPONENT_SET") fig_map_component(ctx, node, stack, id);
        for (const auto& child : fig_children_of(ctx, guid)) {
            if (auto c = map_fig_node(ctx, child.guid, scope, child_transform, stack, depth + 1)) children.push(*c);
        }
    }
    // The note doubles as the mark for types whose text becomes a child layer, pushed after the
    // mapped children.
    if (type->note == kFramesWithText) {
        if (auto text = map_fig_text_child(ctx, node, stack, id, kiwi_type == "STICKY")) children.push(*text);
    }
    if (!children.empty()) node.put("children", children);
    return node.ref();
}

}  // namespace zelto
