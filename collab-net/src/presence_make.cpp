/*
 * Turns what a view shows into the presence sent to peers, keeping its values within bounds: the
 * selection is cut to kPresenceMaxSelection and a viewport that isn't finite and positive is left
 * out.
 */
#include "zelto/collab_net/presence_make.hpp"

#include <algorithm>
#include <cmath>

namespace zelto {

PeerPresence presence_from_view(const PresenceView& v) {
    PeerPresence p;
    if (v.pointer) p.cursor = PresenceCursor{v.page, v.pointer->first, v.pointer->second};
    const std::size_t n = std::min(v.selection.size(), kPresenceMaxSelection);
    p.selection = std::vector<NodeId>(v.selection.begin(), v.selection.begin() + static_cast<std::ptrdiff_t>(n));
    // A zoom of 0 or NaN is taken as the smallest one.
    const double z = v.zoom >= kPresenceMinZoom ? v.zoom : kPresenceMinZoom;
    // Pixels divided by zoom give document units: 800 px wide at zoom 2 is 400 units, and with
    // center_x 1000 the left edge lies at 1000 - 200 = 800.
    const double w = v.width_px / z;
    const double h = v.height_px / z;
    const double x = v.center_x - v.width_px / (2 * z);
    const double y = v.center_y - v.height_px / (2 * z);
    if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 && std::isfinite(x) && std::isfinite(y))
        p.viewport = PresenceViewport{v.page, x, y, w, h};
    if (v.editing) {
        EditingText t{v.editing->node, v.editing->caret, std::nullopt};
        // Anchor and caret may come in either order: anchor 9 and caret 4 give the selection (4,
        // 9). When equal there is only a caret.
        if (v.editing->anchor != v.editing->caret)
            t.selection = std::pair{std::min(v.editing->anchor, v.editing->caret), std::max(v.editing->anchor, v.editing->caret)};
        p.editing_text = t;
    }
    return p;
}

}  // namespace zelto
