#pragma once
// What lies under a page point on the edited layer: a shown handle, a point or a segment.
#include <cstdint>
#include <variant>

#include "zelto/curves/path_seg.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/vector/handles.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

struct VecHitNone {
    friend bool operator==(const VecHitNone&, const VecHitNone&) = default;
};
struct VecHitHandle {
    VecHandleRef handle;
    friend bool operator==(const VecHitHandle&, const VecHitHandle&) = default;
};
struct VecHitVertex {
    std::uint64_t vertex = 0;
    friend bool operator==(const VecHitVertex&, const VecHitVertex&) = default;
};
struct VecHitSegment {
    std::uint64_t segment = 0;
    double t = 0;
    friend bool operator==(const VecHitSegment&, const VecHitSegment&) = default;
};
using VecHit = std::variant<VecHitNone, VecHitHandle, VecHitVertex, VecHitSegment>;

// The squared distance from `p` to the box of the cubic's four points: the curve lies inside it, so
// a curve whose box is out of reach needs no nearest-point search.
double vec_cubic_box_distance_sq(const CubicBez& c, Point p);

// Handles shown for the selection first (the first within reach), then the nearest point, then the
// nearest segment (the first on ties); `tolerance` is in page units.
VecHit vec_hit_test(const Document& doc, const VectorEditSession& session, Point page, double tolerance);

}  // namespace zelto
