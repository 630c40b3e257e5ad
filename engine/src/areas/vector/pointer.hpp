#pragma once
// Small steps of the vector edit pointer: closed areas under the pointer, the vertices a points
// drag moves, handles at a vertex, offsets mapped into a layer and the paint bucket's sampling.
#include <cstdint>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

// The page point, mapped into the layer, lies in a closed area of `network` (the layer's network).
// A layer whose transform has no inverse finds no area.
bool vec_point_in_face(const Document& doc, NodeId layer, Point page_point, const VectorNetwork& network);

// The vertices a points drag moves: the given ones, with the ends of the session's selected
// segments when `include_segments` is set; sorted, each once.
std::vector<std::uint64_t> vec_drag_points_to_move(const std::vector<std::uint64_t>& vertices, bool include_segments,
                                                   const VectorEditSession& session, const VectorNetwork& network);

// A segment end at the vertex has a tangent with a component other than zero (NaN counts).
bool vec_vertex_has_handle(std::uint64_t vertex, const std::vector<Segment>& segments);

// The affine's linear part applied to (x, y): the translation is left out.
Point geom_map_vector(const Affine& m, double x, double y);

// The last sample (in the layer, `to_page` maps it to the page) lies at least 2 screen pixels from
// the pointer.
bool vec_sample_far_enough(const Affine& to_page, const PointerEvent& pointer, Point last);

}  // namespace zelto
