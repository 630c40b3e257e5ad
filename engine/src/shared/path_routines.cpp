/*
 * Merges many shapes into one path by appending their outlines to a single path and running one
 * union on it.
 */
#include "shared/path_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

std::optional<BezPath> path_union_of_regions(const std::vector<OverlapRegion>& regions) {
    BezPath all;
    for (const OverlapRegion& r : regions) all.append(r.path);
    // The second operand is empty on purpose: the shapes to merge are all in the first one, so a
    // single operation resolves their overlaps instead of one per region.
    return path_boolean_op(all, BezPath{}, PathOp::Union);
}

std::optional<BezPath> path_union_of_paths(const std::vector<BezPath>& paths) {
    BezPath all;
    for (const BezPath& p : paths) all.append(p);
    return path_boolean_op(all, BezPath{}, PathOp::Union);
}

}  // namespace zelto
