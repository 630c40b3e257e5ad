// The keyboard and the palette per frame: 1,000 key events through the canvas pass that only look
// up the action table (goal <= 1 ms), and the palette's results for a one-letter query over the
// whole catalogue (goal <= 0.5 ms), and a frame of the main menu with its largest submenu open
// (goal <= 1 ms).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/keyboard/keyboard.hpp"
#include "zelto/ui/menus/palette.hpp"
#include "zelto/ui/menus/popup_menus.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/ui/state/state_with_document.hpp"

namespace zelto::shell {
namespace {

UiEvent press(std::string key, bool shift, bool alt) {
    UiEvent e;
    e.kind = UiEventKind::key;
    e.key = std::move(key);
    e.pressed = true;
    e.mods.shift = shift;
    e.mods.alt = alt;
    return e;
}

void BM_ThousandUnboundKeysInOneFrame(benchmark::State& state) {
    ui_shortcut_style_set(ShortcutStyle::word);
    UiState ui = new_ui_state(new_empty_document("Bench"), nullptr);
    // Keys the table has no row for, and digits with nothing selected: lookups, no commands.
    std::vector<UiEvent> events;
    const char* keys[] = {"J", "Y", "W", "U", "7"};
    for (int i = 0; i < 1000; ++i) events.push_back(press(keys[i % 5], i % 2 == 0, true));
    KeyFrame f;
    f.events = events;
    const std::size_t log_before = engine_command_count(ui.engine);
    const WindowFrame wf = main_window_frame(ui);
    for (auto _ : state) keyboard_dispatch(wf, f);
    if (engine_command_count(ui.engine) != log_before) state.SkipWithError("a key ran a command");
}
BENCHMARK(BM_ThousandUnboundKeysInOneFrame)->Unit(benchmark::kMicrosecond);

void BM_PaletteOneLetterQuery(benchmark::State& state) {
    ui_shortcut_style_set(ShortcutStyle::word);
    std::size_t n = 0;
    for (auto _ : state) {
        auto rows = palette_results("z");
        n = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_PaletteOneLetterQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto::shell


namespace zelto::shell {
namespace {

// The main menu open with its largest submenu ("Object") showing, one headless frame each.
void BM_MainMenuWithObjectSubmenu(benchmark::State& state) {
    test::HeadlessToolkit tk(1600, 1000);
    UiContext ctx(tk.context());
    UiState ui = new_ui_state(new_empty_document("Bench"), nullptr);
    ui.main_window.menus.main_menu_open = true;
    main_menu_open_submenu(main_window_frame(ui), "Object");
    double t = 0;
    for (auto _ : state) {
        ui_frame_begin(ctx, 0, t, false);
        ImGui::NewFrame();
        show_popup_menus(main_window_frame(ui), ctx);
        ImGui::Render();
        t += 1.0 / 60;
    }
    if (!ui.main_window.menus.main_menu_open) state.SkipWithError("the menu closed");
}
BENCHMARK(BM_MainMenuWithObjectSubmenu)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto::shell

BENCHMARK_MAIN();
