// The two-column grid of a plugin's controls: a label and a widget per row, a run of buttons on one
// row, a note as wrapped text.
#include <imgui.h>

#include <fmt/format.h>

#include <optional>
#include <span>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/ui/host/store.hpp"
#include "panels/plugins/controls.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {
namespace {

// The body is 320 wide: the labels' column, 12 between, the widgets' column (as wide as a note).
constexpr float kLabelColumn = 88, kWidgetColumn = 220;

// The buttons of a run; the name of the last one pressed. Only the grid's very first button
// is primary.
std::optional<std::string> button_run(UiContext& ctx, std::span<const Param> run, bool& first_button) {
    std::optional<std::string> pressed;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const bool primary = first_button;
        first_button = false;
        ImGui::PushID(run[i].name.c_str());
        if (ui_text_button(ctx, plugin_control_text(run[i]), primary, true).clicked) pressed = run[i].name;
        ImGui::PopID();
    }
    return pressed;
}

void note(UiContext& ctx, const Param& control, const Tokens& tokens) {
    (void)ui_wrapped_label(control.label, tokens.text)(ctx);
}

}  // namespace

PluginControlResult ui_plugin_controls_grid(UiContext& ctx, std::string_view salt, std::span<const Param> controls,
                                            const Json& values, const Tokens& tokens) {
    PluginControlResult out;
    const std::string grid = fmt::format("plugin_controls{}", salt);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6, 4));
    if (!ImGui::BeginTable(grid.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::PopStyleVar();
        return out;
    }
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, kLabelColumn);
    ImGui::TableSetupColumn("widget", ImGuiTableColumnFlags_WidthFixed, kWidgetColumn);
    bool first_button = true;
    for (std::size_t i = 0; i < controls.size();) {
        const Param& control = controls[i];
        std::size_t end = i + 1;
        if (control.type == ParamKind::button)
            while (end < controls.size() && controls[end].type == ParamKind::button) ++end;
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        const bool labelled = control.type != ParamKind::boolean && control.type != ParamKind::button &&
                              control.type != ParamKind::note;
        if (labelled) ui_label_small(ctx, plugin_control_text(control), tokens.text_secondary);
        ImGui::TableSetColumnIndex(1);
        if (control.type == ParamKind::button) {
            if (auto pressed = button_run(ctx, controls.subspan(i, end - i), first_button))
                out = plugin_control::Changed{*pressed, Json(nullptr)};
        } else if (control.type == ParamKind::note) {
            note(ctx, control, tokens);
        } else {
            const UiId id = ui_id("plugin_control", fmt::format("{}\x1f{}", salt, control.name));
            ImGui::PushID(control.name.c_str());
            PluginControlResult r = ui_plugin_control_widget(ctx, id, control, plugin_control_current(control, values));
            ImGui::PopID();
            if (!std::holds_alternative<std::monostate>(r)) out = std::move(r);
        }
        i = end;
    }
    ImGui::EndTable();
    ImGui::PopStyleVar();
    return out;
}

}  // namespace zelto::shell
