/*
 * Keeps a vector edit session in step with the network it edits, converts its pen state to and
 * from a single value, and builds the session's list of line segments. Clamping runs in a fixed
 * order: stale indexes go first, then regions of another topology, then region vertices that lost
 * their selection. The segment list is produced by a function the caller passes in, which receives
 * the document, the session and its hatched regions.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/vector_edit_session.hpp"

#include <algorithm>

#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector/session_edit.hpp"

namespace zelto {

void vec_session_clamp(VectorEditSession& s, const VectorNetwork& net) {
    const auto nv = net.vertices.size();
    const auto ns = net.segments.size();
    std::erase_if(s.selected_vertices, [&](std::uint64_t v) { return v >= nv; });
    std::erase_if(s.selected_segments, [&](std::uint64_t g) { return g >= ns; });
    // A handle is a segment index paired with a side, so its bound is the segment count.
    std::erase_if(s.selected_handles, [&](const auto& h) { return h.first >= ns; });
    if (s.anchor && *s.anchor >= nv) {
        s.anchor.reset();
        s.anchor_handle.reset();
    }
    // Selected regions and the hovered one name parts of one topology, even when their indices still fit another.
    if ((s.region_hover || !s.regions.empty()) && doc_network_topology_hash(net) != s.region_topology) {
        s.region_hover.reset();
        s.regions.clear();
        s.region_vertices.clear();
    }
    if (s.regions.empty()) {
        s.region_vertices.clear();
        return;
    }
    // Region vertices are only ever vertices that are still selected.
    std::vector<std::uint64_t> selected = s.selected_vertices;
    // Selection order is free, but binary_search needs sorted input, so a copy is sorted and the
    // session's own order survives.
    std::sort(selected.begin(), selected.end());
    std::erase_if(s.region_vertices, [&](std::uint64_t v) { return !std::binary_search(selected.begin(), selected.end(), v); });
}

std::optional<PenAnchor> vec_session_pen(const VectorEditSession& s) {
    if (!s.anchor) return std::nullopt;
    return PenAnchor{*s.anchor, s.anchor_handle};
}

void vec_session_set_pen(VectorEditSession& s, const std::optional<PenAnchor>& pen) {
    // Clearing both fields first means an empty pen can't leave a pending handle behind without
    // its anchor.
    s.anchor.reset();
    s.anchor_handle.reset();
    if (!pen) return;
    s.anchor = pen->vertex;
    s.anchor_handle = pen->pending_handle;
}

namespace {

std::vector<LineSeg> point_list_of(const Engine& e, const DocTab* tab, const std::optional<Rect>& clip,
                                   const Affine& view, const VecPointEntries& entries) {
    if (tab == nullptr || !tab->vector_edit || !tab->document || !entries) return {};
    // While a drag is busy the hovered region is left out of the hatching.
    return entries(*tab->document, *tab->vector_edit, vec_hatched_regions(*tab->vector_edit, drag_busy(engine_tools(e).drag)),
                   clip, view);
}

}  // namespace

std::vector<LineSeg> vec_session_point_list(const Engine& e, TabId tab, const std::optional<Rect>& clip,
                                            const Affine& view, const VecPointEntries& entries) {
    return point_list_of(e, engine_tab_by_id(e, tab), clip, view, entries);
}

}  // namespace zelto
