/*
 * Keeps the list of open panels, found by plugin id, and turns them into JSON. A run that shows a
 * panel first closes its plugin's old one and then appends the new one, so a plugin never has two
 * from its runs.
 */
#include "areas/dev/plugin_panels.hpp"

#include <algorithm>
#include <variant>

#include "zelto/codec/plugin_codec.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/plugin/params.hpp"

namespace zelto {

PluginPanelsPtr plugin_panels_new() {
    // The deleter is written here, where PluginPanels is a complete type.
    return PluginPanelsPtr(new PluginPanels(), [](PluginPanels* p) { delete p; });
}

Json plugin_panel_json(const PluginOpenPanel& p) {
    Json out = Json::object();
    out["plugin"] = p.plugin.id;
    out["command"] = p.command;
    out["title"] = p.panel.title.empty() ? p.plugin.name : p.panel.title;
    out["controls"] = json_ser_params_e(p.panel.controls);
    out["values"] = p.values;
    return out;
}

std::size_t plugin_panel_index(const PluginPanels& panels, std::string_view plugin) {
    const auto it = std::ranges::find_if(panels.open, [&](const PluginOpenPanel& p) { return p.plugin.id == plugin; });
    // With three panels and no match the answer is 3, so callers compare it with the list's size
    // before they index.
    return static_cast<std::size_t>(it - panels.open.begin());
}

Json plugin_panel_json_of(const Engine& e, std::string_view plugin) {
    const PluginPanels& panels = plugin_panels(e);
    const std::size_t at = plugin_panel_index(panels, plugin);
    return at < panels.open.size() ? plugin_panel_json(panels.open[at]) : Json(nullptr);
}

bool plugin_panel_close(Engine& e, std::string_view plugin) {
    return std::erase_if(plugin_panels(e).open, [&](const PluginOpenPanel& p) { return p.plugin.id == plugin; }) > 0;
}

void plugin_panel_after_run(Engine& e, PanelState change, PluginInstance instance, const Manifest& plugin,
                            std::string command, std::string title, Json params) {
    if (std::holds_alternative<PanelUntouched>(change)) return;
    // A closed and a shown panel both drop the old one; a closed one then stops at the null check
    // below.
    plugin_panel_close(e, plugin.id);
    Panel* shown = std::get_if<Panel>(&change);
    if (!shown) return;
    // Worked out before the panel is moved into the list below.
    Json values = plugin_panel_values(shown->controls, Json(nullptr));
    plugin_panels(e).open.push_back(PluginOpenPanel{std::move(instance), plugin, std::move(command), std::move(title),
                                                    std::move(*shown), std::move(params), std::move(values)});
}

}  // namespace zelto
