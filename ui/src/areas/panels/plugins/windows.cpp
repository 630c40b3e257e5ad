// The plugin windows: the parameter form of a command being started and one window per open panel.
// Nothing runs while the windows are drawn: their actions are applied after the last one.
#include "zelto/ui/panels/plugins/windows.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "dialogs/window.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "a11y/role.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/plugin_panel_reads.hpp"
#include "zelto/engine/plugin_run_slices.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/plugin_start.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/plugins/controls.hpp"
#include "zelto/ui/state/plugin_form.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/run_progress.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

// Draws the plugin form, the open panels and the progress modal once per frame, and gives other
// code access to the values they show. show_plugin_windows runs them in a fixed order and then
// passes the frame's list of drawn dialogs to be brought to the front. The form's values live in
// UiState::plugin_form and are edited in place, while a panel's values belong to the engine and
// change through a plugin.event command. The lookups at the end choose between the two by plugin
// id, and an open form wins over a panel of the same plugin.
constexpr float kBodyWidth = 320, kDialogPadding = 20, kPanelStep = 372, kRowStep = 28, kTop = 52;

UiId form_area() { return ui_id("plugin_form"); }
UiId panel_area(std::string_view plugin) { return ui_id("plugin_panel", plugin); }
UiId running_area() { return ui_id("plugin_running"); }

bool form_of(const UiState& ui, std::string_view plugin) { return ui.plugin_form && ui.plugin_form->plugin == plugin; }

// Only records which control the color popup is for. The id is copied into a string, so the target
// does not depend on the caller's form or action staying alive.
void pick_color(WindowFrame wf, std::string_view plugin, const std::string& control) {
    wf.win.pickers.color_popup = color_target::PluginControl{std::string(plugin), control, std::nullopt};
}

// Looks the plugin and command up again each frame, so a form whose plugin or command has gone
// closes itself instead of drawing from stale pointers. The buttons only set flags inside the
// dialog body, and the form is run or dropped after dialog_window returns.
void form_window(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    if (!ui.plugin_form) return;
    ParamForm& form = *ui.plugin_form;
    const InstalledPlugin* p = plugin_installed(ui, form.plugin);
    const PluginCommand* c = p ? plugin_command_of(p->manifest, form.command) : nullptr;
    if (!c) {
        ui.plugin_form.reset();
        return;
    }
    bool run = false, cancel = false;
    DialogWindow w{plugin_form_title(p->manifest, *c), "plugin_form"};
    w.width = kBodyWidth;
    const bool open = dialog_window(ctx, t, w, [&] {
        ui_area_set(ctx, form_area(), ui_toolkit_window_rect());
        const PluginControlResult r =
            ui_plugin_controls_grid(ctx, fmt::format("{}/{}", form.plugin, form.command), c->params, form.values, t);
        if (const auto* changed = std::get_if<plugin_control::Changed>(&r)) form.values[changed->name] = *changed->value;
        if (const auto* color = std::get_if<plugin_control::ColorClicked>(&r)) pick_color(wf, form.plugin, color->name);
        ImGui::Dummy(ImVec2(0, 12 - ImGui::GetStyle().ItemSpacing.y));
        run = ui_text_button(ctx, ui_tr_text("Run"), true, true).clicked;
        ImGui::SameLine();
        cancel = ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
    });
    if (run) {
        // `form` refers to the contents of ui.plugin_form, so they are moved out before reset
        // destroys them. Resetting before the run means the command starts with no form open.
        const ParamForm done = std::move(form);
        ui.plugin_form.reset();
        plugin_ui_run(wf, Json{{"id", done.plugin}, {"command", done.command}, {"params", done.values}});
    } else if (cancel || !open) {
        ui.plugin_form.reset();
    }
}

// Holds its own copy of the plugin id, because the view it came from may be gone once earlier
// actions have run. When `closed` is set, `result` is ignored.
struct PanelAction {
    std::string plugin;
    bool closed = false;
    PluginControlResult result;
};

void panel_windows(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    std::vector<PanelAction> actions;
    const float right = ImGui::GetIO().DisplaySize.x;
    const std::vector<PluginPanelView> panels = plugin_panel_views(ui.engine);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const PluginPanelView& p = panels[i];
        DialogWindow w{p.title.empty() ? p.plugin->name : std::string(p.title), "plugin_panel" + p.plugin->id};
        w.width = kBodyWidth;
        w.at = plugin_panel_window_pos(i, right);
        PluginControlResult r;
        const bool open = dialog_window(ctx, t, w, [&] {
            ui_area_set(ctx, panel_area(p.plugin->id), ui_toolkit_window_rect());
            r = ui_plugin_controls_grid(ctx, p.plugin->id, *p.controls, *p.values, t);
        });
        // A panel yields at most one action per frame, and closing wins: a control changed in the
        // same frame is dropped.
        if (!open) actions.push_back({p.plugin->id, true, {}});
        else if (!std::holds_alternative<std::monostate>(r)) actions.push_back({p.plugin->id, false, std::move(r)});
    }
    // The views borrow the engine's panels: no command ran until here.
    for (const PanelAction& a : actions) {
        if (a.closed) {
            (void)shell_run_command(wf, "plugin.close", Json{{"id", a.plugin}});
        } else if (const auto* changed = std::get_if<plugin_control::Changed>(&a.result)) {
            plugin_ui_run_command(wf, "plugin.event",
                                  Json{{"id", a.plugin}, {"control", changed->name}, {"value", *changed->value}});
        } else if (const auto* color = std::get_if<plugin_control::ColorClicked>(&a.result)) {
            pick_color(wf, a.plugin, color->name);
        }
    }
}

