/*
 * Walks a segment list once to report which segment ends sit on selected vertices, and builds the
 * one error for unusable path coordinates.
 */
#include "areas/vector/vector_routines.hpp"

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

std::vector<SegmentEndRef> vec_selected_segment_ends(const std::vector<Segment>& segments,
                                                     const std::set<std::uint64_t>& selected) {
    std::vector<SegmentEndRef> out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        // The two ends are tested separately, so a segment with both vertices selected gives two
        // entries, a before b, and so does a loop that starts and ends on one selected vertex.
        if (selected.contains(s.a)) out.push_back({i, s.a, SegmentEnd::a, s.ta});
        if (selected.contains(s.b)) out.push_back({i, s.b, SegmentEnd::b, s.tb});
    }
    return out;
}

CmdError invalid_path_coordinates_error() { return CmdError::message("path contains invalid coordinates"); }

}  // namespace zelto
