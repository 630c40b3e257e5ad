/*
 * A segment end travels as a small record of positions plus a copy of its tangent, so it describes
 * the segment list it was taken from and goes stale once that list is reordered.
 */
#pragma once
// Vector network routines: selected segment ends and the invalid-path error.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/width_profile.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

enum class SegmentEnd : std::uint8_t { a, b };

struct SegmentEndRef {
    // Position in the searched list, not a lasting id.
    std::uint64_t segment = 0;
    std::uint64_t vertex = 0;
    SegmentEnd end = SegmentEnd::a;
    // The segment's own tangent at this end: ta for a, tb for b.
    Point tangent;
    friend bool operator==(const SegmentEndRef&, const SegmentEndRef&) = default;
};

// Results follow segment order; a selected vertex that no segment touches adds nothing.
std::vector<SegmentEndRef> vec_selected_segment_ends(const std::vector<Segment>& segments,
                                                     const std::set<std::uint64_t>& selected);

// "path contains invalid coordinates".
CmdError invalid_path_coordinates_error();

}  // namespace zelto
