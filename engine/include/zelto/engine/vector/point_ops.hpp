#pragma once
// Operations on the selected points of a vector layer: their box and moving them by a page-space
// transform (fitting the layer's box to its network again is a shared routine).
#include <optional>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/routines/network_box.hpp"
#include "zelto/engine/vector/point_flip.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

// The edited layer's selected points (selected vertices, both ends of selected segments), their box
// in the layer's own axes and the layer's world transform; none when the layer is no vector or the
// box is not finite.
std::optional<VecPointsBounds> vec_points_bounds(const Document& doc, const VectorEditSession& session);

// Applies the page-space transform, taken into the layer's own coordinates, to the listed vertices
// (and the handles at their ends), then refits the layer's box. "not a vector" for a missing or
// non-vector layer; a layer scaled to nothing is left as it is.
[[nodiscard]] CmdStatus vec_transform_points(Document& doc, NodeId id, const std::vector<std::uint64_t>& points,
                                             const Affine& page);

// The two operations above, as the flip and rotate commands take them.
VecPointOps vec_point_ops();

}  // namespace zelto
