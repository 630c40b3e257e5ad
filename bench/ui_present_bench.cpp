// The prototype player and its view per frame, headless with a recording texture sink:
// - the view of an unchanged 2,000-layer frame against an empty frame's (goal <= 1.2x, same run);
// - input over 5,000 hotspots with a hover path 20 deep (goal <= 0.5 ms);
// - refresh and display document after one variable change on a 50,000-layer document (goal <= 3 ms);
// - a smart-animate in-between of two 1,000-layer screens (goal <= 10 ms);
// - the texture request of a 20,000 x 20,000 frame (renders at 0.2048, at most 2^24 pixels).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ui_headless.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/proto/player.hpp"
#include "zelto/ui/player/frame_images.hpp"
#include "zelto/ui/player/input.hpp"
#include "zelto/ui/player/layout.hpp"
#include "zelto/ui/player/transitions.hpp"
#include "zelto/ui/present/view.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto::shell {
namespace {

// Times the prototype player on documents built in memory, with all setup done before the timed
// loop. A small builder makes screens of uniform rectangles. Four of the five measurements then
// start a player on one frame and hand it a const copy of the document through
// present_sync_document, which comes before any view, input, refresh or texture call. The
// smart-animate one skips the player and compares two frames of one document directly. Texture
// uploads go to a sink that hands back blank images, so no graphics device is involved.
struct Doc {
    Document doc = new_empty_document("Bench");
    NodeId page = doc.pages.front();
    NodeId add(NodeId parent, double x, double y, double w, double h, NodeKind kind = RectangleKind{}, std::string name = "L") {
        auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), 0, 0, w, h);
        (*doc_node_mut(doc, *id))->transform = Affine::translate(x, y);
        return *id;
    }
    // Layers fill rows of 50 at a pitch of 28 by 20, so L51 sits at (28, 20). The 1024 height
    // holds about 51 rows; with 5,000 layers, those from L2600 on start below the frame's bottom
    // edge but remain its children.
    NodeId frame_of(double x, int layers, bool click = false) {
        const NodeId f = add(page, x, 0, 1440, 1024, FrameKind{}, "Screen");
        for (int i = 0; i < layers; ++i) {
            const NodeId l = add(f, (i % 50) * 28.0, (i / 50) * 20.0, 24, 16, RectangleKind{}, "L" + std::to_string(i));
            if (click) {
                Interaction in;
                in.trigger = TriggerOnClick{};
                in.actions = {ActionBack{}};
                (*doc_node_mut(doc, l))->interactions_mut().push_back(in);
            }
        }
        return f;
    }
};

// The returned closure keeps a pointer to this object, so the counter must outlive every call made
// through the sink and must not be moved meanwhile.
struct Counting {
    int uploads = 0;
    PresentImageUpload upload() {
        return [this](const std::string&, const UiColorImage&) {
            ++uploads;
            return std::make_shared<PresentImage>();
        };
    }
};

// Both view benchmarks share this body and differ only in layer count, which keeps their ratio
// meaningful. No frame is drawn before timing, so first-frame work falls inside the loop.
void view_frames(benchmark::State& state, int layers) {
    bench::HeadlessUi ui;
    Doc d;
    const NodeId f = d.frame_of(0, layers);
    PresentState s = present_new(f, engine_build_services());
    present_sync_document(s, std::make_shared<const Document>(d.doc), 0);
    Counting c;
    present_image_sink(ui.ctx) = PresentImageSink{c.upload(), 4096};
    const PresentViewOptions o{};
    for (auto _ : state)
        ui.frame([&] { benchmark::DoNotOptimize(present_view(s, ui.ctx, {0, 0, 1920, 1080}, ui.time, o)); });
    // A total for the whole run, not a per-frame rate.
    state.counters["uploads"] = c.uploads;
}
void BM_ViewOfAnEmptyFrame(benchmark::State& state) { view_frames(state, 0); }
void BM_ViewOfAnUnchanged2000LayerFrame(benchmark::State& state) { view_frames(state, 2000); }
BENCHMARK(BM_ViewOfAnEmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewOfAnUnchanged2000LayerFrame)->Unit(benchmark::kMicrosecond);

