#pragma once
// Unions of shape builder regions and of paths.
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

// The union of the chosen regions, or of the paths; none when the union fails.
std::optional<BezPath> path_union_of_regions(const std::vector<OverlapRegion>& regions);

std::optional<BezPath> path_union_of_paths(const std::vector<BezPath>& paths);

}  // namespace zelto
