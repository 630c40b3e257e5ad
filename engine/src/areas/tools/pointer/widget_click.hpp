#pragma once
// Clicks on the clickable areas of plugin widgets on the canvas.
#include <expected>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tools/widget_target.hpp"

namespace zelto {

class Engine;
struct DocTab;

// A click at the page point: when it lands on a clickable area of a widget, the widget's plugin is
// called back ("widget.click") on the tab; a failure of that call becomes the engine's notice.
// Succeeds whatever the click found.
void tool_widget_click_at(Engine& e, const DocTab& tab, double x, double y, double tolerance);

}  // namespace zelto
