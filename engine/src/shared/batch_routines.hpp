#pragma once
// Running the steps of a command batch.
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

#include "zelto/base/json.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/width_profile.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

struct BatchEntry {
    std::string command;
    Json params;
};

// Runs the entries in order on the tab; the first error stops the batch and is its error.
[[nodiscard]] std::expected<std::vector<Json>, CmdError> cmd_batch_step(Engine& e, TabId tab,
                                                                    const std::vector<BatchEntry>& entries);

}  // namespace zelto
