#include "zelto/ui/actions/runner.hpp"

#include "actions/paste.hpp"
#include "actions/refusal_text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

void set_status(UiState& ui, std::string text) { set_status_line(ui, StatusLine{std::move(text), std::nullopt}); }

// A notice longer than this is cut: a few lines at most, never a page over the canvas (or more text
// than the toolkit draws in one piece).
constexpr std::size_t kToastChars = 400;

void set_status_line(UiState& ui, StatusLine line) {
    if (utf8_valid(line.text) && utf8_count(line.text) > kToastChars) line.text = utf8_prefix(line.text, kToastChars - 1) + "…";
    else if (!utf8_valid(line.text) && line.text.size() > kToastChars) line.text.resize(kToastChars);
    ToastLog& log = ui.toasts;
    ++log.count;
    if (log.recent.size() == ToastLog::kKept) log.recent.erase(log.recent.begin());
    log.recent.push_back(line.text);
    ui.status = std::move(line);
}

namespace {

// A callback for a run that may answer later: the answer comes in the main window's frame, and waits
// there for the start of the asking window's own.
std::function<void(UiState&, const Json&)> for_asking_window(WindowFrame wf,
                                                             std::function<void(WindowFrame, const Json&)> callback) {
    if (!callback) return nullptr;
    const std::uint64_t window = wf.window;
    if (window == 0)
        return [callback = std::move(callback)](UiState& later, const Json& result) {
            callback(main_window_frame(later), result);
        };
    return [window, callback = std::move(callback)](UiState& later, const Json& result) {
        later.window_answers.push_back(
            WindowAnswer{window, [callback, result](WindowFrame in) { callback(in, result); }});
    };
}

}  // namespace

namespace {

// The waits of `id` that `taken` picks go, each with its engine run: a caller waiting for its whole
// answer is told `why`, a callback goes uncalled.
void drop_waits_of(UiState& ui, std::string_view id, const std::function<bool(ShellWindowId)>& taken, const CmdResult& why) {
    std::erase_if(ui.pending, [&](const PendingAnswer& p) {
        if (p.id != id || !taken(p.window)) return false;
        cmd_forget_run(ui.engine, p.run);
        return true;
    });
    std::vector<WholeAnswer> told;
    std::erase_if(ui.whole_answers, [&](WholeWait& w) {
        if (w.id != id || !taken(w.window)) return false;
        cmd_forget_run(ui.engine, w.run);
        told.push_back(std::move(w.answer));
        return true;
    });
    for (WholeAnswer& answer : told)
        if (answer) answer(ui, why, nullptr);
}

// A window's newer run of a command replaces its older one; another window's run stands beside it, each
// answered on its own.
void drop_window_waits(UiState& ui, std::string_view id, std::uint64_t window) {
    drop_waits_of(ui, id, [window](ShellWindowId w) { return w == window; },
                  std::unexpected(CmdError::message(fmt::format("`{}` was run again before its server answered", id))));
}

}  // namespace

CmdResult shell_execute_answering(UiState& ui, std::uint64_t window, std::string_view id, const Json& params,
                                  WholeAnswer answer) {
    // A bare paste pastes what the canvas's paste would: the engine alone sees only the copied layers, not
    // an SVG or an image another program put on the system clipboard.
    if (id == "edit.paste" && params.is_object() && params.empty() && !ui.layers_copied_unshared)
        return canvas_paste_answering(frame_of_window(ui, window).value_or(main_window_frame(ui)), std::move(answer));
    return shell_execute_answering_as_given(ui, window, id, params, std::move(answer));
}

CmdResult shell_execute_answering_as_given(UiState& ui, std::uint64_t window, std::string_view id,
                                           const Json& params, WholeAnswer answer) {
    drop_window_waits(ui, id, window);
    std::uint64_t run = 0;
    CmdResult result = shell_execute_or_park(ui, window, id, params, &run);
    if (shell_parked(result)) ui.whole_answers.push_back(WholeWait{std::string(id), run, window, std::move(answer)});
    else if (result && (id == "edit.copy" || id == "edit.cut")) ui.layers_copied_unshared = true;
    return result;
}

bool shell_take_whole(UiState& ui, std::string_view id, std::uint64_t run, const CmdResult& result, const SharedText& text) {
    auto it = std::ranges::find_if(ui.whole_answers, [&](const WholeWait& w) { return w.id == id && w.run == run; });
    if (it == ui.whole_answers.end()) return false;
    WholeAnswer answer = std::move(it->answer);
    ui.whole_answers.erase(it);
    if (answer) answer(ui, result, text);
    return true;
}

