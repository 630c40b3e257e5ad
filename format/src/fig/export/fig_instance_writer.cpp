// Instances as differences from their main component: each layer of the instance is written in
// probe form beside the layer it copies, and only the fields that differ are kept, split into
// overrides and the data that merely follows from the main component (its size, geometry and a
// uniform scale).
#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/format/fig/fig_layer_limit.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

// Limits the recursion through nested instances, so that components which refer to each other in a
// circle end without a path instead of overflowing the stack.
constexpr int kMaxPathDepth = 32;
constexpr std::string_view kNotFromMain = "instance layers that don't come from their main component were left out";

// Fields that say what and where a node is, or that follow from its shape. They are taken out of
// both sides before the instance itself is compared with its main component; layers below it are
// compared with these fields included.
bool is_unwritten_in_instance(std::string_view name) {
    return name == "guid" || name == "type" || name == "phase" || name == "transform" || name == "parentIndex" ||
           name == "fillGeometry" || name == "strokeGeometry";
}

// A guid with all bits set in both parts stands for "no style", so an instance can drop a style
// that its main component has.
KiwiValue no_style() { return KiwiValue::object({{"guid", fig_guid_value(0xFFFFFFFFu, 0xFFFFFFFFu)}}); }
KiwiValue zero_vector() {
    return KiwiValue::object({{"value", KiwiValue::object({{"x", KiwiValue::float32(0)}, {"y", KiwiValue::float32(0)}})}});
}
KiwiValue empty_entries() { return KiwiValue::object({{"entries", KiwiValue::array({})}}); }

// Gives the value that says "not set" for a field which the source has and the instance lacks.
// Leaving the field out would look like no difference at all. A source with effects and a layer
// without them, for example, yields an empty effects array. Names not listed here give nothing,
// and fig_override_fields then writes no entry for them.
std::optional<KiwiValue> cleared_value(std::string_view name) {
    static constexpr std::string_view kEmptyArrays[] = {"effects",      "dashPattern",          "layoutGrids",
                                                        "fillGeometry", "exportSettings",       "variableWidthPoints",
                                                        "prototypeInteractions"};
    static constexpr std::string_view kNoStyle[] = {"styleIdForFill", "styleIdForGrid", "styleIdForText",
                                                    "styleIdForEffect", "styleIdForStrokeFill"};
    static constexpr std::string_view kEmptyMaps[] = {"variableModeBySetMap", "variableConsumptionMap",
                                                      "parameterConsumptionMap"};
    static constexpr std::pair<std::string_view, const char*> kEnums[] = {
        {"stackMode", "NONE"},         {"scrollBehavior", "SCROLLS"},  {"textTruncation", "DISABLED"},
        {"scrollDirection", "NONE"},   {"stackPositioning", "AUTO"},   {"stackChildAlignSelf", "AUTO"}};
    for (auto n : kEmptyArrays)
        if (n == name) return KiwiValue::array({});
    for (auto n : kNoStyle)
        if (n == name) return no_style();
    for (auto n : kEmptyMaps)
        if (n == name) return empty_entries();
    for (const auto& [n, v] : kEnums)
        if (n == name) return KiwiValue::enumeration(v);
    if (name == "mask" || name == "borderStrokeWeightsIndependent" || name == "rectangleCornerRadiiIndependent")
        return KiwiValue::boolean(false);
    if (name == "minSize" || name == "maxSize") return zero_vector();
    if (name == "maxLines" || name == "gridRowSpan" || name == "gridColumnSpan") return KiwiValue::integer(0);
    if (name == "hyperlink") return KiwiValue::object({{"url", KiwiValue::str("")}});
    if (name == "cornerSmoothing" || name == "stackChildPrimaryGrow") return KiwiValue::float32(0);
    return std::nullopt;
}

// A linear search that returns the first match. The pointer goes into the given list and is valid
// only while that list isn't changed.
const KiwiValue* find_field(const FigFields& f, std::string_view name) {
    for (const auto& e : f)
        if (e.name == name) return &e.value;
    return nullptr;
}

