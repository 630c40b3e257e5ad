// The layer writer until the layers' own fields join it: each layer as its type and name, so the
// tree, its order and its names travel whole.
#include <algorithm>

#include "zelto/format/fig/fig_writer.hpp"

namespace zelto {

namespace {

// Writes each layer with no more than its type and name, and the internal canvas as a node without
// children. TypeName gives the type for each kind, with pages, groups, component sets and plain
// instances all becoming FRAME, and fig_write_node replaces it with INSTANCE where the main
// component has a local id. Both functions read ids from the shared FigWriter, so layer_ids must
// be complete before either runs.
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

}  // namespace

// A probe collects the name but not the type. The result is false for an instance that has a main
// component and true for other layers.
bool fig_write_node(FigWriter& w, const Node& node, const Node*, FigFields& fields, bool probe) {
    const bool with_main = fig_instance_has_main(w.document, node);
    // INSTANCE also needs the main component written (it has a local id).
    const bool instance = with_main && w.layer_ids.contains(doc_kind_get<InstanceKind>(node.kind)->component);
    if (!probe) fields.push_back({"type", KiwiValue::enumeration(instance ? "INSTANCE" : doc_kind_visit(TypeName{}, node.kind))});
    fields.push_back({"name", KiwiValue::str(node.name)});
    return !with_main;
}

void fig_write_internal_canvas(FigWriter& w) {
    // One more than the layer count gives the canvas a number of its own as long as layer ids stay
    // within that count; the clamp prevents wrapping in 32 bits.
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(w.layer_ids.size() + 1, 0xFFFFFFFFu));
    FigFields f;
    f.push_back({"guid", fig_guid_value(1, n)});
    f.push_back({"phase", KiwiValue::enumeration("CREATED")});
    f.push_back({"parentIndex", KiwiValue::object({{"guid", fig_guid_value(0, 0)},
                                                   {"position", KiwiValue::str(fig_position_string(w.document.pages.size()))}})});
    f.push_back({"type", KiwiValue::enumeration("CANVAS")});
    f.push_back({"name", KiwiValue::str("Internal Only Canvas")});
    FigFields defaults = fig_default_node_fields();
    // This relies on the first default field keeping its place, as its name isn't checked.
    defaults[0].value = KiwiValue::boolean(false);
    for (auto& e : defaults) f.push_back(std::move(e));
    f.push_back({"internalOnly", KiwiValue::boolean(true)});
    w.node_changes.push_back(KiwiValue::object(std::move(f)));
}

}  // namespace zelto
