/*
 * Declares the command handlers of vector edit mode as free functions with one signature: the
 * context supplies the tab, the JSON carries the raw arguments, and the result is either a JSON
 * value or a CmdError. Handlers share no state through this header; what they have in common is
 * the tab in the context, with its document and its vector edit session. A handler therefore reads
 * the session and its arguments first and reports a missing session or a bad argument as an error
 * value for the caller to pass on.
 */
#pragma once
// Handlers of the vector edit area that live beside its rows: point, handle and per-point stroke
// edits, and the transforms of the selected points.
#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

class Engine;

CmdResult cmd_vec_move_vertices(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_nudge(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_position(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_set_handle(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_move_handles(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_mirroring(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_smooth(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_bend(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_add_vertex(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_delete_heal(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_delete(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_connect(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_cut(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_erase(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_pen(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_paint(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_width_point(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_corner_radius(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_stroke_cap(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_stroke_join(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_bounds(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_resize(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_rotate(const CmdCtx& ctx, const Json& args);
CmdResult cmd_vec_transform(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
