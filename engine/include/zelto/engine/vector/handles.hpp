#pragma once
// Point and handle edits of one vector network in its own coordinates: moving points, setting
// handles while keeping their vertex's mirroring, storing a mirroring, and affine point transforms.
#include <cstdint>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

using VecHandleRef = std::pair<std::uint64_t, HandleSide>;  // side a: the segment's `ta`

// One entry per segment ending at the vertex, in segment order (a segment looping back to it gives
// one entry, its start).
std::vector<VecHandleRef> vec_vertex_handles(const VectorNetwork& net, std::uint64_t vertex);

// Moves each listed vertex once by (dx, dy); nothing moves unless both parts are finite.
void vec_move_points(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, double dx, double dy);

// Sets one handle; unless independent, the vertex's other handle follows its mirroring as it was
// before the change. Independent stores no mirroring on the vertex. Non-finite tangents and
// unknown segments change nothing.
void vec_set_tangent(VectorNetwork& net, std::uint64_t segment, bool start, double tx, double ty, bool independent);
// Moves every handle by the offset from the value it had before any of them moved.
void vec_move_handles(VectorNetwork& net, const std::vector<VecHandleRef>& handles, double dx, double dy,
                      bool independent);
// Stores the mirroring on each vertex; angle modes straighten a vertex with two handles.
void vec_set_mirroring(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, HandleMirroring mode);

// Gives a vertex with exactly two handles smooth ones along the chord between its neighbours, each a
// third of the way to its own neighbour, and stores angle mirroring; anything else is left alone.
void vec_smooth_vertex(VectorNetwork& net, std::uint64_t vertex);
// Every handle of the vertex becomes (0, 0) and its stored mirroring unset.
void vec_sharpen_vertex(VectorNetwork& net, std::uint64_t vertex);
// Bends the segment so that it passes through `p` (local) at t, clamped to 0.05..0.95.
void vec_bend_segment(VectorNetwork& net, std::uint64_t segment, double t, Point p);

// Each listed vertex once through `local`, its handles through the linear part; nothing is written
// when any result is not finite.
void vec_apply_affine_to_points(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, const Affine& local);

}  // namespace zelto
