#pragma once
// Small functions of the prototype editor: a trigger from its menu label, a layer's box on screen,
// and the distance from a point to a connection curve.
#include <optional>
#include <string_view>

#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto {

namespace shell {
struct WindowFrame;
}
struct Viewport;

Trigger proto_trigger_from_label(std::string_view label, const Trigger& previous);

// The layer's world box through the active tab's viewport to the screen; zeros without an active tab,
// none when the layer has no box.
std::optional<UiRect> proto_node_screen_rect(shell::WindowFrame wf, const Document& doc, NodeId id);
// The same through a given viewport and canvas origin.
std::optional<UiRect> proto_node_screen_rect_in(const Viewport& view, Point origin, const Document& doc,
                                                NodeId id);

// Over 32 chords of the curve; a chord giving no number is skipped.
float geom_cubic_distance(UiVec2 p0, UiVec2 p1, UiVec2 p2, UiVec2 p3, UiVec2 point);

}  // namespace zelto
