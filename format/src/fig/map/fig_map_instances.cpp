// Instances with their main component, property values and override records; components with their
// property definitions and description.
#include <optional>
#include <span>

#include <fmt/format.h>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Links an instance to its main component and prepares the scope in which that component's layers
// can be expanded, and describes the properties of components. fig_map_instance settles the
// component id, writes the property values, then fills a FigInstanceScope with the assignments and
// override records that apply further down. Nested instances chain to the scope of the instance
// around them, which supplies swapped components and takes precedence for property values.
// fig_map_component writes property definitions under the same names, taken from
// ctx.index().prop_defs, so that values and definitions match.
std::optional<std::string> guid_field(const KiwiValue* v, std::string_view name) {
    const KiwiValue* g = fig_field(v, name);
    return g ? fig_guid_id(g) : std::nullopt;
}

// The main component that a component property chooses, through the enclosing instances' values.
std::optional<std::string> swapped_component(FigLayerStack stack, const FigInstanceScope& parent) {
    const KiwiValue* entries = fig_field(fig_layer_field(stack, "parameterConsumptionMap"), "entries");
    if (!entries || !entries->is(KiwiValue::Kind::Array)) return std::nullopt;
    for (const KiwiValue& e : entries->items()) {
        if (!e.is(KiwiValue::Kind::Object) || fig_text(e.find("variableField")) != "OVERRIDDEN_SYMBOL_ID") continue;
        const KiwiValue* data = e.find("variableData");
        const KiwiValue* value = data && data->is(KiwiValue::Kind::Object) ? data->find("value") : nullptr;
        const KiwiValue* ref = value && value->is(KiwiValue::Kind::Object) ? value->find("propRefValue") : nullptr;
        if (!ref) continue;
        const auto def = guid_field(ref, "defId");
        if (!def) continue;
        // The first entry that names a property decides. If the enclosing scopes assign it no
        // component the result is nullopt, and the caller keeps the component it already had.
        const KiwiValue* assigned = fig_scope_assignment(parent, *def);
        return assigned && assigned->is(KiwiValue::Kind::Object) ? guid_field(assigned, "guidValue") : std::nullopt;
    }
    return std::nullopt;
}

// Turns a stored value into a typed output object, with BOOL written as BOOLEAN. Other types, and
// values that don't fit their type, give nullopt and the caller leaves the property out.
std::optional<FlatRef> property_value(FlatJson& t, std::string_view type, const KiwiValue* value) {
    if (type == "INSTANCE_SWAP") {
        const auto id = value && value->is(KiwiValue::Kind::Object) ? guid_field(value, "guidValue") : std::nullopt;
        if (!id) return std::nullopt;
        return fig_object(t, "type", "INSTANCE_SWAP", "value", *id);
    }
    if (type == "BOOL") {
        const KiwiValue* b = fig_field(value, "boolValue");
        if (!b || !b->is(KiwiValue::Kind::Bool)) return std::nullopt;
        return fig_object(t, "type", "BOOLEAN", "value", b->as_bool());
    }
    if (type == "TEXT") {
        auto text = fig_text_value_characters(value);
        if (!text) return std::nullopt;
        return fig_object(t, "type", "TEXT", "value", *text);
    }
    return std::nullopt;
}

std::optional<std::span<const KiwiValue>> list_field(FigLayerStack stack, std::string_view name) {
    const KiwiValue* v = fig_layer_field(stack, name);
    if (v && v->is(KiwiValue::Kind::Array)) return v->items();
    return std::nullopt;
}

// Ids that can't be read are left out of the path, and a malformed record gives an empty path,
// which add_overrides skips.
std::vector<std::string> override_path(const KiwiValue& record) {
    std::vector<std::string> path;
    const KiwiValue* guids = record.is(KiwiValue::Kind::Object) ? fig_field(record.find("guidPath"), "guids") : nullptr;
    if (!guids || !guids->is(KiwiValue::Kind::Array)) return path;
    for (const KiwiValue& g : guids->items()) {
        if (auto id = fig_guid_id(&g)) path.push_back(std::move(*id));
    }
    return path;
}

