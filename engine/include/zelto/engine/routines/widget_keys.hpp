#pragma once
// The layer data the program keeps for plugin widgets: the frame's plugin and state, and the click
// targets of the layers inside it.
#include <cstddef>

namespace zelto {

// On a widget's frame: the id of the plugin that draws it.
inline constexpr const char* kWidgetKey = "zelto.widget";
// On a widget's frame: its state, a JSON object as compact text.
inline constexpr const char* kWidgetStateKey = "zelto.widget.state";
// On a layer inside a widget: the name of the click target it stands for.
inline constexpr const char* kWidgetTargetKey = "zelto.widget.target";
// A longer state text is read as no state.
inline constexpr std::size_t kWidgetStateReadBytes = 16384;

}  // namespace zelto
