#pragma once
// The collaboration layer's writable views of an engine: the live state's records it fills and the
// hooks it sets, and the preferences that keep its online and joined files. Its own files (live/),
// tests and benchmarks reach them here; the rest read `Engine::live_state()` and `Engine::prefs()`
// and change them through the engine's named writes.
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class LiveWiringKey {
    LiveWiringKey() = default;
    friend LiveState& engine_live(Engine& e);
    friend Prefs& engine_prefs(Engine& e);
};

// Each checks the calling thread, as the engine's other writable views do.
LiveState& engine_live(Engine& e);
Prefs& engine_prefs(Engine& e);

}  // namespace zelto