// Adds a source's override records to the scope; false once the output budget is spent.
bool add_overrides(FigMapContext& ctx, FigInstanceScope& scope, std::span<const KiwiValue> records, bool below) {
    for (const KiwiValue& record : records) {
        std::vector<std::string> path = override_path(record);
        // A path that is empty or names just the main component itself doesn't lead to a layer
        // inside it. Such records are passed over before the budget is charged.
        if (path.empty() || (path.size() == 1 && path[0] == scope.main_component)) continue;
        if (!fig_spend_output(ctx, 1)) return false;
        // Keys run from the outermost instance down: in a scope with path A, B, a record for C is
        // filed under A, B, C. The scope keeps pointers to the records, so the parsed document has
        // to outlive it.
        std::vector<std::string> key = scope.guid_path;
        key.insert(key.end(), path.begin(), path.end());
        (below ? scope.overrides_below : scope.overrides)[std::move(key)].push_back(&record);
    }
    return true;
}

// Walks from the given scope out to the outermost one. It catches a component that contains itself
// through others, such as A holding an instance of B that holds an instance of A.
bool expanding(const FigInstanceScope* scope, std::string_view main) {
    for (const FigInstanceScope* s = scope; s; s = s->parent.get()) {
        if (s->main_component == main) return true;
    }
    return false;
}

}  // namespace

// Returns the scope for expanding the instance, or nullopt when its layers are not to be expanded.
// The component id and property values may already be on the node by then, so nullopt doesn't mean
// that nothing was written.
std::optional<FigInstanceScope> fig_map_instance(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view guid,
                                                 const FigInstanceScope* parent, std::string_view id) {
    const KiwiValue* symbol = fig_layer_field(stack, "symbolData");
    if (symbol && !symbol->is(KiwiValue::Kind::Object)) symbol = nullptr;
    std::optional<std::string> main;
    // The choices go from weak to strong: symbolID is used if there is no readable override, and a
    // swap through a property of an enclosing instance replaces either.
    if (const KiwiValue* chosen = fig_layer_field(stack, "overriddenSymbolID")) main = fig_guid_id(chosen);
    if (!main && symbol) main = guid_field(symbol, "symbolID");
    if (parent && !stack.empty()) {
        if (auto swapped = swapped_component(stack, *parent)) main = std::move(swapped);
    }
    if (!main) {
        fig_warn(ctx, "instances without a main component were imported as empty frames");
        return std::nullopt;
    }
    node.put("componentId", *main);

    const auto assignments = list_field(stack, "componentPropAssignments");
    FigKeyed properties;
    if (assignments) {
        for (const KiwiValue& a : *assignments) {
            if (!a.is(KiwiValue::Kind::Object)) continue;
            const auto def = guid_field(&a, "defID");
            if (!def) continue;
            const auto found = ctx.index().prop_defs.find(*def);
            if (found == ctx.index().prop_defs.end()) continue;
            // The index entry holds the output name first and the property type second. If two
            // assignments lead to the same name, the later one wins.
            if (auto value = property_value(ctx.tree, found->second.second, a.find("value"))) properties.insert_or_assign(found->second.first, *value);
        }
    }
    if (!properties.empty()) node.put("componentProperties", fig_keyed_object(ctx.tree, properties));

    if (!ctx.index().nodes.contains(*main)) {
        fig_warn(ctx, "instances of components that aren't in the file show no layers");
        return std::nullopt;
    }
    // Expanding a component inside itself would not end, so the nested instance keeps its
    // component id but gets no layers.
    if (expanding(parent, *main)) return std::nullopt;

    FigInstanceScope scope;
    // The outermost instance's id is handed down unchanged through every level of nesting.
    scope.outer_id = parent ? parent->outer_id : std::string(id);
    // The path stays empty for an outermost instance. A nested one adds its own guid, so guid B
    // below path A gives A, B, the prefix under which its override records are filed.
    if (parent) {
        scope.guid_path = parent->guid_path;
        scope.guid_path.emplace_back(guid);
        // A non-owning link: the parent scope outlives the mapping of this instance's layers.
        scope.parent = std::shared_ptr<const FigInstanceScope>(std::shared_ptr<const FigInstanceScope>(), parent);
    }
    scope.main_component = *main;
    scope.visited = {*main};
    if (assignments) {
        for (const KiwiValue& a : *assignments) {
            if (!a.is(KiwiValue::Kind::Object)) continue;
            const auto def = guid_field(&a, "defID");
            const KiwiValue* value = a.find("value");
            // A value assigned by an enclosing instance takes precedence, so the nested instance's
            // own value for that property is not recorded in the scope.
            if (!def || !value || (parent && fig_scope_assignment(*parent, *def))) continue;
            scope.assignments.emplace(*def, value);
        }
    }
    // A nested instance's own overrides go to overrides_below, apart from those of an outermost
    // instance. Derived records go to overrides at either level. Running out of budget in either
    // step drops the whole scope.
    if (symbol) {
        const KiwiValue* own = symbol->find("symbolOverrides");
        if (own && own->is(KiwiValue::Kind::Array) && !add_overrides(ctx, scope, own->items(), parent != nullptr)) return std::nullopt;
    }
    if (const auto derived = list_field(stack, "derivedSymbolData"); derived && !add_overrides(ctx, scope, *derived, false)) {
        return std::nullopt;
    }
    return scope;
}

