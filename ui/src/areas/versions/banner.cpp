// The banner over the canvas while the active tab previews a saved version: which version, how old,
// and the two ways out.
#include <imgui.h>

#include "compare/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "i18n/time_ago.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/versions/versions.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "widgets/floating_bar.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

using namespace widget;

// Draws the bar shown while a saved version is previewed and turns its buttons into commands.
// show_version_preview_banner does nothing unless the active tab has a version_preview; otherwise
// it passes the content function to ui_floating_bar as a callback and gets the chosen outcome back
// as a byte. The command runs only after the bar has been drawn, and a restore is reported in the
// status only if its command succeeds.
PreviewBarOutcome version_preview_banner_content(UiContext& ctx, UiColor title, UiColor time, UiColor icon_colour,
                                                 std::string_view name, std::uint64_t version_time) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, ImGui::GetStyle().ItemSpacing.y));
    const UiRect box = alloc(20, 24);
    // A 14 px icon centred in the 24 px height: 5 px above it and 5 below.
    icon(UiRect{box.x0, box.y0 + 5, box.x0 + 14, box.y0 + 19}, Icon::Clock, icon_colour);
    ImGui::SameLine();
    const std::string viewing = ui_tr_fmt("Viewing “{name}”", {{"name", name}});
    // Which version the canvas shows, for a reader: the name, then its age.
    dev_banner_title(ctx, ui_id("version_preview_viewing"), viewing, title, canvas_time_ago(version_time), time);
    ImGui::SameLine();
    ImGui::Dummy(ImVec2(4, 24));
    ImGui::SameLine();
    const bool back = ui_text_button(ctx, ui_tr_text("Back to current"), false, true).clicked;
    ImGui::SameLine();
    const bool restore = ui_text_button(ctx, ui_tr_text("Restore this version"), true, true).clicked;
    ImGui::PopStyleVar();
    // Both buttons have been drawn by now, so neither drops out on the frame of a click.
    return restore ? PreviewBarOutcome::Restore : back ? PreviewBarOutcome::Back : PreviewBarOutcome::None;
}

void show_version_preview_banner(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->version_preview) return;
    // Copied out of the tab, because the commands below may end the preview while the name is
    // still needed for the status.
    const std::string id = tab->version_preview->id;
    const std::string name = tab->version_preview->name;
    const std::uint64_t time = tab->version_preview->time;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // The callback hands back a plain byte, so PreviewBarOutcome is cast to it here and back
    // below; its values must fit in eight bits.
    const std::uint8_t chosen = ui_floating_bar(ctx, "version_preview_banner", canvas, [&](UiContext& c) {
        return static_cast<std::uint8_t>(
            version_preview_banner_content(c, t.text, t.text_secondary, t.icon_secondary, name, time));
    });
    const auto outcome = static_cast<PreviewBarOutcome>(chosen);
    if (outcome == PreviewBarOutcome::Back) {
        (void)shell_run_command(wf, "version.exitPreview", Json::object());
    } else if (outcome == PreviewBarOutcome::Restore) {
        if (shell_run_command(wf, "version.restore", Json{{"id", id}}))
            set_status(ui, ui_tr_fmt("Restored “{name}”", {{"name", name}}));
    }
}

}  // namespace zelto::shell
