// plugin.ui and the widget-data guard of the plugin host.
#include "areas/dev/plugin_ui.hpp"

#include <string_view>

#include "dev_handlers.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

constexpr std::string_view kWidgetPrefix = "zelto.widget";

}  // namespace

Json plugin_ui_query_panels(std::span<const OpenPluginPanel> panels, const Json& args) {
    const std::optional<std::string> id = cmd_arg_str_opt(args, "id");
    if (!id) return panels.empty() ? Json(nullptr) : panels.back().json;
    for (const OpenPluginPanel& p : panels)
        if (p.plugin == *id) return p.json;
    return nullptr;
}

CmdResult plugin_ui_query(const CmdCtx& ctx, const Json& args) {
    return plugin_ui_query_panels(plugin_open_panels_standin(ctx.engine), args);
}

bool plugin_params_touch_widget_data(const Json& value, std::uint32_t depth) {
    // A guard that stops looking must refuse, or a deep enough nesting would slip through.
    if (depth >= kWidgetDataGuardDepth) return value.is_structured() && !value.empty();
    if (value.is_array()) {
        for (const Json& v : value)
            if (plugin_params_touch_widget_data(v, depth + 1)) return true;
        return false;
    }
    if (!value.is_object()) return false;
    for (const auto& [key, v] : value.items()) {
        if (key == "pluginData" && v.is_object())
            for (const auto& [data_key, data] : v.items())
                if (data_key.size() >= kWidgetPrefix.size() && data_key.starts_with(kWidgetPrefix)) return true;
        if (plugin_params_touch_widget_data(v, depth + 1)) return true;
    }
    return false;
}

}  // namespace zelto
