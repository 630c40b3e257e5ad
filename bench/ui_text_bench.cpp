// Right-to-left labels in a headless toolkit frame: 200 Hebrew and Arabic layer names shortened to a
// row's width and drawn, every frame after the first taking them from the label cache (the path a
// scrolled layer list takes), beside the same frame with every label elided anew.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/bidi.hpp"

namespace zelto {
namespace {

std::vector<std::string> rtl_names(int n) {
    static const char* const kWords[] = {"\xD7\xA9\xD7\x9B\xD7\x91\xD7\x94",            // שכבה
                                         "\xD7\x9E\xD7\xA1\xD7\x92\xD7\xA8\xD7\xAA",     // מסגרת
                                         "\xD8\xB7\xD8\xA8\xD9\x82\xD8\xA9",             // طبقة
                                         "\xD8\xA5\xD8\xB7\xD8\xA7\xD8\xB1",             // إطار
                                         "Button \xD7\x9B\xD7\xA4\xD7\xAA\xD7\x95\xD7\xA8"};  // Button כפתור
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::string(kWords[i % 5]) + " " + kWords[(i / 5) % 5] + " " + std::to_string(i));
    return out;
}

void frame(UiContext& ctx, const std::vector<std::string>& names, bool fresh) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1200, 800));
    ImGui::Begin("layers", nullptr, ImGuiWindowFlags_NoDecoration);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const UiMeasure measure = ui_toolkit_measure(13);
    float y = 0;
    for (const std::string& name : names) {
        UiLaidText t = fresh ? ui_text_from_runs(elide_text(name, measure, 90), measure)
                             : ui_text_bidi_elided(ctx, name, {13, true}, 90, measure);
        list->AddText(ImGui::GetFont(), 13, ImVec2(8, y), IM_COL32_WHITE, t.text.data(), t.text.data() + t.text.size());
        y += 4;
    }
    ImGui::End();
    ImGui::Render();
}

void BM_RtlLabelsCached(benchmark::State& state) {
    test::HeadlessToolkit h(1200, 800);
    UiContext ctx(h.context());
    const auto names = rtl_names(200);
    frame(ctx, names, false);  // fills the cache
    for (auto _ : state) frame(ctx, names, false);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RtlLabelsCached)->Unit(benchmark::kMicrosecond);

void BM_RtlLabelsElidedEveryFrame(benchmark::State& state) {
    test::HeadlessToolkit h(1200, 800);
    UiContext ctx(h.context());
    const auto names = rtl_names(200);
    for (auto _ : state) frame(ctx, names, true);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RtlLabelsElidedEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
