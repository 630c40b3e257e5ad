#pragma once
// The writable view of an engine's tool state, for the tools' own code (the tools area, the vector edit
// pointer) and tests. The rest read `Engine::tools()` and change it through the engine's named writes.
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class ToolWiringKey {
    ToolWiringKey() = default;
    friend ToolState& engine_tools(Engine& e);
};

// Checks the calling thread, as the engine's other writable views do.
ToolState& engine_tools(Engine& e);

}  // namespace zelto