std::optional<std::vector<NodeId>> guid_path(const Document& doc, NodeId x, NodeId container, int depth) {
    if (depth > kMaxPathDepth) return std::nullopt;
    const std::vector<NodeId> ancestors = doc_ancestor_ids(doc, x);
    if (ancestors.empty()) return std::nullopt;
    // The ancestors run from the parent upwards, so the first one being the container means that x
    // lies directly in it.
    if (ancestors.front() == container) return std::vector<NodeId>{x};
    auto at = std::find(ancestors.begin(), ancestors.end(), container);
    if (at == ancestors.end()) return std::nullopt;
    // From just below the container down to the parent.
    for (auto it = std::make_reverse_iterator(at); it != ancestors.rend(); ++it) {
        const Node* n = doc_node(doc, *it);
        if (!n) continue;
        const auto* inst = n->as<InstanceKind>();
        if (!inst) continue;
        const Node* xn = doc_node(doc, x);
        if (!xn || !xn->source) return std::nullopt;
        auto rest = guid_path(doc, *xn->source, inst->component, depth + 1);
        if (!rest) return std::nullopt;
        // The recursive call returns the steps inside the component; putting this instance in
        // front keeps the path ordered from the outside in.
        rest->insert(rest->begin(), n->id);
        return rest;
    }
    return std::vector<NodeId>{x};
}

// Finds the path that names this layer within the main component. The direct try looks for the
// layer's source below main. If that fails, the source may belong to the component of a nested
// instance, for example one that was exchanged. Then the path of the nearest instance above is
// found first, and the way from its component to the source is appended: head Q and tail S give Q,
// S.
std::optional<std::vector<NodeId>> instance_layer_path(const Document& doc, const Node& layer, NodeId instance,
                                                       NodeId main, int depth) {
    if (!layer.source) return std::nullopt;
    auto direct = guid_path(doc, *layer.source, main, 0);
    if (direct || depth > kMaxPathDepth) return direct;
    for (NodeId a : doc_ancestor_ids(doc, layer.id)) {
        // Reaching the outer instance means that no nested instance lies in between, so nothing
        // could explain where the source comes from.
        if (a == instance) return std::nullopt;
        const Node* q = doc_node(doc, a);
        if (!q) continue;
        const auto* inst = q->as<InstanceKind>();
        if (!inst) continue;
        auto head = instance_layer_path(doc, *q, instance, main, depth + 1);
        if (!head) return std::nullopt;
        auto tail = guid_path(doc, *layer.source, inst->component, 0);
        if (!tail) return std::nullopt;
        head->insert(head->end(), tail->begin(), tail->end());
        return head;
    }
    return std::nullopt;
}

FigFields probe(FigWriter& w, const Node& node, const Node* parent) {
    FigFields f;
    fig_write_node(w, node, parent, f, true);
    return f;
}

const Node* parent_of(const Document& doc, const Node& n) { return n.parent ? doc_node(doc, *n.parent) : nullptr; }

// The factor is written into the file even when the scale isn't uniform, so it has to be 1 in that
// case.
struct Scale {
    bool uniform = false;
    double factor = 1;
};

// Checks whether one layer agrees with a scale of f, where a holds its differences and b the
// fields of its source. Because a holds only differences, a stroke weight missing there is
// unchanged and therefore not scaled, which speaks against the scale. With f = 2 and a weight of 3
// in b, a must hold about 6. Size must be on both sides; transforms are compared only when both
// have one.
bool scaled_fields_match(double f, const FigFields& a, const FigFields& b) {
    if (const KiwiValue* bw = find_field(b, "strokeWeight")) {
        double v = 0;
        // Brings the possible number kinds to one double. Another kind leaves 0, and a weight of 0
        // is skipped because scaling can't change it.
        if (bw->is(KiwiValue::Kind::Float)) v = bw->as_float();
        if (bw->is(KiwiValue::Kind::Bool)) v = bw->as_bool() ? 1 : 0;
        if (bw->is(KiwiValue::Kind::Int)) v = double(bw->as_int());
        if (bw->is(KiwiValue::Kind::Uint)) v = double(bw->as_uint());
        if (std::isfinite(v) && v != 0) {
            const KiwiValue* aw = find_field(a, "strokeWeight");
            if (!aw || !fig_kiwi_scaled_eq(*aw, KiwiValue::float32(float(v)), f, 0)) return false;
        }
    }
    const KiwiValue* as = find_field(a, "size");
    const KiwiValue* bs = find_field(b, "size");
    if (!as || !bs || !fig_kiwi_scaled_eq(*as, *bs, f, 1)) return false;
    const KiwiValue* at = find_field(a, "transform");
    const KiwiValue* bt = find_field(b, "transform");
    return !(at && bt) || fig_kiwi_scaled_eq(*at, *bt, f, 1);
}

