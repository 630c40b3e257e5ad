// The Inspect tab's last section: a "Run {label}" row for each command of the installed plugins that
// only read the document, started through the plugin host.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widgets/common.hpp"
#include "zelto/engine/plugin_panel_reads.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/plugin_start.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/inspect/dev_sections.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

using namespace widget;

// Reduces the installed plugins to those whose manifest access is exactly read and draws one
// clickable row per command. dev_plugin_items does the filtering and labelling without touching
// the interface, and dev_plugins_section calls it again on each frame, so no list is kept between
// frames. Rows only note a click while they are drawn; the command starts once the loop has ended.
std::vector<DevPluginItem> dev_plugin_items(std::span<const InstalledPlugin> plugins) {
    std::vector<DevPluginItem> out;
    for (const InstalledPlugin& p : plugins) {
        const Manifest& m = p.manifest;
        if (m.permissions.access != PluginAccess::read) continue;
        // A plugin "Lint" with one command gives the label "Lint"; with commands "Check" and "Fix"
        // it gives "Lint · Check" and "Lint · Fix". A plugin without commands adds no row.
        for (const PluginCommand& c : m.commands)
            out.push_back(DevPluginItem{m.id, c.id, m.commands.size() < 2 ? m.name : m.name + " \u00B7 " + c.label});
    }
    return out;
}

void dev_plugins_section(WindowFrame wf, UiContext& ctx) {
    const std::vector<DevPluginItem> items = dev_plugin_items(plugin_installed_list(ui_engine(wf.app)));
    if (items.empty()) return;
    const Tokens t = tokens(ctx);
    ui_divider(ctx);
    (void)ui_section_header(ctx, ui_tr_text("Plugins"), {}, false);
    const DevPluginItem* clicked = nullptr;
    for (const DevPluginItem& item : items) {
        const UiRect r = alloc(available_width(), 28);
        // The id joins plugin and command, so two plugins that use the same command id still get
        // separate rows.
        const UiResult res = interact(ctx, ui_id("dev_plugin", item.plugin + "/" + item.command), r, Sense{true, false, true});
        const std::string text = ui_tr_fmt("Run {label}", {{"label", item.label}});
        ui_hover_text(res, text);
        ui_a11y_button(ctx, res.id, r, text);
        if (res.hovered) fill(UiRect{r.x0 + 8, r.y0, r.x1 - 8, r.y1}, t.hover_bg, 5);
        const float m = (r.y0 + r.y1) / 2;
        ui_icon_paint_in_rect(painter(), pixels_per_point(), square_at(r.x0 + 22, m, 12), Icon::Actions, t.icon);
        // The 52 is 36 before the text plus 16 after it: a row 300 wide leaves 248. The floor of 1
        // keeps the width positive in a very narrow panel.
        family_text_lc(ctx, "proportional", r.x0 + 36, m, ui_elide(ctx, text, std::max(r.width() - 52, 1.0f), 11), 11,
                       t.text);
        if (res.clicked) clicked = &item;
    }
    if (clicked) plugin_ui_start_command(wf, clicked->plugin, clicked->command);
    ImGui::Dummy(ImVec2(0, 4));
}

}  // namespace zelto::shell
