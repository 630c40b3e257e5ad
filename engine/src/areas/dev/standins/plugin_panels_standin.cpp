// Stand-in for the plugin module's open panels: without a plugin host none is open.
#include "areas/dev/plugin_ui.hpp"

namespace zelto {

std::span<const OpenPluginPanel> plugin_open_panels_standin(const Engine&) { return {}; }

}  // namespace zelto
