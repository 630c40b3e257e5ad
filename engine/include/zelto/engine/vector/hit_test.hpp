#pragma once
// What lies under a page point on the edited layer: a shown handle, a point or a segment.
#include <cstdint>
#include <variant>

#include "zelto/curves/point.hpp"
#include "zelto/doc/document.hpp"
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

// Handles shown for the selection first (the first within reach), then the nearest point, then the
// nearest segment (the first on ties); `tolerance` is in page units.
VecHit vec_hit_test(const Document& doc, const VectorEditSession& session, Point page, double tolerance);

}  // namespace zelto
