/*
 * Gives the open panels as views and passes control defaults and coercion on to the parameter
 * code; the views hold pointers into the engine's panel list, so showing or closing a panel can
 * invalidate them.
 */
#include "zelto/engine/plugin_panel_reads.hpp"

#include "areas/dev/plugin_panels.hpp"
#include "zelto/base/json.hpp"
#include "zelto/plugin/params.hpp"

namespace zelto {

std::vector<PluginPanelView> plugin_panel_views(const Engine& e) {
    std::vector<PluginPanelView> out;
    for (const PluginOpenPanel& p : plugin_panels(e).open)
        out.push_back(PluginPanelView{&p.plugin, p.panel.title, &p.panel.controls, &p.values});
    return out;
}

Json plugin_control_default(const Param& control) { return plugin_param_default(control); }

std::expected<Json, std::string> plugin_control_coerce(const Param& control, const Json& value) {
    return plugin_param_coerce(control, value);
}

}  // namespace zelto
