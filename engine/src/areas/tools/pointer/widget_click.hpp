#pragma once
// Clicks on the clickable areas of plugin widgets on the canvas.
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

inline constexpr const char* kWidgetTargetKey = "zelto.widget.target";

// The click target stored in the plugin data of a listed layer whose world box contains the point;
// of several, the last listed (in a subtree's pre-order: the front-most). Non-finite points find none.
std::optional<std::string> engine_widget_target_at(const Document& doc, std::span<const NodeId> ids, Point p);

// The widget that `layer` belongs to (itself or its nearest widget ancestor) and the click target
// of its subtree under the page point; none outside widgets or targets.
struct WidgetTarget {
    NodeId root = 0;
    std::string target;
    bool operator==(const WidgetTarget&) const = default;
};
std::optional<WidgetTarget> tool_widget_target_at(const Document& doc, Point p, NodeId layer);

// A click at the page point: when it lands on a clickable area of a widget, the widget's plugin is
// called back ("widget.click"); a failure of that call becomes the engine's notice. Succeeds with an
// active tab whatever the click found.
[[nodiscard]] std::expected<void, CmdError> tool_widget_click_at(Engine& e, double x, double y, double tolerance);

}  // namespace zelto
