#pragma once
// Branch ids.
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

std::string branch_new_id_at(const DocTab& tab, std::uint64_t now_ms);

// The clock in whole milliseconds since 1970 (0 before it), counted up past the tab's branch ids.
std::string branch_new_id(const DocTab& tab);

}  // namespace zelto
