// A secondary window's frame: the shared layout drawn under the panic guard with the window's own frame,
// whose commands run on its document, so one layout serves every window.
// The engine's current tab moves only by a command that moves it; the main window keeps its own.
#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "zelto/ui/shell/window_frame.hpp"

#include "zelto/engine/engine.hpp"
#include "zelto/ui/shell/main_layout.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

void report_panic(UiState& ui, std::uint64_t window, const std::string& message) {
    set_status(ui, "Internal error (please report): " + message);
    if (WindowPlatform* p = ui.windows_platform.get()) {
        p->panic_reported(ui, message);
        p->repaint(window);
    }
}

}  // namespace

std::optional<std::string> shell_catch_panic(const std::function<void()>& body) {
    try {
        body();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("panic");
    }
}

bool shell_panic_guard(UiState& ui, std::uint64_t window, const std::function<void()>& body) {
    const auto message = shell_catch_panic(body);
    if (!message) return false;
    report_panic(ui, window, *message);
    return true;
}

namespace {

// The frame of one secondary window, its document settled: the main window keeps the one it shows.
WindowFrame enter_window_frame(UiState& ui, SecondaryWindow& rec) {
    shell_note_main_tab(ui);
    shell_settle_window_tab(ui, rec);
    return secondary_window_frame(ui, rec);
}

}  // namespace

void shell_window_frame(UiState& ui, UiContext& ctx, std::uint64_t id, const std::function<void(WindowFrame)>& layout) {
    // A window that is gone draws nothing; it closes once no longer declared.
    SecondaryWindow* rec = find_secondary_window(ui, id);
    if (!rec) return;
    std::optional<WindowFrame> frame;
    (void)shell_panic_guard(ui, id, [&] {
        // What the frame starts from.
        const std::size_t tabs_before = ui.engine.tabs().size();
        std::uint64_t largest = 0;
        for (const DocTab& t : ui.engine.tabs()) largest = std::max(largest, t.id);
        const Prefs prefs = ui.engine.prefs();
        const DocTab* current_before = ui.engine.active_tab();
        const std::optional<TabId> current = current_before ? std::optional<TabId>(current_before->id) : std::nullopt;
        // The layout reads this window's own block and document.
        frame.emplace(enter_window_frame(ui, *rec));
        WindowPlatform* platform = ui.windows_platform.get();
        if (platform && platform->has_focus(id)) ui.focused_window = id;
        // The layout under its own guard: the bookkeeping below runs whatever happened there.
        shell_intercept_close(*frame);
        (void)shell_panic_guard(ui, id, [&] {
            if (layout) {
                layout(*frame);
            } else {
                apply_language_theme(*frame, ctx);
                show_main_layout(*frame, ctx);
            }
        });
        // Documents opened in this frame join this window; a move made past the commands' door settles
        // as theirs do.
        if (SecondaryWindow* w = find_secondary_window(ui, id))
            for (const DocTab& t : ui.engine.tabs())
                if (t.id > largest && window_of_tab(ui, t.id) == 0) w->tabs.push_back(t.id);
        {
            std::optional<TabId> moved;
            if (const DocTab* now = ui.engine.active_tab(); now && std::optional<TabId>(now->id) != current) moved = now->id;
            shell_settle_move(ui, id, moved, largest, tabs_before);
        }
        if (!(prefs == ui.engine.prefs()) && platform) {
            platform->repaint(0);
            for (const SecondaryWindow& w : ui.secondary_windows)
                if (w.id != id) platform->repaint(w.id);
        }
        // The record keeps where the window is.
        if (SecondaryWindow* w = find_secondary_window(ui, id); w && platform) {
            if (auto outer = platform->outer_rect(id)) w->outer_position = UiVec2{outer->x0, outer->y0};
            if (auto inner = platform->inner_rect(id)) w->inner_size = UiVec2{inner->width(), inner->height()};
        }
    });
}

}  // namespace zelto::shell
