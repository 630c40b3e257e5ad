/*
 * Turns an anchor on a three-by-three grid over the selection's box into a point, stepping along
 * the box's own axes so that the anchor turns with the box. A point that is already known wins
 * over the box.
 */
#include <algorithm>

#include "zelto/engine/tool_rotation_origin.hpp"
#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {

std::optional<std::pair<double, double>> ui_reference_point(std::optional<std::pair<double, double>> known,
                                                            const Document& doc, const std::vector<NodeId>& ids,
                                                            std::uint8_t anchor_x, std::uint8_t anchor_y) {
    if (known) return known;
    const std::optional<SelectionBox> box = tool_selection_box(doc, ids);
    if (!box) return std::nullopt;
    // Anchors run from 0 to 2 and larger values count as 2; anchor_x 1 on a box 80 wide gives u =
    // 40.
    const double ax = std::min<std::uint8_t>(anchor_x, 2), ay = std::min<std::uint8_t>(anchor_y, 2);
    const double u = ax * box->width / 2, v = ay * box->height / 2;
    return std::pair{box->origin.x + u * box->x_axis.x + v * box->y_axis.x,
                     box->origin.y + u * box->x_axis.y + v * box->y_axis.y};
}

}  // namespace zelto::shell
