// Code of a 1,000-layer frame (nested auto-layout frames holding texts with style runs and
// rectangles with fills, strokes, shadows and bound variables) in each of the six languages, the
// same tree with every layer named "Rectangle", and the React file of a 65-variant set of 50 layers.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

NodeId code_gen_layer(Document& d, NodeKind kind, NodeId parent, const std::string& name, double w, double h) {
    return *doc_create_node(d, parent, std::move(kind), name, 0, 0, w, h);
}

void style_rect(Document& d, NodeId id) {
    Node& n = *doc_node_mut_opt(d, id);
    n.set_fills({doc_solid_paint(Color{0.2f, 0.4f, 0.6f, 1})});
    n.set_strokes({doc_solid_paint(Color{0, 0, 0, 0.5f})});
    n.set_effects({Effect{DropShadow{}, true}});
    n.set_corners(Corners{{4, 4, 4, 4}, 0});
    // The values are the ids of the variables make_tree adds to the document, so the two places
    // must change together.
    n.bound_mut()["fills/0"] = "brand";
    n.bound_mut()["width"] = "space";
}

// 1,000 layers: 50 auto-layout frames of a text and 18 rectangles, nested five deep.
struct Tree {
    Document doc = new_empty_document("Bench");
    NodeId root = 0;
};

Tree make_tree(bool same_names) {
    Tree t;
    Document& d = t.doc;
    Variables& vars = d.variables.mut();
    for (auto [id, name] : {std::pair{"brand", "Brand/Primary"}, std::pair{"space", "Space/Large"}}) {
        Variable v;
        v.id = id;
        v.name = name;
        vars.variables.push_back(std::move(v));
    }
    // Names are the only thing same_names changes; the structure and sizes of the tree stay equal,
    // so the two runs can be compared.
    auto name = [&](const char* base, int k) { return same_names ? std::string("Rectangle") : fmt::format("{} {}", base, k); };
    t.root = code_gen_layer(d, FrameKind{}, d.pages.front(), name("Root", 0), 1200, 4000);
    // The root counts as the first layer.
    int count = 1;
    NodeId parent = t.root;
    // A full round adds 19 layers: a frame, a text and 17 rectangles. After 52 rounds the count is
    // 1 + 52 * 19 = 989, and the 53rd adds its frame, its text and 9 rectangles to stop at exactly
    // 1,000.
    for (int f = 0; f < 53 && count < 1000; ++f) {
        // Every tenth frame starts again at the root and the others go inside the frame before
        // them, so frames 0 to 9 form one chain ten deep, and frames 50 to 52 a short last one.
        const NodeId fr = code_gen_layer(d, FrameKind{}, f % 10 == 0 ? t.root : parent, name("Frame", f), 1000, 60);
        AutoLayout al;
        al.mode = f % 2 ? LayoutMode::vertical : LayoutMode::horizontal;
        doc_node_mut_opt(d, fr)->set_layout(al);
        parent = fr;
        ++count;
        TextData td;
        td.characters = "Label with a run of bold text";
        StyleRun run;
        run.start = 11;
        run.end = 14;
        run.style.font_style = "Bold";
        td.runs.push_back(run);
        code_gen_layer(d, KindBox<TextData>(std::move(td)), fr, name("Text", f), 200, 20);
        ++count;
        // count serves as both the limit and the number in the name, so box names stay distinct
        // across frames unless same_names is set.
        for (int r = 0; r < 17 && count < 1000; ++r, ++count) style_rect(d, code_gen_layer(d, RectangleKind{}, fr, name("Box", count), 40, 40));
    }
    return t;
}

void BM_CodeForLayer(benchmark::State& state) {
    const Tree t = make_tree(state.range(1) != 0);
    // The argument is cast straight to the enum, so the values 0 to 5 registered below must remain
    // valid languages.
    const auto lang = static_cast<CodeLanguage>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string code = dev_code_for_layer(t.doc, t.root, lang);
        bytes = code.size();
        benchmark::DoNotOptimize(code);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(fmt::format("{}{}", dev_code_language_id(lang), state.range(1) ? ", same names" : ""));
}
BENCHMARK(BM_CodeForLayer)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// One main run and 64 variant runs of 50 layers each.
void BM_ReactVariantSet(benchmark::State& state) {
    Document d = new_empty_document("Bench");
    const NodeId set = code_gen_layer(d, ComponentSetKind{}, d.pages.front(), "Button", 4000, 4000);
    NodeId first = 0;
    for (int v = 0; v < 65; ++v) {
        // Five sizes by 13 states give 65 distinct pairs: v = 0 is S0, T0 and v = 64 is S4, T12.
        const NodeId c = code_gen_layer(d, ComponentKind{}, set, fmt::format("Size=S{}, State=T{}", v % 5, v / 5), 300, 60);
        doc_node_mut_opt(d, c)->transform = Affine::translate(v * 10.0, v * 10.0);
        if (v == 0) first = c;
        // With the component itself these make 50 layers. Names repeat within a variant, since k %
        // 10 yields only ten of them for 49 rectangles.
        for (int k = 0; k < 49; ++k) {
            const NodeId r = code_gen_layer(d, RectangleKind{}, c, fmt::format("Part {}", k % 10), 10, 10);
            // The red channel depends on v, so the same part has a different fill in each variant.
            doc_node_mut_opt(d, r)->set_fills({doc_solid_paint(Color{static_cast<float>(v) / 65.0f, 0.5f, 0.5f, 1})});
        }
    }
    // The model is built once, outside the loop, so only the writing of the React code is timed.
    const auto model = dev_codegen_component_model(d, first);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string code = dev_react_component(d, *model);
        bytes = code.size();
        benchmark::DoNotOptimize(code);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReactVariantSet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
