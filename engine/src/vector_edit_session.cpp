#include "zelto/engine/vector_edit_session.hpp"

#include <algorithm>

#include "zelto/doc/vector_network_ops.hpp"

namespace zelto {

void vec_session_clamp(VectorEditSession& s, const VectorNetwork& net) {
    const auto nv = net.vertices.size();
    const auto ns = net.segments.size();
    std::erase_if(s.selected_vertices, [&](std::uint64_t v) { return v >= nv; });
    std::erase_if(s.selected_segments, [&](std::uint64_t g) { return g >= ns; });
    std::erase_if(s.selected_handles, [&](const auto& h) { return h.first >= ns; });
    if (s.pen && s.pen->vertex >= nv) s.pen.reset();
    // Point lists of another topology name other points even when their indices are still in range.
    if ((s.marker || !s.cached.empty()) && doc_network_topology_hash(net) != s.cached_topology) {
        s.marker.reset();
        s.cached.clear();
        s.derived.clear();
    }
    if (s.cached.empty()) s.derived.clear();
    // A fingerprint collision must still never leave an index past the network's end.
    std::erase_if(s.cached, [&](std::uint64_t v) { return v >= nv; });
    std::erase_if(s.derived, [&](std::uint64_t v) { return v >= nv; });
    if (s.marker && *s.marker >= nv) s.marker.reset();
}

}  // namespace zelto
