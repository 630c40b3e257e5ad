#pragma once
// The parts an engine holds behind its owning pointers, for files that reach them only through the
// engine: they need not compile the engine's members. Every engine that was not moved from has them.
#include <functional>

#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

const Prefs& engine_prefs(const Engine& e);
void engine_change_prefs(Engine& e, const std::function<void(Prefs&)>& change);
const EngineContext& engine_context(const Engine& e);
const ToolState& engine_tools(const Engine& e);
const LiveState& engine_live(const Engine& e);

}  // namespace zelto
