#pragma once
// The clickable areas of plugin widgets: which click target lies under a page point.
#include <optional>
#include <span>
#include <string>

#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/routines/widget_keys.hpp"

namespace zelto {

// The click target stored in the plugin data of a listed visible layer whose world box contains the
// point (left and top edges in, right and bottom out); of several, the last listed (in a subtree's
// pre-order: the front-most). Non-finite points find none.
std::optional<std::string> engine_widget_target_at(const Document& doc, std::span<const NodeId> ids, Point p);

// The widget that `layer` belongs to (itself or its nearest widget ancestor) and the click target
// of its subtree under the page point; none outside widgets or targets.
struct WidgetTarget {
    NodeId root = 0;
    std::string target;
    bool operator==(const WidgetTarget&) const = default;
};
std::optional<WidgetTarget> tool_widget_target_at(const Document& doc, Point p, NodeId layer);

}  // namespace zelto
