#pragma once
// The parts an engine holds behind its owning pointers, for files that reach them only through the
// engine: they need not compile the engine's members. Every engine that was not moved from has them.
#include <array>
#include <functional>
#include <optional>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct Color;

const Prefs& engine_prefs(const Engine& e);
void engine_change_prefs(Engine& e, const std::function<void(Prefs&)>& change);
const EngineContext& engine_context(const Engine& e);
const ToolState& engine_tools(const Engine& e);
const LiveState& engine_live(const Engine& e);
// The engine's named writes of the tools' state that the canvas and panels make, as the members of the
// same names.
void engine_set_drop_preview(Engine& e, std::optional<NodeId> drop_target,
                             std::optional<std::array<double, 4>> insert_line, std::optional<NodeId> swap_target);
void engine_remember_picked_color(Engine& e, const Color& colour);
void engine_set_inspect(Engine& e, bool shown);

}  // namespace zelto
