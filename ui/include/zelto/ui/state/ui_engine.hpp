#pragma once
// The interface's engine, for sources that read nothing else of the interface state: they include this
// instead of the whole state.
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

Engine& ui_engine(UiState& ui);
const Engine& ui_engine(const UiState& ui);

}  // namespace zelto::shell
