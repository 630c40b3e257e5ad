#pragma once
// The collaboration layer's writable view of an engine's live state: the records it fills and the
// hooks it sets. Its own files (live/), tests and benchmarks reach it here; the rest read
// `Engine::live_state()` and change it through the engine's named writes.
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class LiveWiringKey {
    LiveWiringKey() = default;
    friend LiveState& engine_live(Engine& e);
};

// Checks the calling thread, as the engine's other writable views do.
LiveState& engine_live(Engine& e);

}  // namespace zelto
