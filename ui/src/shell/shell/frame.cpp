#include "zelto/ui/shell/frame.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/host/input.hpp"
#include "host/worker_failures.hpp"
#include "zelto/ui/i18n/font_preview.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/shell/main_layout.hpp"
#include "shell/server_result.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// The widths follow a panel-edge drag every frame and are saved once when it ends: only other
// changes are saved at the end of the frame.
bool prefs_changed_beyond_widths(Prefs& seen, const Prefs& now) {
    const auto kept = std::exchange(seen.panel_widths, now.panel_widths);
    const bool differ = !(seen == now);
    seen.panel_widths = kept;
    return differ;
}

}  // namespace

void shell_take_server_results(UiState& ui, std::vector<ServerResult> results) {
    for (ServerResult& r : results) {
        // A caller waiting for the whole answer applies the run's effects its own way and reports nothing.
        if (shell_take_whole(ui, r.id, r.result, r.text)) continue;
        shell_apply_effects(main_window_frame(ui));
        std::function<void(UiState&, const Json&)> callback;
        // Each run has its own entry; a run the engine keeps one of per command has none of its number.
        auto it = std::ranges::find_if(ui.pending, [&](const PendingAnswer& p) { return p.id == r.id && p.run == r.run; });
        if (it == ui.pending.end())
            it = std::ranges::find_if(ui.pending, [&](const PendingAnswer& p) { return p.id == r.id && p.run == 0; });
        if (it != ui.pending.end()) {
            callback = std::move(it->then);
            ui.pending.erase(it);
        }
        if (!r.result) shell_report_error(ui, r.id, r.result.error());
        else if (callback) callback(ui, *r.result);
    }
}

void autosave_pass(UiState& ui, std::string_view command) {
    Engine& e = ui.engine;
    for (std::size_t i = 0; i < e.tabs().size(); ++i) {
        const TabId tab_id = e.tabs()[i].id;
        auto r = e.execute(tab_id, command, Json::object());
        // The engine may close or open tabs; a name is only read from a tab that is still there.
        if (!r && ui.host) {
            const DocTab* tab = e.tab_by_id(tab_id);
            const std::string name = tab ? engine_tab_name(*tab) : std::string();
            ui.host->log_warning("zelto_ui", fmt::format("autosave of \"{}\": {}", name, cmd_error_fmt(r.error())));
        }
    }
}

void shell_network_step(UiState& ui) {
    // What the sessions' peers sent; results that waited for a server come after it.
    if (!live_background_step(ui.engine)) return;
    std::vector<ServerResult> results;
    for (DeferredOutcome& o : live_take_deferred_results(ui.engine))
        results.push_back(ServerResult{std::move(o.command), std::move(o.result), o.run, std::move(o.text)});
    shell_take_server_results(ui, std::move(results));
}

void update_frame(UiState& ui, UiContext& ctx) {
    // Frame time starts.
    const auto start = std::chrono::steady_clock::now();
    // What this frame draws is the main window's.
    const WindowFrame f = main_window_frame(ui);
    ui.repaint = RepaintAsk{};
    // What the preferences were before anything of this run changed them.
    if (!ui.prefs_seen) ui.prefs_seen = ui.engine.prefs();
    // Statistics for the control channel. The toolkit reports no repaint causes.
    ++ui.frames_drawn;
    // What the background threads failed at since the last frame, the first of each kind.
    if (ui.worker_failures)
        for (const WorkerFailureLine& line : ui.worker_failures->take_lines())
            if (ui.host) ui.host->log_warning(line.target, line.text);
    // Language, fonts and theme; the first frame installs the fonts.
    const bool fonts_were_installed = ui.fonts_installed;
    apply_language_theme(f, ctx);
    // Autosave: the first pass only arms the timer, then every 30 minutes.
    const double t = ui_input_time(ctx);
    WindowUi& w = f.win;
    if (t < w.layout.next_autosave) {
        ui_repaint_after_secs(ui.repaint, w.layout.next_autosave - t);
    } else {
        if (w.layout.next_autosave > 0) autosave_pass(ui);
        w.layout.next_autosave = t + kAutosaveSeconds;
        ui_repaint_after_secs(ui.repaint, kAutosaveSeconds);
    }
    // The first frame draws nothing, so the next one already has the fonts.
    if (!fonts_were_installed) {
        ui.repaint.now = true;
        return;
    }
    shell_network_step(ui);
    // A joined file's host falling silent shows without any event: a frame is asked for when it would.
    if (const auto quiet_in = live_host_quiet_in(ui.engine, std::chrono::steady_clock::now()))
        ui_repaint_after_secs(ui.repaint, *quiet_in + 0.05);
    const std::int64_t unix_now = ui.engine.context().unix_clock();
    if (const auto code_in = live_codes_expire_in(ui.engine, static_cast<std::uint64_t>(std::max<std::int64_t>(unix_now, 0))))
        ui_repaint_after_secs(ui.repaint, *code_in + 0.05);
    // Queued window closes, then the main window's layout, then every secondary window declared.
    shell_close_windows(f);
    show_main_layout(f, ctx);
    shell_show_windows(ui);
    // Changed preferences show in every window at once and are saved.
    if (!(*ui.prefs_seen == ui.engine.prefs())) {
        ui.repaint.other_windows = true;
        if (prefs_changed_beyond_widths(*ui.prefs_seen, ui.engine.prefs()) && ui.host) ui.host->save_prefs(ui.engine.prefs());
        ui.prefs_seen = ui.engine.prefs();
    }
    // A focused field's blinking caret asks for the frame that flips it.
    if (auto caret = ui_caret_repaint_take(ctx)) ui_repaint_after_secs(ui.repaint, *caret);
    // Previews skipped for this frame's budget are rendered by the next frames.
    if (ui_font_preview_repaint_take(ctx)) ui.repaint.now = true;
    // Frame time.
    w.layout.frame_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string main_window_title(const UiState& ui) {
    const DocTab* tab = window_tab(ui, 0);
    if (!tab || !tab->document) return "Zelto";
    return fmt::format("{}{} – Zelto", engine_tab_name(*tab), shell_tab_unsaved(ui, *tab) ? " •" : "");
}

}  // namespace zelto::shell
