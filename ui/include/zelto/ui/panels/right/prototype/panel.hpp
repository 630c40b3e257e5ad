#pragma once
// The Prototype tab of the right panel: flows, the selected layer's interactions with their editor
// beside the panel, scroll behaviour, and the page's prototype settings.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/proto_slots.hpp"

namespace zelto {
struct Action;
}

namespace zelto::shell {

struct UiState;
struct WindowFrame;

void proto_panel_body(WindowFrame wf, UiContext& ctx);

// The popover's top: at the row's top, moved up so 420 points fit above the screen's bottom, then
// never nearer than 48 points to the screen's top.
float proto_popover_top(float row_top, float screen_top, float screen_bottom);
// The popover's left edge: `beside` (against the panel) unless the popover, `width` wide and from `top`
// down to `bottom`, would cover the layer it edits (its box on screen, the connection handle at its edge
// included) or a destination of its actions; then the place nearest the panel just left or right of
// one of them that covers none, on the canvas from `canvas_left`; failing that, left of the layer
// when the canvas has the room.
float proto_popover_left(float beside, float width, float top, float bottom, const std::optional<UiRect>& layer,
                         float canvas_left, std::span<const UiRect> destinations = {});
// The layers the actions lead to (those inside conditional blocks too), each once, in order.
std::vector<NodeId> proto_action_destinations(const std::vector<Action>& actions);

}  // namespace zelto::shell
