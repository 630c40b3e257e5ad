#pragma once
// The guard that keeps plugins from writing the layer data the program keeps for widgets.
#include <cstdint>

#include "zelto/base/json.hpp"

namespace zelto {

inline constexpr std::uint32_t kWidgetDataGuardDepth = 64;

// True when the value writes widget layer data: a "pluginData" object with a key of at least 12
// bytes beginning with "zelto.widget", anywhere in it. A non-empty array or object nested 64 levels
// down counts as writing it (refused), since it is not looked into.
bool plugin_params_touch_widget_data(const Json& value, std::uint32_t depth);

}  // namespace zelto
