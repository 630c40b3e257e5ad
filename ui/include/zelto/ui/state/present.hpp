#pragma once
// Present mode in a window: the presentation while it plays, the preview pane beside the canvas and the
// options the presentation opens with (held by `WindowUi`). Declared in state/, as the level table doesn't
// let state/ include present/, and actions/ starts both.
#include <memory>

#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

struct PresentState;
struct PreviewPane;

// Complete only where the player's header is included: the window's block makes and drops them.
struct PresentUi {
    std::unique_ptr<PresentState> presentation;  // present mode while set
    std::unique_ptr<PreviewPane> preview;         // the preview pane while set
    PresentOptions present_options;
};

}  // namespace zelto::shell
