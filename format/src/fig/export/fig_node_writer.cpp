// One layer as the fields of its node change: its type, name, the shared fields, the fields of its
// kind and its outline geometry.
#include "zelto/document/geometry.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

// Builds the field list of one layer's node change in a fixed sequence: type, name, common fields,
// the fields of its kind, then fill and stroke geometry. fig_write_node drives this and calls
// write_kind_fields for what differs between kinds, while TypeName supplies the type name. A layer
// with a sided stroke is first swapped for an outlined replacement, and all later steps work on
// that. In a probe, the type, component and instance fields and the kept stroke data are left out.
struct TypeName {
    const char* operator()(const PageKind&) const { return "FRAME"; }
    const char* operator()(const FrameKind&) const { return "FRAME"; }
    const char* operator()(const GroupKind&) const { return "FRAME"; }
    const char* operator()(const SectionKind&) const { return "SECTION"; }
    const char* operator()(const RectangleKind&) const { return "ROUNDED_RECTANGLE"; }
    const char* operator()(const EllipseKind&) const { return "ELLIPSE"; }
    const char* operator()(const PolygonKind&) const { return "REGULAR_POLYGON"; }
    const char* operator()(const StarKind&) const { return "STAR"; }
    const char* operator()(const LineKind&) const { return "LINE"; }
    const char* operator()(const VectorKind&) const { return "VECTOR"; }
    const char* operator()(const TextData&) const { return "TEXT"; }
    const char* operator()(const BooleanOpKind&) const { return "BOOLEAN_OPERATION"; }
    const char* operator()(const ComponentKind&) const { return "SYMBOL"; }
    const char* operator()(const ComponentSetKind&) const { return "FRAME"; }
    const char* operator()(const InstanceKind&) const { return "FRAME"; }
    const char* operator()(const SliceKind&) const { return "SLICE"; }
};

// The switch has no default, so a compiler can point out a new BoolOp that isn't handled; until
// then such a value is written as UNION.
const char* bool_op_name(BoolOp op) {
    switch (op) {
        case BoolOp::subtract: return "SUBTRACT";
        case BoolOp::intersect: return "INTERSECT";
        case BoolOp::exclude: return "XOR";
        case BoolOp::union_: break;
    }
    return "UNION";
}

// Names the kinds that get fillGeometry from doc_node_path. Groups, lines, vectors, text, boolean
// groups and slices are not among them.
bool has_outline_fill(const Node& node) {
    return node.is<FrameKind>() || node.is<SectionKind>() || node.is<RectangleKind>() || node.is<EllipseKind>() ||
           node.is<PolygonKind>() || node.is<StarKind>() || node.is<ComponentKind>() || node.is<ComponentSetKind>() ||
           node.is<InstanceKind>();
}

