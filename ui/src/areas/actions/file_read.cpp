#include "zelto/ui/actions/file_read.hpp"

#include <filesystem>
#include <string>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/file_read_ahead.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// The first read waiting starts on the host; a host that reads at once installs it now.
void start_next(UiState& ui) {
    while (!ui.file_reads.empty() && !ui.file_reads.front().started && ui.host) {
        // A read for a window closed meanwhile is not started.
        if (shell_window_gone(ui, ui.file_reads.front().window)) {
            ui.file_reads.erase(ui.file_reads.begin());
            continue;
        }
        PendingFileRead& next = ui.file_reads.front();
        next.started = true;
        std::optional<FileReadAheadPtr> now = ui.host->start_file_read(std::move(next.read));
        if (!now) return;
        PendingFileRead done = std::move(ui.file_reads.front());
        ui.file_reads.erase(ui.file_reads.begin());
        if (!shell_window_gone(ui, done.window)) done.install(ui, std::move(*now));
    }
}

}  // namespace

void shell_run_file_command(WindowFrame wf, std::string_view command, const Json& params, WholeAnswer done) {
    UiState& ui = wf.app;
    auto work = ui.host ? file_read_ahead_work(ui.engine, command, params, wf.tab()) : nullptr;
    if (!work) {
        CmdResult result = shell_execute(ui, wf.window, command, params);
        if (done) done(ui, result, nullptr);
        return;
    }
    PendingFileRead pending;
    pending.window = wf.window;
    // A rasterize reads no file: its notice names no file either.
    const Json* path = params.is_object() && params.contains("path") && params["path"].is_string() ? &params["path"] : nullptr;
    if (path) pending.name = std::filesystem::path(path->get<std::string>()).filename().string();
    pending.read = std::move(work);
    pending.install = [command = std::string(command), params, done = std::move(done), window = wf.window](
                          UiState& now_ui, FileReadAheadPtr read) {
        // The command finds the read in hand for its path; what it checks before reading comes first still.
        FileReadAheadScope scope(now_ui.engine, std::move(read));
        CmdResult result = shell_execute(now_ui, window, command, params);
        if (done) done(now_ui, result, nullptr);
    };
    ui.file_reads.push_back(std::move(pending));
    start_next(ui);
}

void shell_run_file_command_then(WindowFrame wf, std::string_view command, const Json& params,
                                 std::function<void(WindowFrame, const Json&)> then) {
    shell_run_file_command(wf, command, params,
                           // The answer only comes while the asking window is open: its frame holds.
                           [command = std::string(command), then = std::move(then), wf](UiState& now_ui, const CmdResult& result,
                                                                                        const SharedText&) {
                               shell_apply_effects(wf);
                               if (!result) return shell_report_error(now_ui, command, result.error());
                               if (then) then(wf, *result);
                           });
}

void shell_take_file_reads(WindowFrame wf) {
    UiState& ui = wf.app;
    if (ui.file_reads.empty() || !ui.file_reads.front().started || !ui.host) return;
    const std::uint64_t window = ui.file_reads.front().window;
    // A window closed meanwhile installs nothing: the main window takes its read and drops it.
    const bool gone = shell_window_gone(ui, window);
    // Its read ends early: nothing of it will be installed.
    if (gone) ui.host->stop_file_read();
    if (!gone && window != wf.window) return;
    if (gone && wf.window != 0) return;
    std::optional<FileReadAheadPtr> read = ui.host->take_file_read();
    if (!read) return;
    PendingFileRead done = std::move(ui.file_reads.front());
    ui.file_reads.erase(ui.file_reads.begin());
    if (!gone) done.install(ui, std::move(*read));
    start_next(ui);
}

}  // namespace zelto::shell
