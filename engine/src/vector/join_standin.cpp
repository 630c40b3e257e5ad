// Stand-in for joining selected points in vector edit mode: refuses clearly instead of joining.
#include "zelto/engine/engine.hpp"
#include "zelto/engine/vector/join.hpp"

namespace zelto {

std::optional<CmdResult> vec_join_selected(Engine& e, bool smooth) {
    const DocTab* tab = e.active_tab();
    if (!tab || !tab->vector_edit) return std::nullopt;
    return CmdResult(std::unexpect, CmdError::unavailable(smooth ? "vector.smoothJoin" : "vector.join",
                                                          "joining points in vector edit mode is not available yet"));
}

}  // namespace zelto
