// The shared widgets headless: a frame of 2,000 widgets (goal: at most 2 ms), the value-field parser
// (goal: at least 5 M typical inputs a second) and a field holding 1 MB of text, shown, focused and typed
// into (goal: at most 4 ms a frame).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "ui_headless.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/host/input.hpp"

namespace zelto {
namespace {

using Headless = bench::HeadlessUi;

void BM_Frame2000Widgets(benchmark::State& state) {
    Headless h;
    const Paint red = doc_solid_paint({1, 0, 0, 0.5f});
    const std::string rtl = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";  // a Hebrew label
    auto body = [&] {
        // 20 columns of 100 rows: fields, buttons, swatches and labels, 500 of each (200 labels right-to-left).
        for (int col = 0; col < 20; ++col) {
            ImGui::SetCursorScreenPos(ImVec2(8.0f + 95.0f * static_cast<float>(col), 8));
            ImGui::BeginGroup();
            for (int row = 0; row < 25; ++row) {
                const int i = col * 25 + row;
                (void)ui_numeric_field(h.ctx, ui_id("bench_field", static_cast<std::uint64_t>(i)), FieldLabelText{"X"}, 10.0 + i, "",
                                       90, 1, FieldBindable{}, "Mixed");
                (void)ui_text_button(h.ctx, "Apply", (i & 1) != 0, true);
                (void)ui_color_well(h.ctx, red, 24);
                (void)ui_label_small(h.ctx, i % 5 < 2 ? std::string_view(rtl) : std::string_view("Layer name"), ui_rgb(0x1E1E1E));
            }
            ImGui::EndGroup();
        }
    };
    h.frame(body);
    for (auto _ : state) h.frame(body);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Frame2000Widgets)->Unit(benchmark::kMillisecond);

void BM_NumFieldParse(benchmark::State& state) {
    const std::string_view inputs[] = {"12", "12.5", "+10", "*2", "50%", "(2+3)*4", "100px", "-5", "1,5", "10/3",
                                       "  240  ", "45°", "/4", "-10%", "1024"};
    std::size_t n = 0;
    for (auto _ : state)
        for (std::string_view s : inputs) {
            auto r = ui_num_field_parse(s, false);
            benchmark::DoNotOptimize(r);
            ++n;
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(n));
}
BENCHMARK(BM_NumFieldParse);

void BM_MegabyteFieldShown(benchmark::State& state) {
    Headless h;
    const std::string big(1 << 20, 'w');
    auto body = [&] {
        (void)ui_text_field(h.ctx, ui_id("big_field"), big, {20, 20, 260, 44});
        (void)ui_inline_edit(h.ctx, ui_id("big_inline"), big, {20, 60, 260, 84}, {}, {});
    };
    h.frame(body);
    for (auto _ : state) h.frame(body);
}
BENCHMARK(BM_MegabyteFieldShown)->Unit(benchmark::kMillisecond);

// A focused text box holding a megabyte, after its first frame.
struct BigBox {
    Headless h;
    std::string big = std::string(1 << 20, 'w');
    UiId id = ui_id("big_box");
    void frame() { h.frame([&] { (void)ui_text_box(h.ctx, id, big, 240, {}); }); }
    BigBox() {
        ui_focus_request(h.ctx, id);
        frame();
    }
};

void BM_MegabyteFieldEditing(benchmark::State& state) {
    BigBox b;
    for (auto _ : state) b.frame();
}
BENCHMARK(BM_MegabyteFieldEditing)->Unit(benchmark::kMillisecond);

// One character typed a frame at the end of the megabyte.
void BM_MegabyteFieldTyping(benchmark::State& state) {
    BigBox b;
    // Focusing selects everything: Right puts the caret at the end.
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_RightArrow] = ImGuiKey_RightArrow;
    io.KeysDown[ImGuiKey_RightArrow] = true;
    b.frame();
    io.KeysDown[ImGuiKey_RightArrow] = false;
    b.frame();
    for (auto _ : state) {
        io.AddInputCharacter('x');
        b.frame();
    }
    state.counters["length"] = static_cast<double>(b.big.size());
}
BENCHMARK(BM_MegabyteFieldTyping)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
