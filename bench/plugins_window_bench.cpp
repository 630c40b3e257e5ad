// The plugins window, headless, on the panel benchmarks' context: 200 installed plugins on the
// Installed tab, and a listing of 1,000 plugins from a directory server on the Browse tab (goal: at
// most 2 ms a frame either way).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/tests/fake_net_link.hpp"
#include "panel_bench.hpp"
#include "plugin_versus.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"
#include "zelto/ui/panels/plugins/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
namespace {

// The least module the sandbox takes: a memory and `zelto_run` answering 0.
const std::vector<std::uint8_t> kModule = {
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,                          // magic, version
    0x01, 0x06, 0x01, 0x60, 0x01, 0x7f, 0x01, 0x7f,                          // type (i32) -> (i32)
    0x03, 0x02, 0x01, 0x00,                                                  // one function
    0x05, 0x03, 0x01, 0x00, 0x01,                                            // one page of memory
    0x07, 0x16, 0x02, 0x06, 'm', 'e', 'm', 'o', 'r', 'y', 0x02, 0x00,        // exports
    0x09, 'z', 'e', 'l', 't', 'o', '_', 'r', 'u', 'n', 0x00, 0x00,
    0x0a, 0x06, 0x01, 0x04, 0x00, 0x41, 0x00, 0x0b,                          // i32.const 0
};

// A directory row whose fields vary with `i` at different periods: entry 3 has version 1.3, author
// 3, write access and 3,931 bytes. The id is unique, while the hash is the same 64 characters
// throughout.
DirectoryEntry listed(int i) {
    DirectoryEntry d;
    d.id = fmt::format("dir.plugin{}", i);
    d.name = fmt::format("Directory plugin {}", i);
    d.version = fmt::format("1.{}", i % 7);
    d.description = fmt::format("Tidies layer names, sorts frames by position and exports the selection as "
                                "tokens for plugin number {}.", i);
    d.author = fmt::format("Author {}", i % 40);
    d.api = 3;
    d.access = i % 3 == 0 ? "write" : "read";
    d.bytes = 1000 + static_cast<std::uint64_t>(i) * 977;
    d.sha256 = std::string(64, 'a');
    return d;
}

void BM_PluginsWindowFrame(benchmark::State& state) {
    auto link = std::make_shared<test::FakeNetworkLink>();
    Engine engine = engine_new_with_document(new_empty_document("Bench"));
    // The engine and this function share the link, so an answer can still be queued on it after
    // the engine has taken it.
    engine.set_live_link(link);
    // Ids differ from plugin to plugin while the module is shared. The format arguments are
    // numbered because the index appears twice, in the id and in the name.
    for (int i = 0; i < 200; ++i) {
        const std::string manifest = fmt::format(
            R"({{"id": "bench.plugin{0}", "name": "Installed plugin {0}", "version": "2.{1}", "main": "p.wasm", "api": 3,
                "access": "{2}", "commands": [{{"id": "run", "label": "Run"}}]}})",
            i, i % 9, i % 2 ? "write" : "read");
        if (!engine.execute("plugin.import", bench::plugin_import_args(manifest, kModule)))
            return state.SkipWithError("plugin.import failed");
    }
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < 1000; ++i) entries.push_back(listed(i));
    // The answer has to be queued before the command asks for it: the listing is looked up right
    // after the command returns, with no step in between to let an answer arrive.
    link->answers.push_back(response::PluginDirectory{manage::plugins::Listed{entries}});
    if (!engine.execute("plugin.directory.list", Json{{"server", "ws://127.0.0.1:47900/"}}) || !plugin_dir_listing(engine))
        return state.SkipWithError("plugin.directory.list failed");
    // The engine moves into the UI state here, so the imports and the listing have to be finished
    // by now. Both tabs get the same setup, and the argument just picks the one drawn.
    shell::UiState ui = shell::new_ui_state(std::move(engine), nullptr);
    ui.main_window.plugins_window.plugins_open = true;
    ui.main_window.plugins_window.plugins_browse = state.range(0) == 1;
    bench::PanelFrames frames;
    frames.run(state, [&] { shell::show_plugin_windows(shell::main_window_frame(ui), frames.ctx); });
    state.SetLabel(state.range(0) == 1 ? "Browse: 1,000 listed" : "Installed: 200 plugins");
}
// With no iteration count set, the library may call the function several times to find one,
// repeating the 200 imports each time.
BENCHMARK(BM_PluginsWindowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