void BM_InputOver5000HotspotsHoverDepth20(benchmark::State& state) {
    Doc d;
    const NodeId f = d.frame_of(0, 5000, true);
    NodeId parent = f;
    for (int i = 0; i < 20; ++i) {
        // Each frame sits one unit inside its parent and is 10 smaller. The innermost, at i = 19,
        // starts at (20, 20) and is 210 wide, so it spans 20 to 230.
        parent = d.add(parent, 1, 1, 400 - i * 10.0, 400 - i * 10.0, FrameKind{}, "Deep");
        Interaction in;
        in.trigger = TriggerOnHover{};
        in.actions = {ActionBack{}};
        (*doc_node_mut(d.doc, parent))->interactions_mut().push_back(in);
    }
    PresentState s = present_new(f, engine_build_services());
    present_sync_document(s, std::make_shared<const Document>(d.doc), 0);
    PresentInputLayout layout;
    layout.active_rect = layout.device_screen = {0, 0, 1440, 1024};
    InputFrame in;
    // This point lies inside all 20 nested frames, and it stays put while only the clock advances.
    in.pointer = std::pair{30.0f, 30.0f};
    double now = 0;
    for (auto _ : state) {
        now += 1.0 / 60;
        benchmark::DoNotOptimize(present_input_frame(s, in, layout, now, 1.0 / 60));
    }
}
BENCHMARK(BM_InputOver5000HotspotsHoverDepth20)->Unit(benchmark::kMicrosecond);

// The write stores the name the frame already has, so the content is equal in every round and the
// document does not grow with the iteration count.
void BM_RefreshAfterOneVariableChangeOn50000Layers(benchmark::State& state) {
    Doc d;
    const NodeId f = d.frame_of(0, 50000);
    PresentState s = present_new(f, engine_build_services());
    present_sync_document(s, std::make_shared<const Document>(d.doc), 0);
    for (auto _ : state) {
        // One change of the working copy, as a set-variable action makes it, then what the view needs.
        (*doc_node_mut(*s.working_document, f))->name = "Screen";
        // Refresh has to follow the write and precede the display request, so that the request
        // sees the changed working copy.
        present_refresh(s);
        benchmark::DoNotOptimize(present_display_document(s));
    }
}
BENCHMARK(BM_RefreshAfterOneVariableChangeOn50000Layers)->Unit(benchmark::kMillisecond);

void BM_SmartAnimateInBetweenOf1000Layers(benchmark::State& state) {
    Doc d;
    const NodeId a = d.frame_of(0, 1000), b = d.frame_of(2000, 1000);
    // Both screens use the names L0 to L999. No grid position equals (100, 100), since 100 is not
    // a multiple of 28, so every layer differs in position from its namesake: L999 goes from
    // (1372, 380) to (100, 100).
    for (NodeId id : doc_node(d.doc, b)->children) (*doc_node_mut(d.doc, id))->transform = Affine::translate(100, 100);
    for (auto _ : state) benchmark::DoNotOptimize(present_smart_animate(d.doc, a, d.doc, b, 0.5));
}
BENCHMARK(BM_SmartAnimateInBetweenOf1000Layers)->Unit(benchmark::kMillisecond);

void BM_TextureOfA20000SquareFrame(benchmark::State& state) {
    Doc d;
    const NodeId f = d.add(d.page, 0, 0, 20000, 20000, FrameKind{}, "Huge");
    PresentState s = present_new(f, engine_build_services());
    present_sync_document(s, std::make_shared<const Document>(d.doc), 0);
    // Copied once ahead of the loop, so building the display document is not part of the measured
    // time.
    const Document display = *present_display_document(s);
    Counting c;
    std::uint64_t pixels = 0;
    for (auto _ : state) {
        ++s.generation;  // no cached image: every request renders
        auto t = present_frame_texture(s, display, {f, 2, 0, 16384}, c.upload());
        pixels = t ? std::uint64_t{t->image->width} * t->image->height : 0;
    }
    state.counters["pixels"] = static_cast<double>(pixels);
    // Computed apart from the request, so its arguments must be kept equal to those above. A scale
    // of 0.2048 turns 20,000 into 4096 a side, and 4096 × 4096 is exactly 2^24 pixels.
    state.counters["scale"] = present_raster_scale(2, 20000, 20000, 16384);
}
BENCHMARK(BM_TextureOfA20000SquareFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto::shell

BENCHMARK_MAIN();
