// The question a window asks before it closes with unsaved documents.
#include <imgui.h>

#include <string>
#include <vector>

#include "dialogs/window.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/shell/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_platform.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

constexpr float kPromptWidth = 340;

}  // namespace

void shell_unsaved_prompt(UiState& ui, UiContext& ctx) {
    WindowUi& win = ui.win();
    if (!win.unsaved_prompt_open) return;
    const std::uint64_t w = current_window_id(ui);
    const std::vector<std::string> names = window_unsaved_names(ui, w);
    // Saved or closed meanwhile: the question is moot and the window stays.
    if (names.empty()) {
        win.unsaved_prompt_open = false;
        return;
    }
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
    // Enter keeps the work: Cancel is the question's default, and the destructive button never is,
    // even when the keyboard rests on it.
    bool discard = false, cancel = ui_consume_enter(ctx, ctx.current_window());
    const bool open = dialog_window(
        ctx, tokens, DialogWindow{std::string(ui_tr_text("Unsaved changes")), "unsaved_changes", DialogAnchor::Centre, kPromptWidth},
        [&] {
            ui_wrapped_label(ui_tr_fmt("Unsaved changes in {names}. Close the window and lose them?", {{"names", joined}}),
                             tokens.text)(ctx);
            ImGui::Dummy(ImVec2(0, 12));
            discard = ui_text_button(ctx, ui_tr_text("Close without saving"), false, true).clicked;
            ImGui::SameLine();
            cancel = ui_text_button(ctx, ui_tr_text("Cancel"), true, true).clicked || cancel;
        });
    if (discard) {
        win.unsaved_prompt_open = false;
        ui.pending_window_closes.push_back(w);
        if (ui.windows_platform) ui.windows_platform->repaint(0);
        return;
    }
    win.unsaved_prompt_open = !cancel && open;
}

}  // namespace zelto::shell
