#pragma once
// Layers built from computed geometry: a path fitted into a vector layer's network and box, and a new
// layer put in the place of the layers it stands for.
#include <span>

#include "zelto/curves/bez_path.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// A path fitted into a vector layer: the network with the box's minimum corner as its origin, and
// that corner (x0, y0) and the size in the path's own units.
struct FittedPath {
    VectorNetwork network;
    double x0 = 0, y0 = 0, w = 0, h = 0;
};

// Box by the path's curve extremes (an empty path: 0, 0, 0, 0), path shifted to the origin, one
// region of its closed subpaths taking `winding`. Never fails.
FittedPath cmd_vector_from_path(const BezPath& path, WindingRule winding);

// `base` · translate(x0, y0): the transform that puts a fitted layer's origin on (x0, y0) of the
// space `base` maps from.
Affine cmd_fitted_transform(const Affine& base, const FittedPath& fit);

// Inserts `record` (its id already allocated) directly above `anchor` in the anchor's parent (at the
// end when the anchor's place is unknown), then removes every layer of `removed` with its subtree,
// in order. The first document failure is the error.
[[nodiscard]] std::expected<NodeId, CmdError> cmd_replace_layer(Document& doc, Node record, NodeId anchor,
                                                                std::span<const NodeId> removed);

}  // namespace zelto
