#pragma once
// The layout area: auto layout added and removed, grid track sizes of auto layout frames.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The layout area's rows in catalogue order.
std::span<const CommandSpec> layout_rows();

[[nodiscard]] CmdResult cmd_layout_set_track(const CmdCtx& ctx, const Json& args);
// `layout.add` and `layout.suggest`: auto layout inferred from the children's places; {"ids": frames}.
[[nodiscard]] CmdResult cmd_layout_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_layout_remove(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