void fig_map_component(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view id) {
    FlatJson& t = ctx.tree;
    FigKeyed defs;
    if (const auto list = list_field(stack, "componentPropDefs")) {
        for (const KiwiValue& d : *list) {
            if (!d.is(KiwiValue::Kind::Object) || fig_flag(d.find("isDeleted"))) continue;
            const auto def = guid_field(&d, "id");
            if (!def) continue;
            const auto found = ctx.index().prop_defs.find(*def);
            if (found == ctx.index().prop_defs.end()) continue;
            const std::string& type = found->second.second;
            const KiwiValue* initial = d.find("initialValue");
            FlatRef out = kFlatNone;
            if (type == "INSTANCE_SWAP") {
                // A swap property without a readable default is left out, whereas the cases below
                // fall back to true for a boolean and to empty text.
                const auto swap = initial && initial->is(KiwiValue::Kind::Object) ? guid_field(initial, "guidValue") : std::nullopt;
                if (!swap) continue;
                out = fig_object(t, "type", "INSTANCE_SWAP", "defaultValue", *swap);
            } else if (type == "VARIANT") {
                out = fig_object(t, "type", "VARIANT");
            } else if (type == "BOOL") {
                const KiwiValue* b = fig_field(initial, "boolValue");
                out = fig_object(t, "type", "BOOLEAN", "defaultValue", b && b->is(KiwiValue::Kind::Bool) ? b->as_bool() : true);
            } else if (type == "TEXT") {
                out = fig_object(t, "type", "TEXT", "defaultValue", fig_text_value_characters(initial).value_or(""));
            } else {
                std::string words = type;
                // Underscores are kept here, unlike in fig_name_words.
                for (char& c : words) {
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                }
                fig_warn(ctx, fmt::format("{} component properties are not supported and were skipped", fig_warn_placeholder(words)));
                continue;
            }
            defs.insert_or_assign(found->second.first, out);
        }
    }
    if (!defs.empty()) node.put("componentPropertyDefinitions", fig_keyed_object(t, defs));
    // The fallback applies only when symbolDescription is absent. If it is present but empty,
    // description isn't consulted and no component entry is made.
    std::optional<std::string_view> description = fig_layer_text(stack, "symbolDescription");
    if (!description) description = fig_layer_text(stack, "description");
    if (!description || description->empty()) return;
    (node.text_of("type") == "COMPONENT_SET" ? ctx.component_sets : ctx.components).insert_or_assign(std::string(id), fig_object(t, "description", *description));
}

}  // namespace zelto
