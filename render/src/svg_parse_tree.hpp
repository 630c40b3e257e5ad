#pragma once
// Shapes as path data, for the tree builder and its tests.
#include <cstddef>
#include <optional>
#include <string_view>

#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {

// A rectangle with corner radii (already clamped), as four lines and four quarter ellipses.
BezPath svg_rect_path(double x, double y, double w, double h, double rx, double ry);
BezPath svg_ellipse_path(double cx, double cy, double rx, double ry);
// Path data up to its first error, as the format draws it.
BezPath svg_path_data(std::string_view d);
// No fewer than the elements svg_path_data can make of `d`, found by a scan that makes nothing.
std::size_t svg_path_data_bound(std::string_view d);
// For each element of `p`, read from `d`, whether a command of `d` ends there: an arc drawn as several
// cubics ends only with its last.
std::vector<bool> svg_path_command_ends(std::string_view d, const BezPath& p);
// Tree path data as a path, each point mapped by `t`.
BezPath svg_path_to_bez(const std::vector<SvgPathEl>& els, const Affine& t);

}  // namespace zelto