// Tells data that follows from the main component from a real override. The listed geometry fields
// count as derived whatever their value. Under a uniform scale of 2, a font size of 24 over 12 is
// derived, while 30 remains an override.
bool field_is_derived(const Scale& scale, std::string_view name, const KiwiValue& value, const FigFields& base) {
    if (name == "size" || name == "transform" || name == "vectorData" || name == "fillGeometry" ||
        name == "strokeGeometry")
        return true;
    const KiwiValue* b = find_field(base, name);
    if ((name == "fillPaints" || name == "strokePaints") && b && fig_paints_for_compare(value) == fig_paints_for_compare(*b))
        return true;
    return scale.uniform && b && fig_kiwi_scaled_eq(value, *b, scale.factor, 0);
}

// What is known about one layer below the instance. The records are collected first and written
// later, because whether the scale is uniform is known only after the last layer has been
// compared. The source's fields are kept for that second pass.
struct Record {
    FigFields diff;
    FigFields source_fields;
    std::vector<KiwiValue> guids;
    std::optional<KiwiValue> overridden;
    bool is_instance = false;
};

std::optional<std::vector<KiwiValue>> guids_of(const FigWriter& w, const std::optional<std::vector<NodeId>>& path) {
    if (!path) return std::nullopt;
    return fig_guids_for_nodes(*path, w);
}

KiwiValue guid_path_value(std::vector<KiwiValue> guids) {
    return KiwiValue::object({{"guids", KiwiValue::array(std::move(guids))}});
}

// Turns a property value into its written form and names its type, which fig_write_instance needs
// to look up the definition. Booleans and strings are taken as they are, and a non-negative
// integer is read as the id of a node to swap in. Null, fractions, negative numbers, lists and
// objects give nothing.
std::optional<KiwiValue> prop_value(const FigWriter& w, const DocValue& value, std::string& type) {
    const Json& v = value.json();
    if (v.is_boolean()) {
        type = "BOOL";
        return KiwiValue::object({{"boolValue", KiwiValue::boolean(v.get<bool>())}});
    }
    if (v.is_string()) {
        type = "TEXT";
        return KiwiValue::object({{"textValue", KiwiValue::object({{"characters", fig_kiwi_str(v.get_ref<const std::string&>())}})}});
    }
    // A node id: a non-negative integer.
    std::optional<NodeId> node;
    // The JSON library reports unsigned numbers as integers too, so the second test excludes them
    // and handles only signed values that aren't negative.
    if (v.is_number_unsigned()) node = NodeId(v.get<std::uint64_t>());
    if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() >= 0) node = NodeId(v.get<std::int64_t>());
    if (!node) return std::nullopt;
    // A node that got no layer number in this export can't be referred to, so the assignment is
    // dropped.
    auto local = w.given().layer_ids.find(*node);
    if (local == w.given().layer_ids.end()) return std::nullopt;
    type = "INSTANCE_SWAP";
    return KiwiValue::object({{"guidValue", fig_guid_value(1, local->second)}});
}

}  // namespace

// Compares a with b times scale, through nested arrays and objects. The allowed error is the
// tolerance plus a thousandth of a, with 1 as the least size of a. For 201 against 100 at scale 2
// the error is 1: tolerance 0 allows 0.201 and fails, tolerance 1 allows 1.201 and passes.
bool fig_kiwi_scaled_eq(const KiwiValue& a, const KiwiValue& b, double scale, double tolerance) {
    if (a.is(KiwiValue::Kind::Float) && b.is(KiwiValue::Kind::Float)) {
        const double x = a.as_float(), y = b.as_float();
        // Equal values match at any scale, so a field that didn't change isn't held against it.
        if (x == y) return true;
        if (std::isnan(x) || std::isnan(y)) return false;
        return tolerance + std::max(std::abs(x), 1.0) * 0.001 >= std::abs(x - scale * y);
    }
    if (a.is(KiwiValue::Kind::Array) && b.is(KiwiValue::Kind::Array)) {
        if (a.items().size() != b.items().size()) return false;
        for (std::size_t i = 0; i < a.items().size(); ++i)
            if (!fig_kiwi_scaled_eq(a.items()[i], b.items()[i], scale, tolerance)) return false;
        return true;
    }
    if (a.is(KiwiValue::Kind::Object) && b.is(KiwiValue::Kind::Object)) {
        // Entries are compared by position, so two objects with the same fields in another order
        // don't match.
        if (a.entries().size() != b.entries().size()) return false;
        for (std::size_t i = 0; i < a.entries().size(); ++i)
            if (a.entries()[i].name != b.entries()[i].name ||
                !fig_kiwi_scaled_eq(a.entries()[i].value, b.entries()[i].value, scale, tolerance))
                return false;
        return true;
    }
    // Only pairs of floats are scaled; integers, strings, enumerations and mixed kinds must be
    // equal as they stand.
    return a == b;
}

