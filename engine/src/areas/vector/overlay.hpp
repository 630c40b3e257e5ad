#pragma once
// What vector edit mode draws for the active layer, in page space.
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/vector/handles.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

// The handles to draw: per segment its start then its end handle, when the tangent is not (0, 0)
// and the segment is selected or the handle's vertex is selected other than through a region.
std::vector<VecHandleRef> vec_visible_handles(const VectorNetwork& net, const VectorEditSession& session);

// The active layer's overlay; none when it is missing or not a vector layer.
std::optional<VectorEditOverlay> vec_overlay(const Document& doc, const VectorEditSession& session);

// The network in the document JSON form.
Json vec_network_json(const VectorNetwork& net);

}  // namespace zelto
