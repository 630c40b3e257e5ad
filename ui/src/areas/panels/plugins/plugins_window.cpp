// The plugins window: the "Installed" tab lists the installed plugins with their summary, removes them,
// imports a development plugin and publishes one (publish.cpp); the "Browse" tab (browse.cpp) lists a
// plugin directory.
#include <imgui.h>

#include <optional>
#include <utility>
#include <variant>
#include <vector>
#include <string>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/plugin_panel_reads.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/plugin_start.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/plugins/browse.hpp"
#include "zelto/ui/panels/plugins/publish.hpp"
#include "zelto/ui/panels/plugins/windows.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {
namespace {

// Draws the plugins window and carries out what was clicked in it. The Installed tab records a
// click as a PluginsAction, and show_plugins_window_body acts on it only after the drawing is
// finished, because removing or importing can change the list the rows are drawn from.
// `plugins_open` says whether the window should be up and `plugins_shown` whether it was drawn,
// and comparing them lets the cleanup for closing run once.
constexpr float kWindowWidth = 400;

// Carries its own copy of the id, so it doesn't depend on the plugin entry it is about to remove.
struct RemovePlugin {
    std::string id;
};
struct ImportPlugin {};
// Points into the engine's installed list, so it must be used in the frame that made it, before
// anything changes that list.
struct PublishPlugin {
    const InstalledPlugin* plugin;
};
using PluginsAction = std::optional<std::variant<RemovePlugin, ImportPlugin, PublishPlugin>>;

void installed_row(UiContext& ctx, const InstalledPlugin& p, const Tokens& t, PluginsAction& action) {
    ImGui::PushID(p.manifest.id.c_str());
    ImGui::BeginGroup();
    const UiRect name = widget::alloc(kPluginRowTextWidth, 16);
    widget::family_text(ctx, "semibold", {name.x0, name.y0}, p.manifest.name, 12, t.text);
    ImGui::PushItemWidth(kPluginRowTextWidth);
    (void)ui_label_small(ctx, ui_plugin_installed_summary(p), t.text_secondary);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    const std::string_view remove = ui_tr_text("Remove");
    // Aligns the button to the right, counting its width as the text plus 24. With a text width of
    // 40 and a window padding of 12, it starts at 400 - 40 - 24 + 12 = 348.
    const float remove_x = kWindowWidth - widget::text_width(remove, 11) - 24 + ImGui::GetStyle().WindowPadding.x;
    // A plugin made here goes to a directory from its row.
    if (plugin_is_development(p)) {
        const std::string_view publish = ui_tr_text("Publish…");
        // Leaves 8 between the two buttons: with Remove at 348 and a text width of 44, Publish
        // starts at 272 and ends at 272 + 68 = 340.
        ImGui::SameLine(remove_x - widget::text_width(publish, 11) - 24 - 8);
        if (ui_text_button(ctx, publish, false, true).clicked && !action) action = PublishPlugin{&p};
    }
    ImGui::SameLine(remove_x);
    // The `!action` test keeps the first click recorded in a frame, so a later row or the import
    // button can't overwrite it.
    if (ui_text_button(ctx, remove, false, true).clicked && !action) action = RemovePlugin{p.manifest.id};
    ImGui::PopID();
}

PluginsAction installed_tab(UiState& ui, const PluginsWindowUi& w, UiContext& ctx, const Tokens& t) {
    PluginsAction action;
    // Held by reference while the rows are drawn, so nothing in this function may add or remove
    // plugins; clicks are only returned.
    const std::vector<InstalledPlugin>& plugins = plugin_installed_list(ui_engine(ui));
    if (plugins.empty())
        (void)ui_wrapped_label(ui_tr_text("No plugins yet. Import a development plugin from its zelto-plugin.json."),
                               t.text_secondary)(ctx);
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        if (i > 0) ImGui::Dummy(ImVec2(0, 8 - ImGui::GetStyle().ItemSpacing.y));
        installed_row(ctx, plugins[i], t, action);
    }
    ImGui::Dummy(ImVec2(0, 12 - ImGui::GetStyle().ItemSpacing.y));
    if (ui_text_button(ctx, ui_tr_text("Import plugin from manifest\u2026"), true, true).clicked && !action)
        action = ImportPlugin{};
    if (!w.import_refused.empty()) ui_wrapped_label(w.import_refused, t.danger)(ctx);
    return action;
}

}  // namespace

void show_plugins_window_body(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    WindowUi& w = wf.win;
    if (!w.plugins_window.plugins_open) {
        // Handles a window closed from elsewhere by clearing `plugins_open`. The exchange makes
        // the cleanup run in the first closed frame only; later frames find the flag already
        // false.
        if (std::exchange(w.plugins_window.plugins_shown, false)) plugin_dir_window_closed(ui, ctx);
        return;
    }
    w.plugins_window.plugins_shown = true;
    PluginsAction action;
    DialogWindow d{std::string(ui_tr_text("Plugins")), "Plugins"};
    d.width = kWindowWidth;
    const bool open = dialog_window(ctx, t, d, [&] {
        const std::string_view tabs[] = {ui_tr_text("Installed"), ui_tr_text("Browse")};
        // Segment 0 is Installed and 1 is Browse. The choice is stored before the body is drawn,
        // so the new tab appears in the same frame.
        if (auto chosen = ui_segmented_text(ctx, tabs, w.plugins_window.plugins_browse ? std::size_t{1} : std::size_t{0})) w.plugins_window.plugins_browse = *chosen == 1;
        ImGui::Dummy(ImVec2(0, 12 - ImGui::GetStyle().ItemSpacing.y));
        if (w.plugins_window.plugins_browse) show_plugin_browse_tab(wf, ctx, t);
        else action = installed_tab(ui, w.plugins_window, ctx, t);
    });
    if (!open) {
        // Clearing `plugins_shown` too keeps the closed branch above from repeating the cleanup in
        // the next frame. Returning here also drops an action recorded in the closing frame.
        w.plugins_window.plugins_open = w.plugins_window.plugins_shown = false;
        plugin_dir_window_closed(ui, ctx);
        return;
    }
    // Called outside the tab's callback and whichever tab is chosen, so a confirmation opened
    // under Browse stays up after switching to Installed.
    show_plugin_install_confirm(wf, ctx, t);
    show_plugin_publish_form(wf, ctx, t);
    // The drawing is done by now, so the commands below are free to change the installed list. The
    // final else is the import, the one alternative left in the variant.
    if (!action) return;
    if (const auto* remove = std::get_if<RemovePlugin>(&*action))
        (void)shell_run_command(wf, "plugin.remove", Json{{"id", remove->id}});
    else if (const auto* publish = std::get_if<PublishPlugin>(&*action))
        plugin_publish_open(ctx, *publish->plugin);
    else
        ui_plugins_import(wf);
}

}  // namespace zelto::shell
