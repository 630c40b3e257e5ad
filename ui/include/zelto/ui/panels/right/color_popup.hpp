#pragma once
// What the colour popup edits. The paint rows set it; the popup, the canvas's paint handles and the
// keyboard read it. None while no colour popup is open.
#include <cstddef>
#include <variant>
#include <vector>

#include "zelto/doc/node_id.hpp"

namespace zelto::shell {

struct ColorPopupPageBackground {
    friend bool operator==(const ColorPopupPageBackground&, const ColorPopupPageBackground&) = default;
};
// A paint of layers: the layers, the paint's index and whether it is in the fills (else the strokes).
struct ColorPopupNodePaint {
    std::vector<NodeId> ids;
    std::size_t index = 0;
    bool fill = true;
    friend bool operator==(const ColorPopupNodePaint&, const ColorPopupNodePaint&) = default;
};
using ColorPopupTarget = std::variant<ColorPopupPageBackground, ColorPopupNodePaint>;

}  // namespace zelto::shell
