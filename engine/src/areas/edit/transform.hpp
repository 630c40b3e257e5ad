#pragma once
// The transform area: nudging layers and sizes by the nudge amount, moving, rotating, scaling and
// resizing layers in page space.
#include <span>
#include <vector>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The transform area's rows in catalogue order.
std::span<const CommandSpec> transform_rows();

[[nodiscard]] CmdResult cmd_transform_nudge(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_transform_nudge_size(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_transform_move(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_transform_move_to(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_transform_rotate(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_transform_rotation_origin(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_transform_set_rotation_origin(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_transform_scale(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_transform_resize(const CmdCtx& ctx, const Json& args);

// The answer of both rotation-origin commands: {editing, moved, x, y}.
Json cmd_rotation_origin_result(const DocTab* tab, bool editing);
// Turns the top-level targets by `degrees` about (px, py), as one block; errors name `cmd`.
[[nodiscard]] CmdStatus cmd_rotate_targets(DocTab* tab, std::string_view cmd, const std::vector<NodeId>& targets,
                                           double px, double py, double degrees);

}  // namespace zelto
