#pragma once
// The small changes of a tab's session's selection lists that the pointer and the point commands
// make, the hit test over every edited layer, making another edited layer the active one, and the
// base a marquee or lasso adds to. Each change bumps the tab's revision, also without a session.
#include <cstdint>
#include <utility>
#include <vector>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/vector/hit_test.hpp"
#include "zelto/engine/vector/vertex_select.hpp"

namespace zelto {

struct DocTab;

// Empties every selection list of the session and of its further layers.
void vec_session_clear_lists(VectorEditSession& s);
[[nodiscard]] CmdStatus vec_clear_selection(DocTab* tab);
[[nodiscard]] CmdStatus vec_select_only_vertex(DocTab* tab, std::uint64_t vertex);
[[nodiscard]] CmdStatus vec_select_only_segment(DocTab* tab, std::uint64_t segment);
[[nodiscard]] CmdStatus vec_toggle_vertex(DocTab* tab, std::uint64_t vertex);
[[nodiscard]] CmdStatus vec_toggle_segment(DocTab* tab, std::uint64_t segment);
// Unless `keep_others` clears as vec_clear_selection; then the selected vertices become `vertices`,
// `vertex` leaves the region vertices, the handles are cleared and, unless `keep_segments`, the
// segments.
[[nodiscard]] CmdStatus vec_select_vertices(DocTab* tab, bool keep_others, std::vector<std::uint64_t> vertices,
                                            std::uint64_t vertex, bool keep_segments);
[[nodiscard]] CmdStatus vec_set_selected_handles(DocTab* tab, std::vector<VecHandleRef> handles);
[[nodiscard]] CmdStatus vec_select_added_vertex(DocTab* tab, std::uint64_t vertex);
// The pen continues from `vertex`: it becomes the open end and the only selected vertex.
[[nodiscard]] CmdStatus vec_pen_continue_from(DocTab* tab, std::uint64_t vertex);

// The first edited layer hit (the active one first, then the others in session order, each with its
// own selection) and what was hit; none when nothing is.
struct VecLayerHit {
    NodeId layer = 0;
    VecHit hit;
};
std::optional<VecLayerHit> vec_hit_test_layers(const Document& doc, const VectorEditSession& session, Point page,
                                               double tolerance);

// Makes another edited layer the active one: the selections swap, handles, regions, the pen's open
// end, the width point and the region hover are cleared. Nothing for a layer not in the session.
void vec_session_activate(VectorEditSession& s, NodeId layer);

// One record per edited layer (the active one first): its vertices when `keep`, never its segments.
std::vector<VertexSelectionStart> vec_marquee_base(const VectorEditSession& s, bool keep);

}  // namespace zelto
