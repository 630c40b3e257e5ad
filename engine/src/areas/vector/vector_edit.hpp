#pragma once
// Handlers of the vector edit area that live beside its rows: point, handle and per-point stroke
// edits, and the transforms of the selected points.
#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

CmdResult cmd_vec_move_vertices(Engine& e, const Json& args);
CmdResult cmd_vec_nudge(Engine& e, const Json& args);
CmdResult cmd_vec_position(Engine& e, const Json& args);
CmdResult cmd_vec_set_handle(Engine& e, const Json& args);
CmdResult cmd_vec_move_handles(Engine& e, const Json& args);
CmdResult cmd_vec_mirroring(Engine& e, const Json& args);
CmdResult cmd_vec_smooth(Engine& e, const Json& args);
CmdResult cmd_vec_bend(Engine& e, const Json& args);
CmdResult cmd_vec_add_vertex(Engine& e, const Json& args);
CmdResult cmd_vec_delete_heal(Engine& e, const Json& args);
CmdResult cmd_vec_delete(Engine& e, const Json& args);
CmdResult cmd_vec_connect(Engine& e, const Json& args);
CmdResult cmd_vec_cut(Engine& e, const Json& args);
CmdResult cmd_vec_erase(Engine& e, const Json& args);
CmdResult cmd_vec_pen(Engine& e, const Json& args);
CmdResult cmd_vec_paint(Engine& e, const Json& args);
CmdResult cmd_vec_width_point(Engine& e, const Json& args);
CmdResult cmd_vec_corner_radius(Engine& e, const Json& args);
CmdResult cmd_vec_stroke_cap(Engine& e, const Json& args);
CmdResult cmd_vec_stroke_join(Engine& e, const Json& args);
CmdResult cmd_vec_bounds(Engine& e, const Json& args);
CmdResult cmd_vec_resize(Engine& e, const Json& args);
CmdResult cmd_vec_rotate(Engine& e, const Json& args);
CmdResult cmd_vec_transform(Engine& e, const Json& args);

}  // namespace zelto
