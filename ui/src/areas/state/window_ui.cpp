#include "zelto/ui/state/window_ui.hpp"

// The boxed panel states are complete here, so only this file and the panels look inside them.
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto::shell {

WindowUi::WindowUi() = default;
WindowUi::WindowUi(WindowUi&&) noexcept = default;
WindowUi& WindowUi::operator=(WindowUi&&) noexcept = default;
WindowUi::~WindowUi() = default;

WindowUi window_state_default() { return WindowUi{}; }

}  // namespace zelto::shell
