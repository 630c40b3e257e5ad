#pragma once
// What the shell's layout measured last frame: the panels' regions and the frame's timings (held by `WindowUi`).
#include <optional>

#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct LayoutUi {
    std::optional<UiRect> left_region_rect;
    std::optional<UiRect> right_region_rect;
    std::optional<UiRect> toolbar_region_rect;
    double frame_ms = 0;
    double render_ms = 0;
    double next_autosave = 0;
};

}  // namespace zelto::shell
