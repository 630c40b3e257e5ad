// Layers built from computed geometry: fitting a path into a vector layer and putting a new layer
// in the place of its sources.
#include "areas/vector/vector_layers.hpp"

#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "core/cmd_error_doc.hpp"

namespace zelto {

// A computed path is split into a network that starts at its own origin and the box corner that
// was taken out, which callers put back through a transform. The finished layer is then inserted
// beside an anchor before the layers it stands for are removed.
FittedPath cmd_vector_from_path(const BezPath& path, WindingRule winding) {
    FittedPath out;
    const Rect box = path_bbox(path).value_or(Rect{0, 0, 0, 0});
    out.x0 = box.x0;
    out.y0 = box.y0;
    out.w = box.x1 - box.x0;
    out.h = box.y1 - box.y0;
    out.network = doc_network_from_path(path.transformed(Affine::translate(-box.x0, -box.y0)));
    for (Region& r : out.network.regions) r.winding = winding;
    return out;
}

Affine cmd_fitted_transform(const Affine& base, const FittedPath& fit) {
    return base * Affine::translate(fit.x0, fit.y0);
}

std::expected<NodeId, CmdError> cmd_replace_layer(Document& doc, Node record, NodeId anchor,
                                                  std::span<const NodeId> removed) {
    const Node* a = doc_node(doc, anchor);
    if (!a) return std::unexpected(CmdError::no_such_node(anchor));
    if (!a->parent) return std::unexpected(CmdError::message("page"));
    // Copied out before the insertion, so nothing below depends on the pointer `a`.
    const NodeId parent = *a->parent;
    const auto at = doc_parent_index(doc, anchor);
    // One past the anchor: with the anchor at 2, the new layer goes in at 3.
    const ChildIndex index = at ? ChildIndex(*at + 1) : std::nullopt;
    auto id = doc_insert_node(doc, std::move(record), parent, index);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    // Removal comes after the insertion because the anchor may itself be in `removed`, and its
    // parent and index are needed to place the record.
    for (NodeId r : removed)
        if (auto ok = doc_remove_node(doc, r); !ok) return std::unexpected(cmd_error_from_doc(ok.error()));
    return *id;
}

}  // namespace zelto
