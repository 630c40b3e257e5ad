// Neighbours of the canvas tools that are not part of this build yet. Each says so instead of
// pretending to work.
#include "zelto/engine/tools/tool_choice.hpp"

namespace zelto {

std::expected<bool, CmdError> vec_edit_key(Engine&, std::string_view, bool, bool, bool) {
    return std::unexpected(
        CmdError::unavailable("vector.edit", "keys of the vector edit mode are not available in this build"));
}

}  // namespace zelto
