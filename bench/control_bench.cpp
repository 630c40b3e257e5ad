// The control channel's interface methods over the headless toolkit: ui.input with 200 events
// (the request, then the frames that take its input one press or release at a time) and ui.set with
// every member of its table. Goal: answered within the frames they need, plus at most 1 ms of work
// per frame.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "fixtures/imgui_fixture.hpp"
#include "control_methods.hpp"
#include "zelto/app/control_input.hpp"
#include "zelto/app/gui_app.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/host/sdl_input.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

struct Bench {
    test::HeadlessToolkit toolkit;
    UiContext ctx;
    MainWindowClose close;
    std::uint64_t target = 0;
    SyntheticInput input;
    std::unique_ptr<shell::UiState> ui = new_app_ui_state(engine_new_with_document(new_empty_document("Bench")), nullptr);
    ControlScope scope() { return ControlScope{*ui, ctx, close, 0, &target, &input}; }
};

// 200 events: clicks, keys, text and wheel turns, as a script sends them.
Json two_hundred_events() {
    Json events = Json::array();
    for (int i = 0; events.size() < 200; ++i) {
        const double x = 100 + i % 300, y = 80 + i % 200;
        switch (i % 5) {
        case 0: events.push_back(Json{{"move", {x, y}}}); break;
        case 1: events.push_back(Json{{"down", {x, y}}, {"shift", true}}); break;
        case 2: events.push_back(Json{{"up", {x, y}}}); break;
        case 3: events.push_back(Json{{"key", "J"}}); break;
        default: events.push_back(Json{{"text", "a"}}); break;
        }
    }
    return events;
}

void BM_UiInputTwoHundredEvents(benchmark::State& state) {
    Bench b;
    b.ctx.set_imgui(b.toolkit.context());
    const Json params{{"events", two_hundred_events()}};
    std::uint64_t frames = 0;
    for (auto _ : state) {
        UiSdlInputQueue queue;
        std::optional<std::pair<float, float>> last;
        auto r = handle_control_request(b.scope(), "ui.input", params);
        if (!r) state.SkipWithError("ui.input failed");
        control_input_to_sdl(queue, 1, std::exchange(b.input.events, {}), last);
        frames = 0;
        while (queue.pending(1)) {
            ui_frame_begin(b.ctx, 1, 0, false);
            benchmark::DoNotOptimize(queue.take(b.ctx, 1));
            ++frames;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["per_frame_us"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiInputTwoHundredEvents)->Unit(benchmark::kMicrosecond);

// Every member, each with a value that applies without an error (the panels not built yet are closed).
void BM_UiSetEveryMember(benchmark::State& state) {
    Bench b;
    b.ctx.set_imgui(b.toolkit.context());
    const Json params = {
        {"rightTab", "inspect"}, {"leftTab", "assets"}, {"theme", "light"}, {"home", false},
        {"homeSection", "recents"}, {"homeRecentsView", "grid"}, {"homeRecentsSort", "name"},
        {"homeRecentsOrder", "asc"}, {"palette", false}, {"mainMenu", false}, {"pluginsWindow", false},
        {"pluginConfirm", nullptr}, {"pluginForm", nullptr}, {"focusRegion", "canvas"},
        {"contextMenu", nullptr}, {"contextSelectLayer", false}, {"iconGallery", false}, {"commentOpen", nullptr},
        {"commentDraft", nullptr}, {"showResolvedComments", true}, {"commentFilter", "open"},
        {"commentSort", "date"}, {"commentSearch", "x"}, {"commentReply", ""}, {"commentEdit", nullptr},
        {"presentComments", false}, {"colorPicker", nullptr}, {"variables", false}, {"layerFilter", "frame"},
        {"collapseLayers", true}, {"protoEditor", nullptr}, {"preview", nullptr}, {"stylePicker", nullptr},
        {"colorProfileDialog", nullptr}, {"exportPreview", false}, {"devCompare", 1}, {"devCompareMode", "overlay"},
        {"devCompareSplit", 0.25}, {"branchReview", nullptr}, {"resetFrameStats", true}};
    for (auto _ : state) {
        auto r = handle_control_request(b.scope(), "ui.set", params);
        if (!r) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_UiSetEveryMember)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