CmdResult shell_execute_parking(UiState& ui, std::uint64_t window, std::string_view id, const Json& params) {
    // A run of the same command parks anew: what waited in this window for the older one goes with it.
    drop_window_waits(ui, id, window);
    std::uint64_t run = 0;
    CmdResult result = shell_execute_or_park(ui, window, id, params, &run);
    if (shell_parked(result)) ui.pending.push_back(PendingAnswer{std::string(id), run, window, nullptr});
    return result;
}

bool shell_parked(const CmdResult& result) {
    return !result && result.error().kind == CmdError::Kind::WaitingForServer;
}

std::optional<Json> shell_run_command(WindowFrame wf, std::string_view id, const Json& params) {
    UiState& ui = wf.app;
    CmdResult result = shell_execute_parking(ui, wf.window, id, params);
    shell_apply_effects(wf);
    if (shell_parked(result)) return std::nullopt;
    if (!result) {
        shell_report_error(ui, id, result.error());
        return std::nullopt;
    }
    return std::move(*result);
}

void shell_take_window_answers(WindowFrame wf) {
    UiState& ui = wf.app;
    if (ui.window_answers.empty()) return;
    const std::uint64_t here = wf.window;
    std::vector<WindowAnswer> now;
    std::erase_if(ui.window_answers, [&](WindowAnswer& a) {
        if (shell_window_gone(ui, a.window)) return here == 0;
        if (a.window != here) return false;
        now.push_back(std::move(a));
        return true;
    });
    for (WindowAnswer& a : now) a.run(wf);
}

Json finite_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

void shell_run_command_then(WindowFrame wf, std::string_view id, const Json& params,
                            std::function<void(WindowFrame, const Json&)> callback) {
    UiState& ui = wf.app;
    drop_window_waits(ui, id, wf.window);
    // A run that waits for a server keeps its callback until the frame's network step has the result.
    const DocTab* tab = wf.tab();
    DeferredStart started =
        cmd_start_deferred(ui.engine, tab ? std::optional<std::uint64_t>(tab->id) : std::nullopt, id, params);
    DeferredResult& deferred = started.result;
    shell_apply_effects(wf);
    if (!deferred) {
        ui.pending.push_back(PendingAnswer{std::string(id), started.run, wf.window, for_asking_window(wf, std::move(callback))});
        return;
    }
    CmdResult& result = *deferred;
    if (!result) {
        shell_report_error(ui, id, result.error());
        return;
    }
    if (callback) callback(wf, *result);
}

void shell_cancel_pending(UiState& ui, std::string_view id) {
    drop_waits_of(ui, id, [](ShellWindowId) { return true; },
                  std::unexpected(CmdError::message(fmt::format("`{}` was cancelled before its server answered", id))));
    // Any other parked run of it goes too: nothing shows it as waiting any more, and its answer finds no run.
    cmd_forget_waiting(ui.engine, id);
}

void shell_report_error(UiState& ui, std::string_view id, const CmdError& error) {
    std::string text = cmd_error_fmt(error);
    ui.host->log_warning("zelto_ui", fmt::format("{}: {}", id, text));
    // A person reads "\"Paste\" is not available right now: the clipboard is empty", not the command's id.
    set_status(ui, error_text_for_people(id, error));
    ui.last_error = std::move(text);
}

namespace {
// Marks a status set after a wait: drawn once, its clock starts at the next frame.
constexpr double kAfterWait = -std::numeric_limits<double>::infinity();
}  // namespace

void status_after_wait(UiState& ui) {
    auto& status = ui.status;
    if (status && !status->shown_since) status->shown_since = kAfterWait;
}

std::optional<double> status_toast_tick(UiState& ui, double now) {
    auto& status = ui.status;
    if (!status) return std::nullopt;
    const double seconds = status->details ? kToastDetailsSeconds : kToastSeconds;
    if (ui.toasts.held) {
        status->shown_since = now;
        return seconds;
    }
    if (status->shown_since == kAfterWait) {
        status->shown_since.reset();
        return seconds;
    }
    if (!status->shown_since) status->shown_since = now;
    double left = *status->shown_since - now + seconds;
    if (!(left > 0)) {
        status.reset();
        return std::nullopt;
    }
    return left;
}

}  // namespace zelto::shell
