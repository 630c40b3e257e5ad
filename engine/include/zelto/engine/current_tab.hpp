#pragma once
// The engine's current tab for files that only reach a tab through the engine: they need not compile
// the engine's members.
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The current tab; none while no tab is open.
DocTab* engine_current_tab(Engine& e);
const DocTab* engine_current_tab(const Engine& e);

}  // namespace zelto
