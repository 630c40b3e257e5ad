/*
 * Draws one entry or submenu per installed plugin that has commands, then the widgets, and starts
 * what was chosen. A row only records its choice in `command`. A choice on the menu itself starts
 * after everything is drawn, while one in a submenu starts inside that submenu's body, whose true
 * result tells the `submenu` callback that an entry ran. `started` and `widget` carry the same
 * news to the end of the function, so the command is not started a second time there.
 */
#include "menus/plugins_menu.hpp"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/plugin_panel_reads.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/plugin_start.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "menus/menus.hpp"
#include "zelto/ui/state/ui_engine.hpp"

namespace zelto::shell {

bool ui_plugins_menu(WindowFrame wf, UiContext& ctx, const Tokens& tokens, const MenuSubmenu& submenu) {
    // A copy: starting a command may change the installed list.
    const std::vector<InstalledPlugin> plugins = plugin_installed_list(ui_engine(wf.app));
    if (plugins.empty()) return false;
    std::optional<std::pair<std::string, std::string>> command;
    bool started = false;
    for (const InstalledPlugin& p : plugins) {
        const Manifest& m = p.manifest;
        // A plugin without commands gets no row here but can still appear under "Widgets".
        if (m.commands.empty()) continue;
        ImGui::PushID(m.id.c_str());
        if (m.commands.size() == 1) {
            const PluginCommand& c = m.commands.front();
            const std::string label = c.params.empty() ? m.name : m.name + "\u2026";
            if (canvas_menu_entry(ctx, label, {}, true, false, 0, tokens) && !command) command.emplace(m.id, c.id);
        } else {
            // The body captures locals by reference, so the callback has to run it before
            // returning.
            submenu(m.name, "Plugins/plugin:" + m.id, [&] {
                for (const PluginCommand& c : m.commands) {
                    ImGui::PushID(c.id.c_str());
                    const bool chosen = canvas_menu_entry(ctx, c.label, {}, true, false, 0, tokens);
                    ImGui::PopID();
                    if (chosen && !command) command.emplace(m.id, c.id);
                }
                if (!command) return false;
                started = true;
                plugin_ui_start_command(wf, command->first, command->second);
                return true;
            });
        }
        ImGui::PopID();
    }
    std::optional<std::string> widget;
    if (std::ranges::any_of(plugins, [](const InstalledPlugin& p) { return p.manifest.widget; }))
        submenu(ui_tr_text("Widgets"), "Plugins/widgets", [&] {
            for (const InstalledPlugin& p : plugins) {
                if (!p.manifest.widget) continue;
                ImGui::PushID(p.manifest.id.c_str());
                if (canvas_menu_entry(ctx, p.manifest.name, {}, true, false, 0, tokens) && !widget) widget = p.manifest.id;
                ImGui::PopID();
            }
            if (!widget) return false;
            plugin_ui_run_command(wf, "widget.insert", Json{{"plugin", *widget}});
            return true;
        });
    menu_separator(tokens);
    // Whatever was chosen in a submenu has already run; only a single-command entry is still
    // waiting below.
    if (started || widget) return true;
    if (!command) return false;
    plugin_ui_start_command(wf, command->first, command->second);
    return true;
}

}  // namespace zelto::shell
