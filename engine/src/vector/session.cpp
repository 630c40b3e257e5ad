/*
 * Keeps a vector edit session consistent with its network and builds the point list drawn for it.
 * Clamping first drops indices past the network's end, then compares the topology hash to decide
 * whether the cached points still apply. The point list itself comes from the entries callback,
 * which receives the session's effective points.
 */
#include "zelto/engine/vector_edit_session.hpp"

#include <algorithm>

#include "zelto/doc/vector_network_ops.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/vector/session_edit.hpp"

namespace zelto {

void vec_session_clamp(VectorEditSession& s, const VectorNetwork& net) {
    const auto nv = net.vertices.size();
    const auto ns = net.segments.size();
    std::erase_if(s.selected_vertices, [&](std::uint64_t v) { return v >= nv; });
    std::erase_if(s.selected_segments, [&](std::uint64_t g) { return g >= ns; });
    // The first part of a handle is its segment index, so it is held against the segment count.
    std::erase_if(s.selected_handles, [&](const auto& h) { return h.first >= ns; });
    if (s.pen && s.pen->vertex >= nv) s.pen.reset();
    // The cached list and the marker name parts of one topology, even when their indices still fit another.
    if ((s.marker || !s.cached.empty()) && doc_network_topology_hash(net) != s.cached_topology) {
        s.marker.reset();
        s.cached.clear();
        s.derived.clear();
    }
    // Derived points depend on the cached list and cannot outlive it.
    if (s.cached.empty()) {
        s.derived.clear();
        return;
    }
    // The derived list only ever holds vertices that are still selected.
    std::vector<std::uint64_t> selected = s.selected_vertices;
    // Sorts a copy for the binary search, so the session's own selection keeps its order.
    std::sort(selected.begin(), selected.end());
    std::erase_if(s.derived, [&](std::uint64_t v) { return !std::binary_search(selected.begin(), selected.end(), v); });
}

std::vector<LineSeg> vec_session_point_list(const Engine& e, const std::optional<Rect>& clip, const Affine& view,
                                            const VecPointEntries& entries) {
    const DocTab* tab = e.active_tab();
    if (tab == nullptr || !tab->vector_edit || !tab->document || !entries) return {};
    // Whether a drag is running is passed on because it affects which points count as effective.
    const bool no_drag = !drag_busy(e.tool.drag);
    return entries(*tab->document, *tab->vector_edit, vec_session_effective_points(*tab->vector_edit, no_drag), clip,
                   view);
}

}  // namespace zelto
