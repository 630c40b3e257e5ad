#pragma once
// The width points of the edited layer's stroke as markers on its centre line, in page space.
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/width_profile.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

struct StrokeCenterline {
    std::vector<Polyline> polylines;
    std::optional<std::vector<WidthPoint>> points;  // none without a profile or with an empty one
    double weight = 0;
};

std::optional<StrokeCenterline> vec_stroke_centerline(const Document& doc, NodeId node);

// One marker per width point and subpath; side handles at least 8 screen pixels from the centre.
std::vector<WidthPointView> vec_width_markers(const Document& doc, const VectorEditSession& session, double zoom);

// A hover marker has no width point: its index has every bit set.
inline constexpr std::uint64_t kNoWidthIndex = ~std::uint64_t{0};

// The markers a width at position t would have, one per subpath; the widths there are the
// profile's (even and 1 without one).
std::vector<WidthPointView> vec_width_hover_marker(const Document& doc, const VectorEditSession& session, double t,
                                                   double zoom);

// What a press of the width tool is on: 0 a width point, 1 one of its side handles (`side` true for
// the right side, looking along the path), 2 a position `t` on the stroke, 255 nothing.
struct WidthHit {
    std::uint8_t kind = 255;
    bool side = false;
    std::uint64_t index = 0;
    double t = 0;
    friend bool operator==(const WidthHit&, const WidthHit&) = default;
};
// Side handles first, then the points' centres (6 screen pixels; the earlier of two as near), then the
// stroke within its half width or 6 pixels of its centre line.
WidthHit vec_width_hit_test(const Document& doc, const VectorEditSession& session, double x, double y, double zoom);

// The markers at zoom 1 as `vector.edit.state` reports them (non-finite numbers as null).
Json vec_width_markers_json(const Document& doc, const VectorEditSession& session);

}  // namespace zelto
