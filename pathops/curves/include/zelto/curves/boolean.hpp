#pragma once
// Boolean operations on paths as boolean groups, stroke outlines and the shape builder use them: the operation of
// two paths, the same folded over a list, and the split of overlapping shapes into the regions of their arrangement.
// None reports an error: no result is the failure value, and callers word their own message.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/sweep.hpp"

namespace zelto {

// Every subpath, even a lone move-to, ends in a close-path afterwards.
BezPath path_close_open_subpaths(const BezPath& path);

// The boolean of a and b under the nonzero rule: every output contour, outers followed by their holes, as subpaths
// of one path. Two empty paths give an empty path; a coordinate that is not finite or of magnitude 1e9 or more
// gives none.
std::optional<BezPath> path_boolean_op(const BezPath& a, const BezPath& b, PathOp op);

// The same as path_boolean_op for an `a` that an earlier boolean gave (closed contours that do not
// cross, each point inside at most once), in time that follows the part of `a` near `b`: contours
// whose box keeps clear of b's box take no part in the sweep. Kept whole after the swept part, except
// for an intersection, which drops them. Where every contour is near, the result is path_boolean_op's.
std::optional<BezPath> path_boolean_onto(const BezPath& a, const BezPath& b, PathOp op);

// A boolean group's operation over its children in order: none for no result at any step, an empty path for no
// paths, and a single path normalised (unioned with nothing). A group's stored operator maps as union → Union,
// subtract → Difference, intersect → Intersection, exclude → Exclusion.
std::optional<BezPath> path_boolean_fold(std::span<const BezPath> paths, PathOp op);

// `first` combined with each of `rest` in turn by the one operation, as a left fold gives it, in far
// fewer sweeps: a union (or an exclusion) of many is one sweep over all the normalised operands under
// the nonzero (even-odd) rule, a difference takes away the union of the rest, and intersections pair
// up as a balanced tree. None as soon as a step gives none.
std::optional<BezPath> path_boolean_many(const BezPath& first, std::span<const BezPath> rest, PathOp op);

struct OverlapShape {
    BezPath path;
    bool even_odd = false;  // inside where the winding number is odd; otherwise where it is not zero
};

struct OverlapRegion {
    BezPath path;                        // one outer contour followed by its holes
    std::vector<std::uint32_t> covering;  // ascending indices of the shapes covering the region
};

inline constexpr std::size_t kOverlapMaxShapes = 256;
inline constexpr std::size_t kOverlapMaxRegions = 4096;

// The regions of the arrangement of the shapes, in lexicographic order of their covering sets. None for more than
// 256 shapes, an invalid coordinate or a failed arrangement; at most 4096 regions are returned.
std::optional<std::vector<OverlapRegion>> path_overlap_regions(std::span<const OverlapShape> shapes);

}  // namespace zelto
