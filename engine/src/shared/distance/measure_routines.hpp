#pragma once
// Child boxes for measuring padding and distances.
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

inline constexpr std::size_t kMeasureChildLimit = 512;

// Visible, non-absolute, non-slice children with their boxes in the frame's coordinates; the walk
// stops after 512 such children, and a non-finite box is skipped but still counts.
std::vector<std::pair<NodeId, Rect>> engine_measure_child_boxes(const std::vector<NodeId>& children,
                                                                const Document& doc);

}  // namespace zelto
