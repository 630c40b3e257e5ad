#pragma once
// Corner-radius handles of the selected layer: corner geometry, handle positions, hit test, the
// property change a drag produces and the number shown while dragging. Nothing here reports errors:
// unsuitable layers, tiny views and non-finite input give no handles and no change.
#include <cstddef>
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

struct CornerInfo {
    Point point;     // local coordinates
    Point bisector;  // unit, into the shape
    double half_angle = 0;
    double max_radius = 0;
    double radius = 0;
};

enum class CornerHandleKind : std::uint8_t { corner, inner_radius };

struct CornerHandle {
    CornerHandleKind kind = CornerHandleKind::corner;
    std::size_t index = 0;  // corner index; 0 for the inner-radius handle
    Point position;         // page coordinates
};

struct CornerHandleHit {
    NodeId id = 0;
    CornerHandleKind kind = CornerHandleKind::corner;
    std::size_t index = 0;
    friend bool operator==(const CornerHandleHit&, const CornerHandleHit&) = default;
};

std::vector<CornerInfo> tool_layer_corners(const Node& layer);
std::vector<CornerInfo> tool_polygon_corner(const std::vector<Point>& points, double radius);
std::vector<CornerHandle> tool_corner_radius_handles(const Document& doc, const std::vector<NodeId>& ids, double zoom);
std::optional<CornerHandleHit> tool_corner_handle_at(const Document& doc, const std::vector<NodeId>& ids, double x,
                                                     double y, double zoom);
// {key: value}: `cornerRadius`, a corner's own radius key, or `innerRadius`.
std::optional<Json> tool_corner_handle_drag(const Document& doc, NodeId id, CornerHandleKind kind, std::size_t index,
                                            double x, double y, bool independent);
std::optional<double> tool_corner_handle_value(const Document& doc, NodeId id, CornerHandleKind kind,
                                               std::size_t index);

}  // namespace zelto
