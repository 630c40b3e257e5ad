#pragma once
// Running another area's command inside the running one, where the area that lists it lies above the
// caller's or beside it: the catalogue finds the row, so the caller includes none of that area.
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// The row's handler run with the caller's context: no undo step, check or log of its own. Refused
// when this build lacks the handler.
[[nodiscard]] CmdResult engine_run_row(const CmdCtx& ctx, std::string_view id, const Json& args);

}  // namespace zelto
