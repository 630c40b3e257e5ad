#pragma once
// The writable view of an engine's context, for the engine's own areas (the plugins' modules, runs
// and panels, a scratch engine's registry) and tests. The rest read `Engine::context()`, and the
// owner fills it through the named writes of engine_context.hpp.
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class ContextWiringKey {
    ContextWiringKey() = default;
    friend EngineContext& engine_context(Engine& e);
};

// Checks the calling thread, as the engine's other writable views do.
EngineContext& engine_context(Engine& e);

}  // namespace zelto
