// plugin.ui and the widget-data guard of the plugin host.
#include "areas/dev/plugin_ui.hpp"

#include <string_view>

#include "areas/dev/dev_handlers.hpp"
#include "areas/dev/plugin_panels.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Compared as a bare prefix, so a key such as "zelto.widgetry" matches too.
constexpr std::string_view kWidgetPrefix = "zelto.widget";

}  // namespace

CmdResult plugin_ui_query(const CmdCtx& ctx, const Json& args) {
    const PluginPanels& panels = plugin_panels(ctx.engine);
    const std::optional<std::string> id = cmd_arg_str_opt(args, "id");
    // Without an id the answer is the last panel in the open list, or null when that list is
    // empty; calling back() on an empty list would be undefined.
    if (!id) return panels.open.empty() ? Json(nullptr) : plugin_panel_json(panels.open.back());
    return plugin_panel_json_of(ctx.engine, *id);
}

bool plugin_params_touch_widget_data(const Json& value, std::uint32_t depth) {
    // A guard that stops looking must refuse, or a deep enough nesting would slip through.
    if (depth >= kWidgetDataGuardDepth) return value.is_structured() && !value.empty();
    if (value.is_array()) {
        // Array items count as a level too, so [[x]] met at depth 0 puts x at depth 2.
        for (const Json& v : value)
            if (plugin_params_touch_widget_data(v, depth + 1)) return true;
        return false;
    }
    if (!value.is_object()) return false;
    for (const auto& [key, v] : value.items()) {
        if (key == "pluginData" && v.is_object())
            for (const auto& [data_key, data] : v.items())
                if (data_key.size() >= kWidgetPrefix.size() && data_key.starts_with(kWidgetPrefix)) return true;
        // Searched even when the key was "pluginData" and its own keys did not match, since
        // another such object may sit deeper.
        if (plugin_params_touch_widget_data(v, depth + 1)) return true;
    }
    return false;
}

}  // namespace zelto
