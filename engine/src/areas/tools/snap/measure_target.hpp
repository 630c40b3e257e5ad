#pragma once
// What the distance measure shown while Alt is held over the canvas measures to.
#include <optional>
#include <variant>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

// A ruler guide as the guide search reports it: its axis and its page position.
struct MeasureGuide {
    bool vertical = false;
    double position = 0;
    friend bool operator==(const MeasureGuide&, const MeasureGuide&) = default;
};

// None, a layer, or a ruler guide.
using MeasureTarget = std::variant<std::monostate, NodeId, MeasureGuide>;

// The first that applies: the caller's own target; none without a selection; a ruler guide within
// 4 screen pixels of the pointer (of the page and of the top-level frames holding `guide_layers`);
// the hovered layer; the parent of the first selected layer unless that parent is a page.
MeasureTarget tool_measure_target(const MeasureTarget& given, const std::vector<NodeId>& selection,
                                  const Document& doc, NodeId page, const std::vector<NodeId>& guide_layers,
                                  const PointerEvent& pointer, std::optional<NodeId> hovered);

}  // namespace zelto
