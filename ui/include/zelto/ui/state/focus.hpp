#pragma once
// Where a window's keyboard focus stands and the region step asked for (held by `WindowUi`).
#include <cstdint>
#include <optional>

#include "zelto/ui/state/regions.hpp"

namespace zelto::shell {

struct FocusUi {
    std::optional<FocusStep> focus_step;
    bool keyboard_focus = false;
    std::uint8_t focused_region = 0;
    bool focus_moved = false;
};

}  // namespace zelto::shell
