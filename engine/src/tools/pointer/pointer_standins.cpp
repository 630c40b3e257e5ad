// Stand-ins for the pointer tools' neighbours that are not built yet (see the header).
#include "zelto/engine/tools/pointer_standins.hpp"


namespace zelto {

std::expected<bool, CmdError> tool_vec_pointer_standin(Engine&, const PointerEvent&) { return false; }

CmdStatus tool_vec_edit_begin_standin(Engine&, std::span<const NodeId>) {
    return std::unexpected(CmdError::unavailable("vector.edit", "vector editing is not available in this build"));
}



bool tool_follow_stop_standin(Engine&) { return false; }

}  // namespace zelto
