#pragma once
// The width points of the edited layer's stroke as markers on its centre line, in page space.
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/width_profile.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/doc/view_records.hpp"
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

// The markers at zoom 1 as `vector.edit.state` reports them (non-finite numbers as null).
Json vec_width_markers_json(const Document& doc, const VectorEditSession& session);

}  // namespace zelto
