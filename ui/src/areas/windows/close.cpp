// Closing windows: the platform's close request is intercepted, unsaved work is asked about, and the
// close pass at the start of the main window's frame closes the documents and removes the window. The
// main window closing while others are open hands its place to the first of them.

#include <algorithm>

#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/host/slots.hpp"

namespace zelto::shell {

namespace {

std::optional<std::size_t> closing_tab_index(const Engine& e, std::uint64_t tab_id) {
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == tab_id) return i;
    return std::nullopt;
}

// Every document of the window closes without being saved; refusals are of no interest here.
void close_documents_of(UiState& ui, std::uint64_t window) {
    std::vector<std::uint64_t> ids;
    for (const DocTab& t : ui.engine.tabs())
        if (window_of_tab(ui, t.id) == window) ids.push_back(t.id);
    for (std::uint64_t id : ids)
        if (auto i = closing_tab_index(ui.engine, id))
            (void)shell_execute(ui, 0, "file.close", Json{{"index", *i}, {"force", true}});
}

// The first secondary window takes the main window's place: its state, position, size and documents.
void promote_first(UiState& ui) {
    SecondaryWindow first = std::move(ui.secondary_windows.front());
    ui.secondary_windows.erase(ui.secondary_windows.begin());
    ui.main_window = std::move(*first.ui);
    ui.main_extra = std::move(*first.extra);
    if (WindowPlatform* p = ui.windows_platform.get()) {
        if (first.outer_position) p->move_root(*first.outer_position);
        p->resize_root(first.inner_size);
    }
    ui.focused_window = 0;
    // Its documents are listed nowhere now, so they belong to the main window, which shows the one it
    // showed.
    ui.main_window_tab = first.remembered_tab;
    if (first.remembered_tab)
        if (auto i = closing_tab_index(ui.engine, *first.remembered_tab))
            (void)ui.engine.execute("doc.switch", Json{{"index", *i}});
}

// A joined file's changes are the host's once it has confirmed them all: closing loses nothing.
bool tab_work_lives_with_host(const Engine& e, const DocTab& t) {
    const LiveSession* s = live_session_shown_in(e.live_state(), t.id);
    return s && s->replica && s->participant && s->participant->guest && s->replica->pending.empty();
}

bool tab_of_window(const UiState& ui, const DocTab& t, std::optional<std::uint64_t> window) {
    return !window || window_of_tab(ui, t.id) == *window;
}

}  // namespace

bool shell_tab_unsaved(const UiState& ui, const DocTab& tab) {
    return engine_tab_unsaved(tab) && !tab_work_lives_with_host(ui.engine, tab);
}

std::vector<std::string> window_unsaved_names(const UiState& ui, std::optional<std::uint64_t> window) {
    std::vector<std::string> names;
    for (const DocTab& t : ui.engine.tabs())
        if (tab_of_window(ui, t, window) && !t.branch && shell_tab_unsaved(ui, t)) names.push_back(engine_tab_name(t));
    return names;
}

std::vector<HostedAtClose> window_hosted_sessions(const UiState& ui, std::optional<std::uint64_t> window) {
    std::vector<HostedAtClose> out;
    for (const DocTab& t : ui.engine.tabs()) {
        if (!tab_of_window(ui, t, window)) continue;
        const LiveSession* s = live_session_shown_in(ui.engine.live_state(), t.id);
        if (s && s->participant && !s->participant->guest && live_status_active(s->status) && !s->peers.empty())
            out.push_back({engine_tab_name(t), s->peers.size()});
    }
    return out;
}

void shell_queue_quit(UiState& ui) {
    for (const SecondaryWindow& w : ui.secondary_windows) ui.pending_window_closes.push_back(w.id);
    ui.pending_window_closes.push_back(0);
    if (ui.windows_platform) ui.windows_platform->repaint(0);
}

void shell_request_quit(UiState& ui) {
    if (ui.quit_confirmed) return;
    if (window_unsaved_names(ui, std::nullopt).empty() && window_hosted_sessions(ui, std::nullopt).empty()) {
        shell_queue_quit(ui);
        return;
    }
    // One question, in the main window, for every window's work.
    ui.main_window.dialogs.unsaved_prompt_open = true;
    ui.main_window.dialogs.unsaved_prompt_quits = true;
    if (ui.windows_platform) ui.windows_platform->repaint(0);
}

void shell_intercept_close(WindowFrame f) {
    UiState& ui = f.app;
    WindowPlatform* p = ui.windows_platform.get();
    const std::uint64_t w = f.window;
    // A dialog's way out (the terms' decline) asks as the main window's close button does.
    const bool dialog_asked = w == 0 && std::exchange(ui.main_close_requested, false);
    if (w == 0 && std::exchange(ui.quit_requested, false)) shell_request_quit(ui);
    if (ui.quit_confirmed || !p || !(p->close_requested(w) || dialog_asked)) return;
    // Unsaved work, or people in a session this window hosts: asked first.
    const bool unsaved = !window_unsaved_names(ui, w).empty() || !window_hosted_sessions(ui, w).empty();
    if (w == 0) {
        if (unsaved) {
            p->cancel_close(0);
            f.win.dialogs.unsaved_prompt_open = true;
            p->repaint(0);
            return;
        }
        // The program ends only with the last window.
        if (!ui.secondary_windows.empty()) p->cancel_close(0);
        ui.pending_window_closes.push_back(0);
        p->repaint(0);
        return;
    }
    if (unsaved) {
        f.win.dialogs.unsaved_prompt_open = true;
        p->repaint(w);
        return;
    }
    ui.pending_window_closes.push_back(w);
    p->repaint(0);
}

void shell_close_windows(WindowFrame f) {
    // A secondary window's frame views its record: the closes wait for the main window's frame.
    if (f.window != 0) return;
    UiState& ui = f.app;
    // The queued closes, in the order they were asked for.
    const std::vector<std::uint64_t> closes = std::exchange(ui.pending_window_closes, {});
    for (std::uint64_t id : closes) {
        if (id == 0 && ui.secondary_windows.empty()) {
            ui.quit_confirmed = true;
            if (ui.windows_platform) ui.windows_platform->close_root();
            continue;
        }
        if (ui.secondary_windows.empty()) continue;
        if (id != 0 && !find_secondary_window(ui, id)) continue;
        close_documents_of(ui, id);
        if (id != 0) std::erase_if(ui.secondary_windows, [&](const SecondaryWindow& w) { return w.id == id; });
        else promote_first(ui);
    }
    // Documents closed elsewhere leave their windows; a window without documents goes.
    for (SecondaryWindow& w : ui.secondary_windows)
        std::erase_if(w.tabs, [&](std::uint64_t t) { return !closing_tab_index(ui.engine, t); });
    std::erase_if(ui.secondary_windows, [](const SecondaryWindow& w) { return w.tabs.empty(); });
    // Focus.
    if (ui.focused_window != 0 && !find_secondary_window(ui, ui.focused_window)) ui.focused_window = 0;
    if (ui.windows_platform && ui.windows_platform->has_focus(0)) ui.focused_window = 0;
    // The main window draws now: it keeps its own document whatever the engine's current tab is.
    shell_note_main_tab(ui);
}

}  // namespace zelto::shell
