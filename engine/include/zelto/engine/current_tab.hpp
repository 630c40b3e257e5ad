#pragma once
// The engine's current tab for files that only reach a tab through the engine: they need not compile
// the engine's members.
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The tab the user sees (the current one); none while no tab is open. For callers that address what the
// user sees and hold no tab; one that holds a tab reads that one.
DocTab* engine_current_tab(Engine& e);
const DocTab* engine_current_tab(const Engine& e);

}  // namespace zelto
