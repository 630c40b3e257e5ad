#pragma once
// A widget as laid out in a frame: its layer, rectangle, what it senses and whether it is enabled.
#include <cstdint>

#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto {

enum class UiOrder : std::uint8_t { background, middle, foreground, tooltip, debug };
struct UiLayer {
    UiOrder order = UiOrder::background;
    UiId id = 0;
    friend bool operator==(const UiLayer&, const UiLayer&) = default;
};
struct UiWidget {
    UiId id = 0;
    UiLayer layer;
    UiRect rect;
    bool click = false;
    bool drag = false;
    bool focusable = false;
    bool enabled = true;
};

enum class UiFocusMove : std::uint8_t { none, next, previous, up, down, left, right };

}  // namespace zelto
