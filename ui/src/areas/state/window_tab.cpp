#include "zelto/ui/state/window_tab.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/plugin_run_slices.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_platform.hpp"

namespace zelto::shell {

std::uint64_t window_of_tab(const UiState& ui, std::uint64_t tab_id) {
    for (const SecondaryWindow& w : ui.secondary_windows)
        if (std::ranges::find(w.tabs, tab_id) != w.tabs.end()) return w.id;
    return 0;
}

namespace {

SecondaryWindow* record_of(UiState& ui, std::uint64_t w) {
    for (SecondaryWindow& s : ui.secondary_windows)
        if (s.id == w) return &s;
    return nullptr;
}

std::optional<TabId> current_tab_id(const Engine& e) {
    const DocTab* t = e.active_tab();
    return t ? std::optional<TabId>(t->id) : std::nullopt;
}

}  // namespace

void shell_settle_window_tab(UiState& ui, SecondaryWindow& w) {
    auto own = [&](std::uint64_t tab) { return ui.engine.tab_by_id(tab) && window_of_tab(ui, tab) == w.id; };
    if (w.remembered_tab && own(*w.remembered_tab)) return;
    for (const DocTab& t : ui.engine.tabs())
        if (own(t.id)) {
            w.remembered_tab = t.id;
            return;
        }
}

namespace {

// The window owning `moved` shows it and comes to the front, unless a document was closed meanwhile
// (fewer than `tabs_before` tabs): a close hands the current tab on without asking another window
// forward. `window` is the one whose command or layout moved it.
void show_in_owner(UiState& ui, std::uint64_t window, TabId moved, std::size_t tabs_before) {
    Engine& e = ui.engine;
    const std::uint64_t owner = window_of_tab(ui, moved);
    if (owner == window || e.tabs().size() < tabs_before) return;
    if (owner == 0) {
        ui.main_window_tab = moved;
    } else if (SecondaryWindow* w = record_of(ui, owner)) {
        w->remembered_tab = moved;
    }
    ui.focused_window = owner;
    if (WindowPlatform* platform = ui.windows_platform.get()) {
        platform->focus(owner);
        platform->repaint(owner);
    }
}

}  // namespace

void shell_follow_active_tab(UiState& ui, std::uint64_t window, std::size_t tabs_before) {
    if (const DocTab* t = ui.engine.active_tab()) show_in_owner(ui, window, t->id, tabs_before);
}

void shell_settle_move(UiState& ui, std::uint64_t window, std::optional<TabId> moved, TabId largest,
                       std::size_t tabs_before) {
    SecondaryWindow* own = record_of(ui, window);
    if (!own) return;
    if (moved && ui.engine.tab_by_id(*moved)) {
        // Documents opened here belong to this window from the start.
        if (*moved > largest && window_of_tab(ui, *moved) == 0) own->tabs.push_back(*moved);
        if (window_of_tab(ui, *moved) == own->id) own->remembered_tab = *moved;
        else show_in_owner(ui, window, *moved, tabs_before);
    }
    shell_settle_window_tab(ui, *own);
}

namespace {

// The main window shows the engine's current tab while that is one of its own, and none while no tab
// is current; when a secondary window's command moved the engine to one of that window's documents,
// the one it showed last, else its first.
const DocTab* main_window_document(const UiState& ui) {
    const Engine& e = ui.engine;
    auto own = [&](const DocTab* t) { return t && window_of_tab(ui, t->id) == 0; };
    const DocTab* current = e.active_tab();
    if (!current || own(current)) return current;
    if (ui.main_window_tab)
        if (const DocTab* t = engine_tab_by_id(e, *ui.main_window_tab); own(t)) return t;
    for (const DocTab& t : e.tabs())
        if (own(&t)) return &t;
    return nullptr;
}

}  // namespace

void shell_note_main_tab(UiState& ui) {
    const DocTab* t = main_window_document(ui);
    ui.main_window_tab = t ? std::optional<TabId>(t->id) : std::nullopt;
}

const DocTab* window_tab(const UiState& ui, std::uint64_t w) {
    // The main window's document is its own (above); a secondary window's, its record's.
    if (w == 0) return main_window_document(ui);
    std::optional<std::uint64_t> id;
    for (const SecondaryWindow& s : ui.secondary_windows)
        if (s.id == w) id = s.remembered_tab;
    if (!id) return nullptr;
    const DocTab* t = engine_tab_by_id(ui.engine, *id);
    return t && window_of_tab(ui, t->id) == w ? t : nullptr;
}

DocTab* window_tab(UiState& ui, std::uint64_t w) {
    const DocTab* t = window_tab(std::as_const(ui), w);
    return t ? ui.engine.tab_by_id(t->id) : nullptr;
}

TabId window_tab_id(const UiState& ui, std::uint64_t w) {
    const DocTab* tab = window_tab(ui, w);
    return tab ? tab->id : 0;
}

namespace {

// The command on `tab` (none: where the engine stands); `park`: through the deferred runs, beside the
// command's other parked runs, its number put in `run`.
CmdResult run_on(Engine& e, const DocTab* tab, std::string_view id, const Json& params, bool park, std::uint64_t* run) {
    if (!park) return tab ? e.execute(tab->id, id, params) : e.execute(id, params);
    DeferredStart started = cmd_start_deferred(e, tab ? std::optional<std::uint64_t>(tab->id) : std::nullopt, id, params);
    if (run) *run = started.run;
    if (!started.result) return std::unexpected(CmdError::waiting_for_server());
    return std::move(*started.result);
}

CmdResult execute_on_window(UiState& ui, std::uint64_t window, std::string_view id, const Json& params, bool park,
                            std::uint64_t* run = nullptr) {
    Engine& e = ui.engine;
    // A plugin run going on over frames holds the document in its transaction: nothing else joins it.
    if (plugin_run_progress(e)) return std::unexpected(CmdError::unavailable(std::string(id), "a plugin is running"));
    const DocTab* tab = window_tab(ui, window);
    if (window == 0) return run_on(e, tab, id, params, park, run);
    TabId largest = 0;
    for (const DocTab& t : e.tabs()) largest = std::max(largest, t.id);
    const std::size_t tabs_before = e.tabs().size();
    // The command runs on the window's tab, named; the engine's current tab changes only when the
    // command moves it (an open, a switch), and then the window owning the tab it moved to shows it.
    // A window without a document of its own runs it where the engine stands (a new file, a quit).
    const std::optional<TabId> before = current_tab_id(e);
    CmdResult r = run_on(e, tab, id, params, park, run);
    const std::optional<TabId> landed = current_tab_id(e);
    shell_settle_move(ui, window, landed != before ? landed : std::nullopt, largest, tabs_before);
    return r;
}

}  // namespace

bool shell_window_gone(const UiState& ui, std::uint64_t window) {
    return window != 0 &&
           std::ranges::none_of(ui.secondary_windows, [&](const SecondaryWindow& w) { return w.id == window; });
}

CmdResult shell_execute(UiState& ui, std::uint64_t window, std::string_view id, const Json& params) {
    return execute_on_window(ui, window, id, params, false);
}

CmdResult shell_execute_or_park(UiState& ui, std::uint64_t window, std::string_view id, const Json& params,
                                std::uint64_t* run) {
    return execute_on_window(ui, window, id, params, true, run);
}

}  // namespace zelto::shell