// Reduces the instance's fields to those that differ from main, in both directions. If main has
// opacity 1 and effects, and the instance has opacity 0.5 and no effects, the result is opacity
// 0.5 and an empty effects list.
FigFields fig_override_fields(FigFields instance, const FigFields& main) {
    // This search must come before the loop that moves entries out of instance; afterwards their
    // names could no longer be found.
    FigFields cleared;
    for (const auto& m : main)
        if (!find_field(instance, m.name))
            if (auto v = cleared_value(m.name)) cleared.push_back({m.name, std::move(*v)});
    FigFields kept;
    kept.reserve(instance.size() + cleared.size());
    for (auto& e : instance) {
        const KiwiValue* m = find_field(main, e.name);
        if (!m || !(*m == e.value)) kept.push_back(std::move(e));
    }
    for (auto& e : cleared) kept.push_back(std::move(e));
    return kept;
}

// Works in two passes. The first compares each layer below the instance with its source and
// collects the differences; then the differences are tested for one common scale. The second pass
// sorts them into overrides and derived data.
void fig_write_instance(FigWriter& w, const Node& node, NodeId main_id, const std::map<std::string, DocValue>& props,
                        FigFields& fields) {
    const Document& doc = w.document;
    const Node* main = doc_node(doc, main_id);
    auto main_local = w.given().layer_ids.find(main_id);
    // Without a main component that is part of this export there is nothing to refer to, and no
    // instance data is added to fields.
    if (!main || main_local == w.given().layer_ids.end()) return;
    const Node* main_parent = parent_of(doc, *main);

    FigFields base = probe(w, *main, main_parent);
    // The base must lose the same fields as own. A fillGeometry left only here would look like one
    // that the instance had cleared, and would become an empty override.
    std::erase_if(base, [](const KiwiEntry& e) { return is_unwritten_in_instance(e.name); });
    // A variant's instance that is named like the component set hasn't been renamed, so its name
    // isn't an override although it differs from the variant's.
    const bool name_exempt = main_parent && main_parent->is<ComponentSetKind>() && node.name == main_parent->name;
    FigFields own;
    for (const auto& e : fields)
        if (!is_unwritten_in_instance(e.name) && !(name_exempt && e.name == "name")) own.push_back(e);

    std::vector<Record> records;
    // An explicit stack keeps deep trees from using up the call stack. Children are pushed last to
    // first, so layers are visited in document order, parents before children.
    std::vector<std::pair<NodeId, NodeId>> stack;
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.emplace_back(*it, node.id);
    std::size_t examined = 0;
    while (!stack.empty()) {
        const auto [id, parent_id] = stack.back();
        stack.pop_back();
        const Node* layer = doc_node(doc, id);
        if (!layer) continue;
        if (++examined > kFigMaxLayers) break;
        // The children are pushed before the layer is matched, so they are still examined when the
        // layer itself is left out.
        for (auto it = layer->children.rbegin(); it != layer->children.rend(); ++it) stack.emplace_back(*it, id);
        auto guids = guids_of(w, instance_layer_path(doc, *layer, node.id, main_id, 0));
        const Node* source = layer->source ? doc_node(doc, *layer->source) : nullptr;
        if (!guids || !source) {
            fig_warn(w, kNotFromMain);
            continue;
        }
        Record r;
        r.guids = std::move(*guids);
        // Each side is written beside its own parent, because the parent is an input of
        // fig_write_node.
        FigFields lf = probe(w, *layer, doc_node(doc, parent_id));
        r.source_fields = probe(w, *source, parent_of(doc, *source));
        if (const auto* li = layer->as<InstanceKind>()) {
            r.is_instance = true;
            const auto* si = source->as<InstanceKind>();
            auto local = w.given().layer_ids.find(li->component);
            // A nested instance that uses another component than its source has been swapped. That
            // is recorded only if the new component has a layer number.
            if (local != w.given().layer_ids.end() && (!si || si->component != li->component))
                r.overridden = fig_guid_value(1, local->second);
        }
        r.diff = fig_override_fields(std::move(lf), r.source_fields);
        records.push_back(std::move(r));
    }

    const FigFields own_diff = fig_override_fields(own, base);
    Scale scale;
    // A main component of width 0 gives infinity or NaN here, which the finite test below turns
    // away. An instance of 200 by 100 over 100 by 50 gives 2 for both sides and is a candidate;
    // 200 by 60 gives 2 and 1.2 and isn't.
    const double f = node.width / main->width;
    if (std::isfinite(f) && f > 0 && std::abs(f - 1) > 0.000001 &&
        std::abs(node.height / main->height - f) <= std::max(1.0, f) * 0.000001) {
        // One layer that disagrees is enough to drop the scale for the whole instance; fields that
        // merely look scaled then remain overrides.
        bool ok = scaled_fields_match(f, own_diff, base);
        for (const Record& r : records) ok = ok && scaled_fields_match(f, r.diff, r.source_fields);
        scale = {ok, ok ? f : 1.0};
    }

    std::vector<KiwiValue> overrides, derived;
    FigFields top{{"guidPath", guid_path_value({fig_guid_value(1, main_local->second)})}};
    // The instance's own size is kept although it counts as derived. Its other derived fields are
    // dropped here, not moved to the derived list.
    for (const auto& e : own_diff)
        if (e.name == "size" || !field_is_derived(scale, e.name, e.value, base)) top.push_back(e);
    // The guid path is the first entry, so an override says something only if it has more than
    // one.
    if (top.size() > 1) overrides.push_back(KiwiValue::object(std::move(top)));
    for (Record& r : records) {
        // Both entries need the path: the first copies the guids and the second takes them over,
        // so the two lines can't change places.
        FigFields o{{"guidPath", guid_path_value(r.guids)}};
        FigFields dv{{"guidPath", guid_path_value(std::move(r.guids))}};
        for (auto& e : r.diff) {
            if (field_is_derived(scale, e.name, e.value, r.source_fields)) {
                // The size of a nested instance goes into both lists, as it does for the outer
                // instance's own override.
                if (r.is_instance && e.name == "size") o.push_back(e);
                dv.push_back(std::move(e));
            } else {
                o.push_back(std::move(e));
            }
        }
        if (r.overridden) o.push_back({"overriddenSymbolID", std::move(*r.overridden)});
        if (o.size() > 1) overrides.push_back(KiwiValue::object(std::move(o)));
        if (dv.size() > 1) derived.push_back(KiwiValue::object(std::move(dv)));
    }
    fields.push_back({"symbolData", KiwiValue::object({{"symbolID", fig_guid_value(1, main_local->second)},
                                                       {"symbolOverrides", KiwiValue::array(std::move(overrides))},
                                                       {"uniformScaleFactor", KiwiValue::float32(fig_float(scale.factor))}})});
    if (!derived.empty()) fields.push_back({"derivedSymbolData", KiwiValue::array(std::move(derived))});

    std::vector<KiwiValue> assignments;
    // A property is matched by its name together with the type found from its value, so a text
    // given for a boolean property finds no definition and is skipped.
    for (const auto& [name, value] : props) {
        std::string type;
        auto v = prop_value(w, value, type);
        if (!v) continue;
        auto def = w.given().prop_def_ids.find({name, type});
        if (def == w.given().prop_def_ids.end()) continue;
        // Definitions use 2 as the first part of their guid and layers use 1, so equal numbers in
        // the second part don't collide.
        assignments.push_back(KiwiValue::object({{"defID", fig_guid_value(2, def->second)}, {"value", std::move(*v)}}));
    }
    if (!assignments.empty()) fields.push_back({"componentPropAssignments", KiwiValue::array(std::move(assignments))});
    for (NodeId c : node.children)
        if (const Node* child = doc_node(doc, c); child && !child->source) fig_warn(w, kNotFromMain);
}

}  // namespace zelto
