#pragma once
// The stroke area: a layer's stroke list: add, remove, set, move, width profiles and brushes.
#include <optional>
#include <span>

#include "zelto/document/width_profile.hpp"
#include "zelto/engine/catalogue.hpp"
#include "shared/props/brush_values.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The stroke area's rows in catalogue order.
std::span<const CommandSpec> stroke_rows();

[[nodiscard]] CmdResult cmd_stroke_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_remove(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_set(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_move(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_width_profile(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_brush(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
