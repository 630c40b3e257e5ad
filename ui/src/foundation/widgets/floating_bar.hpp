#pragma once
// A small card pinned to the top centre of an area (the canvas), over the panels like a popup.
#include <cstdint>
#include <functional>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto {

// The card's top centre sits 12 below the middle of the anchor's top edge and the user can't move it;
// it has the theme's panel fill, a 1 px border, corners of 8, a soft shadow 2 below, margins of 14 on
// the left and 8 elsewhere. Runs `contents` inside it and gives what they return (what was chosen).
// Its rectangle is recorded as the area `ui_id(id)`.
std::uint8_t ui_floating_bar(UiContext& ctx, std::string_view id, UiRect anchor,
                             const std::function<std::uint8_t(UiContext&)>& contents);

}  // namespace zelto
