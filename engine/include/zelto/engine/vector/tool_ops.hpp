#pragma once
// The tool-like edits of one vector network in its own coordinates: a pen click, joining points,
// pulling handles out of a point, erasing inside a disc and cutting along a line. Built on the
// topology edits; callers refit the layer's box.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/engine/vector/session_edit.hpp"

namespace zelto {

// One pen click at its target (`PenHandled` is no step): `out_handle` leaves the open end, `drag` is
// the handle dragged out at the clicked point. (made, vertex); a new point is made also when its
// connection fails.
std::pair<bool, std::uint64_t> vec_pen_step(VectorNetwork& net, const PenAction& target,
                                            std::optional<Point> out_handle, std::optional<Point> drag);

// The handle an open end `v` would leave with, `length` long, continuing the path it ends; the
// default direction for any other point.
Point vec_smooth_end_handle(const VectorNetwork& net, std::uint64_t v, double length, Point fallback);

// Joins the listed points: two close ones merge, otherwise open ends pair with their nearest
// remaining partner. The number of connections and merges.
std::uint64_t vec_join_points(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, bool smooth);

// Drags handles `d` out of point `v` along its segments and makes it mirror the angle.
void vec_pull_handles(VectorNetwork& net, std::uint64_t v, Point d);

// Removes what the segments have inside the disc; whether anything changed.
bool vec_erase_disc(VectorNetwork& net, Point centre, double radius);
// One disc after the other, each on what the earlier left (a brush stroke), the segments' control
// boxes kept from disc to disc.
bool vec_erase_discs(VectorNetwork& net, std::span<const Point> centres, double radius);
// The same, every pass scanning from the first segment and sampling every one: the reference the
// bounded form is checked against.
bool vec_erase_disc_plain(VectorNetwork& net, Point centre, double radius);

// Cuts every segment where the line from `from` to `to` crosses it; the (end of the first part,
// start of the second) pair of each cut, in cutting order.
std::vector<std::pair<std::uint64_t, std::uint64_t>> vec_cut_along_line(VectorNetwork& net, Point from, Point to);

}  // namespace zelto
