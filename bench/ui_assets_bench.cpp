// The Assets tab, the style picker and the component section, headless. Goals: the Assets tab over
// 5,000 local components and 1,000 styles at most 2 ms a scrolled frame, its listing rebuilt after an
// edit at most 15 ms; the style picker and the local styles list over 2,000 styles in 200 folders at
// most 2 ms a frame; the Design tab's component section of an instance of a 200-variant set with 100
// properties, in a document of 10,000 components, at most 1 ms a frame.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "frames_document.hpp"
#include "panel_bench.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/panels/assets/assets.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

// `n` components of two rectangles, 100 to a folder, and `styles` paint styles.
Document assets_document(std::size_t n, std::size_t styles, std::size_t style_folders) {
    auto made = bench::bench_frames_document(
        "Assets", n, 2, 100,
        [](std::size_t f, Node& fr) {
            fr.kind = KindBox<ComponentKind>(ComponentKind{});
            fr.name = "Folder " + std::to_string(f / 100) + "/Component " + std::to_string(f);
            fr.transform = Affine::translate(static_cast<double>(f % 100) * 150, static_cast<double>(f / 100) * 150);
        },
        [](std::size_t c, Node& ch) { ch.set_fills({doc_solid_paint({1, 0, static_cast<float>(c), 1})}); });
    Document doc = std::move(made.doc);
    std::vector<Style>& list = doc.styles.mut();
    for (std::size_t i = 0; i < styles; ++i) {
        Style s;
        s.id = "S:" + std::to_string(i + 1);
        s.name = "Group " + std::to_string(i % style_folders) + "/Colour " + std::to_string(i);
        s.kind = StylePaint{{doc_solid_paint({0, static_cast<float>(i % 7) / 7, 1, 1})}};
        list.push_back(std::move(s));
    }
    return doc;
}

struct AssetsPanel {
    bench::PanelFrames panel;
    shell::UiState ui;
    explicit AssetsPanel(Document doc) : ui(shell::new_ui_state(std::move(doc), nullptr)) {
        ui.main_window.layers->tab = shell::LeftTab::Assets;
        // As the GL3 renderer does: a draw list may pass 65,536 vertices with 16-bit indices.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        // No GPU: the thumbnails are rendered, their upload is not.
        ui_node_thumbnail_upload(panel.ctx) = [](const std::string&, const UiColorImage&)
            -> std::expected<std::shared_ptr<UiTexture>, std::string> { return std::shared_ptr<UiTexture>(); };
    }
};

void BM_AssetsTabScrolledFrame(benchmark::State& state) {
    AssetsPanel p(assets_document(5000, 1000, 100));
    ImGuiIO& io = ImGui::GetIO();
    p.panel.run(state, [&] {
        // The wheel turned over the listing every frame: new tiles come into view and ask for thumbnails.
        io.MousePos = ImVec2(1480, 500);
        io.MouseWheel = -1;
        shell::assets_browser(shell::main_window_frame(p.ui), p.panel.ctx, UiRect{1360, 0, 1600, 1000});
    });
}
BENCHMARK(BM_AssetsTabScrolledFrame)->Unit(benchmark::kMillisecond);

void BM_AssetsListingRebuild(benchmark::State& state) {
    const Document doc = assets_document(5000, 1000, 100);
    std::uint64_t changes = 1;
    for (auto _ : state) {
        shell::AssetListing l = shell::asset_listing_build(doc, 1, ++changes, "", {});
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_AssetsListingRebuild)->Unit(benchmark::kMillisecond);

void BM_StylePickerFrame(benchmark::State& state) {
    AssetsPanel p(assets_document(1, 2000, 200));
    shell::style_picker_open_from_control(shell::main_window_frame(p.ui), shell::kSlotFill, std::nullopt);
    p.panel.run(state, [&] { shell::show_style_picker_area(shell::main_window_frame(p.ui), p.panel.ctx); });
}
BENCHMARK(BM_StylePickerFrame)->Unit(benchmark::kMillisecond);

void BM_LocalStylesListFrame(benchmark::State& state) {
    AssetsPanel p(assets_document(1, 2000, 200));
    p.panel.run(state, [&] { shell::local_styles_list(shell::main_window_frame(p.ui), p.panel.ctx, *engine_current_tab(p.ui.engine)->document); });
}
BENCHMARK(BM_LocalStylesListFrame)->Unit(benchmark::kMillisecond);

// A set of 200 variants ("Size=s0..s19, State=t0..t9") with 100 boolean properties and one instance
// of it, beside 10,000 other components; the instance selected.
void BM_ComponentSectionFrame(benchmark::State& state) {
    bench::PanelFrames panel;
    shell::UiState ui = shell::new_ui_state(assets_document(10000, 0, 1), nullptr);
    const auto run = [&](std::string_view id, const Json& args) {
        auto r = engine_execute(ui.engine, id, args);
        if (!r) state.SkipWithError(r.error().text.c_str());
        return r ? *r : Json();
    };
    Json variants = Json::array();
    for (int i = 0; i < 200; ++i) {
        const Json f = run("node.create", Json{{"type", "frame"}, {"x", i * 60}, {"y", -1000}, {"width", 50}, {"height", 50}})["id"];
        const Json c = run("component.create", Json{{"ids", {f}}})["id"];
        run("object.rename", Json{{"ids", {c}}, {"name", "Size=s" + std::to_string(i % 20) + ", State=t" + std::to_string(i / 20)}});
        variants.push_back(c);
    }
    const Json set = run("component.combineVariants", Json{{"ids", variants}})["id"];
    for (int p = 0; p < 100; ++p)
        run("component.addProperty", Json{{"id", set}, {"name", "Flag " + std::to_string(p)}, {"type", "boolean"}});
    const Json inst = run("instance.create", Json{{"component", set}, {"x", 0}, {"y", -2000}})["id"];
    engine_set_selection(ui.engine, {inst.get<NodeId>()});
    panel.run(state, [&] { shell::design_tab_body(shell::main_window_frame(ui), panel.ctx); });
}
BENCHMARK(BM_ComponentSectionFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
