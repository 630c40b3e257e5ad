// The distance guides a move shows while Alt is held, in the overlay's record. Kept apart: the
// distance library names its own guide record like the snapping's.
#include "pointer_common.hpp"
#include "zelto/engine/distance/measure.hpp"

namespace zelto::pointer_detail {

std::vector<GuideLine> parent_distance_guides(const Document& doc, NodeId page, const std::vector<NodeId>& ids,
                                              const Rect& box) {
    std::vector<GuideLine> out;
    for (const MeasureLine& m : dist_guides_to_parent(doc, page, ids, box))
        out.push_back(GuideLine{m.x0, m.y0, m.x1, m.y1, m.label, m.dashed});
    return out;
}

}  // namespace zelto::pointer_detail
