#include "zelto/engine/vector_edit_session.hpp"

#include <algorithm>

namespace zelto {

void vec_session_clamp(VectorEditSession& s, const VectorNetwork& net) {
    const auto nv = net.vertices.size();
    const auto ns = net.segments.size();
    std::erase_if(s.selected_vertices, [&](std::uint64_t v) { return v >= nv; });
    std::erase_if(s.selected_segments, [&](std::uint64_t g) { return g >= ns; });
    std::erase_if(s.selected_handles, [&](const auto& h) { return h.first >= ns; });
    if (s.pen && s.pen->vertex >= nv) s.pen.reset();
    std::erase_if(s.cached, [&](std::uint64_t v) { return v >= nv; });
    if (s.marker && *s.marker >= nv) s.marker.reset();
}

}  // namespace zelto
