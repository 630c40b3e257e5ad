#pragma once
// The Design tab's text-style preview in a window: asked for this frame, and the one in force (held by
// `WindowUi`). Declared in state/, as the level table doesn't let state/ include panels/right/design/.
#include <optional>

#include "zelto/ui/state/keys.hpp"

namespace zelto::shell {

struct TypographyUi {
    bool text_preview_requested = false;
    std::optional<TextPreview> text_preview;  // the text-style preview in force
};

}  // namespace zelto::shell