// as_instance must be true only for an InstanceKind whose main component is being written, because
// the last step uses that kind without a null check.
void write_kind_fields(FigWriter& w, const Node& node, FigFields& f, bool probe, bool as_instance) {
    if (node.is<GroupKind>()) {
        f.push_back({"resizeToFit", KiwiValue::boolean(true)});
    } else if (const auto* s = node.as<SectionKind>()) {
        f.push_back({"sectionContentsHidden", KiwiValue::boolean(s->contents_hidden)});
    } else if (const auto* e = node.as<EllipseKind>()) {
        // The arc is kept as a start and a sweep but written as two angles: start 0.5 and sweep
        // 1.5 give an endingAngle of 2. The sum isn't wrapped to one turn.
        f.push_back({"arcData", kiwi_object("startingAngle", KiwiValue::float32(fig_float(e->start)),
                                            "endingAngle", KiwiValue::float32(fig_float(e->start + e->sweep)),
                                            "innerRadius", KiwiValue::float32(fig_float(e->inner)))});
    } else if (const auto* p = node.as<PolygonKind>()) {
        f.push_back({"count", KiwiValue::uint(p->count)});
    } else if (const auto* st = node.as<StarKind>()) {
        f.push_back({"count", KiwiValue::uint(st->count)});
        f.push_back({"starInnerScale", KiwiValue::float32(fig_float(st->inner_ratio))});
    } else if (const auto* v = node.as<VectorKind>()) {
        fig_write_vector_data(w, node, v->network, f);
    } else if (const auto* t = node.as<TextData>()) {
        fig_write_text(w, *t, node.fills(), f);
    } else if (const auto* b = node.as<BooleanOpKind>()) {
        f.push_back({"booleanOperation", KiwiValue::enumeration(bool_op_name(b->op))});
        // A child that names its own operation can't be represented, as the group has one field
        // for all. The loop stops at the first such child, so a group warns once at most.
        for (NodeId child : node.children) {
            const Node* c = doc_nodes_get(w.document.nodes, child);
            if (c && c->bool_op) {
                fig_warn(w, "boolean groups whose layers combine in different ways use the group's operation");
                break;
            }
        }
    } else if (const auto* c = node.as<ComponentKind>()) {
        // Returning here also keeps a probe from raising the slot warning, or any warning from
        // fig_write_prop_def.
        if (probe) return;
        std::vector<KiwiValue> defs;
        for (const auto& [name, def] : c->props) {
            // The warning doesn't skip the property; whether it yields a definition is left to
            // fig_write_prop_def.
            if (std::holds_alternative<PropSlot>(def)) fig_warn(w, "slot properties were left out");
            if (auto pd = fig_write_prop_def(w, name, def)) defs.push_back(std::move(*pd));
        }
        if (!defs.empty()) f.push_back({"componentPropDefs", KiwiValue::array(std::move(defs))});
        if (!c->description.empty()) f.push_back({"symbolDescription", KiwiValue::str(c->description)});
    } else if (const auto* cs = node.as<ComponentSetKind>()) {
        if (probe) return;
        f.push_back({"isStateGroup", KiwiValue::boolean(true)});
        if (!cs->description.empty()) f.push_back({"symbolDescription", KiwiValue::str(cs->description)});
    }
    if (as_instance && !probe) {
        const auto* inst = node.as<InstanceKind>();
        fig_write_instance(w, node, inst->component, inst->props, f);
    }
}

}  // namespace

// Appends to fields and returns false only for a layer that counts as an INSTANCE. An instance
// whose main component has no local id is handled as a frame and returns true. The result is the
// same in a probe.
bool fig_write_node(FigWriter& w, const Node& input, const Node* parent, FigFields& fields, bool probe) {
    const std::optional<FigOutlinedStroke> outlined = fig_outline_sided_stroke(input);
    // node may refer into outlined, so outlined has to live until the end of the function. From
    // here on input must not be used, or fields of the original and the replacement would mix.
    const Node& node = outlined ? outlined->node : input;
    const bool with_main = fig_instance_has_main(w.document, node);
    // The test of with_main guards the dereference after it, since as<InstanceKind>() gives a null
    // pointer for other kinds.
    const bool as_instance = with_main && w.given().layer_ids.contains(node.as<InstanceKind>()->component);
    if (!probe) {
        fields.push_back({"type", KiwiValue::enumeration(as_instance ? "INSTANCE" : doc_kind_visit(TypeName{}, node.kind))});
        if (node.is<InstanceKind>() && !as_instance)
            fig_warn(w, "instances of components that aren't in the file were written as frames");
    }
    fields.push_back({"name", KiwiValue::str(node.name)});
    fig_write_common_fields(w, node, parent, fields);
    write_kind_fields(w, node, fields, probe, as_instance);
    // The outline is optional, so a kind from the list may still end up without fillGeometry.
    if (has_outline_fill(node))
        if (auto outline = doc_node_path(node)) fig_write_geometry(w, "fillGeometry", *outline, false, fields);
    fig_write_stroke_geometry(w, node, fields);
    // The replacement has its stroke turned into a fill, so the original stroke travels as plugin
    // data under the id "zelto" and the key "stroke". Changing either string would cut off readers
    // that look for them.
    if (outlined && !probe) {
        fig_warn(w, "strokes wider on one side of their path were written as filled outlines (the stroke itself is kept "
                    "for Zelto)");
        fields.push_back({"pluginData", KiwiValue::array({KiwiValue::object({{"pluginID", KiwiValue::str("zelto")},
                                                                             {"value", KiwiValue::str(outlined->kept)},
                                                                             {"key", KiwiValue::str("stroke")}})})});
    }
    return !as_instance;
}

}  // namespace zelto