// A run going on over frames: one slice a frame of the window showing its document, under a modal
// window there that shows how far it got and holds the pointer away from everything else in that window
// until it ends or Cancel ends it.
void running_window(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    constexpr const char* kId = "##plugin_running";
    const std::optional<PluginRunProgress> progress = plugin_run_progress(ui.engine);
    // Only the window showing the run's document gets past here, so several open windows do not
    // each advance the run in the same frame.
    if (!progress || window_of_tab(ui, progress->tab) != wf.window) return;
    // The next frame at once: the run goes on in it.
    ui.repaint.after = 0;
    // Opens the popup on the run's first frame, and again if something closed it while the run
    // still goes on.
    if (!ImGui::IsPopupOpen(kId)) ImGui::OpenPopup(kId);
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(size.x / 2, size.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kBodyWidth + 2 * kDialogPadding, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kDialogPadding, kDialogPadding));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ui_color_to_toolkit(t.panel_bg));
    const bool shown = ImGui::BeginPopupModal(kId, nullptr,
                                              ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                                  ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    // Popped right after Begin, whether or not it succeeded: this balances the pushes before the
    // early return below and keeps the padding and color from reaching the contents.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    bool cancel = false;
    if (shown)
        cancel = ui_run_progress(ctx, running_area(), progress->title, progress->fuel_used, progress->fuel_budget,
                                 kBodyWidth);
    // The run goes on whether or not its window could show this frame.
    if (cancel) plugin_ui_run_cancel(wf);
    else plugin_ui_run_step(wf);
    // ImGui requires EndPopup only when BeginPopupModal returned true.
    if (!shown) return;
    // Progress is read again because the step or the cancel above may have just ended the run; the
    // modal then closes in this same frame.
    if (!plugin_run_progress(ui.engine)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

// With right = 1280 the frame is 320 + 40 = 360 wide, so spill is 108 and panel 0 starts at x =
// 920, its frame ending exactly at 1280. Panel 4 is in column 1, row 1: x = 920 - 372 = 548, y =
// 52 + 28 = 80.
UiVec2 plugin_panel_window_pos(std::size_t index, float right) {
    // Panels start at R − 252 − (i mod 3) × 372, moved left together so the first one's frame (the body
    // and its padding) stays on the screen.
    const float spill = std::max(0.0f, kBodyWidth + 2 * kDialogPadding - 252);
    return {right - 252 - spill - static_cast<float>(index % 3) * kPanelStep,
            kTop + static_cast<float>(index / 3) * kRowStep};
}

void show_plugin_windows(WindowFrame wf, UiContext& ctx) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // Emptied first so that only dialogs drawn below are raised, and again at the end so that no
    // window pointers are left for the next frame.
    std::vector<ImGuiWindow*>& drawn = ctx.scratch().dialogs_drawn;
    drawn.clear();
    show_plugins_window_body(wf, ctx, t);
    // The form and the panels are the program's, not a window's: the main window shows them.
    if (wf.window == 0) {
        form_window(wf, ctx, t);
        panel_windows(wf, ctx, t);
    }
    running_window(wf, ctx, t);
    ui_toolkit_windows_to_front(drawn);
    drawn.clear();
}

// Returns nothing when the plugin has neither form nor panel, when the control is unknown, and
// also when its value is not a string, such as a number or boolean.
std::optional<std::string> plugin_control_value(const UiState& ui, std::string_view plugin, std::string_view control) {
    const Json* values = nullptr;
    if (form_of(ui, plugin)) {
        values = &ui.plugin_form->values;
    } else {
        for (const PluginPanelView& p : plugin_panel_views(ui.engine))
            if (p.plugin->id == plugin) {
                // Points at the engine's values, not into the temporary vector of views, so it can
                // still be read after the loop.
                values = p.values;
                break;
            }
    }
    if (!values || !values->is_object()) return std::nullopt;
    const auto it = values->find(std::string(control));
    if (it == values->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Gives the top-left corner of the area recorded while the form or panel was drawn, or nothing if
// no such area is recorded.
std::optional<UiVec2> plugin_panel_pos(const UiState& ui, UiContext& ctx, std::string_view plugin) {
    const auto rect = ui_area_rect(ctx, form_of(ui, plugin) ? form_area() : panel_area(plugin));
    if (!rect) return std::nullopt;
    return UiVec2{rect->x0, rect->y0};
}

// A form only stores the value, which reaches the plugin when Run is pressed. A panel gets the
// same plugin.event command that a user's change sends.
void plugin_set_control_value(WindowFrame wf, std::string_view plugin, std::string_view control, const std::string& value) {
    if (form_of(wf.app, plugin)) {
        wf.app.plugin_form->values[std::string(control)] = value;
        return;
    }
    plugin_ui_run_command(wf, "plugin.event",
                          Json{{"id", std::string(plugin)}, {"control", std::string(control)}, {"value", value}});
}

}  // namespace zelto::shell
