#pragma once
// The app's own presence from what its active tab shows: pointer, selection, visible area and the
// text being edited.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/codec/change_codec.hpp"

namespace zelto {

inline constexpr double kPresenceMinZoom = 1e-9;

struct PresenceView {
    NodeId page = 0;
    std::optional<std::pair<double, double>> pointer;  // page coordinates; none when hidden
    std::vector<NodeId> selection;
    double center_x = 0, center_y = 0, zoom = 1;
    double width_px = 0, height_px = 0;
    struct Text {
        NodeId node = 0;
        std::uint64_t caret = 0;
        std::uint64_t anchor = 0;
    };
    std::optional<Text> editing;
};

PeerPresence presence_from_view(const PresenceView& view);

}  // namespace zelto
