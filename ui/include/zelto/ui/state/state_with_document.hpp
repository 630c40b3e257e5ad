#pragma once
// An interface state over a new engine holding one document, for files that make one without
// compiling the engine's members (engine.hpp).
#include <memory>

#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

// `new_ui_state` over an engine with one tab holding the document (no file).
UiState new_ui_state(Document doc, std::unique_ptr<ShellHost> host);

}  // namespace zelto::shell
