/*
 * Keeps at most one file dialog pending in the UiState: shell_choose_file either calls back at
 * once or parks the callback in ui.file_choice, and shell_take_file_choice later asks the host for
 * the answer and resumes it.
 */
#include "zelto/ui/actions/file_choice.hpp"

#include <utility>

#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

void shell_choose_file(WindowFrame wf, FileChoice choice, FileChoiceThen then) {
    UiState& ui = wf.app;
    if (!ui.host) return;
    if (ui.file_choice) {
        set_status(ui, std::string(ui_tr_text("A file dialog is open")));
        return;
    }
    // An empty outer optional means no answer yet; a filled outer with an empty inner means no
    // path was chosen, so `then` is skipped.
    std::optional<std::optional<std::filesystem::path>> now = ui.host->start_file_choice(choice);
    if (!now) {
        ui.file_choice = PendingFileChoice{wf.window, std::move(then)};
        return;
    }
    if (*now && then) then(wf, **now);
}

void shell_take_file_choice(WindowFrame wf) {
    UiState& ui = wf.app;
    if (!ui.file_choice || !ui.host) return;
    const std::uint64_t window = ui.file_choice->window;
    // A window closed meanwhile has nothing to go on with: the answer is taken by the main window and dropped.
    const bool gone = shell_window_gone(ui, window);
    if (!gone && window != wf.window) return;
    std::optional<std::optional<std::filesystem::path>> answer = ui.host->take_file_choice();
    if (!answer) return;
    PendingFileChoice pending = std::move(*ui.file_choice);
    // Cleared before the callback runs, so `then` can open another dialog.
    ui.file_choice.reset();
    if (!gone && *answer && pending.then) pending.then(wf, **answer);
}

bool shell_file_choice_open(const UiState& ui) { return ui.file_choice.has_value(); }

}  // namespace zelto::shell
