#pragma once
// The frame area: frames from presets, the preset list and swapping orientation.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The frame area's rows in catalogue order.
std::span<const CommandSpec> frame_rows();

[[nodiscard]] CmdResult cmd_frame_swap_orientation(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
