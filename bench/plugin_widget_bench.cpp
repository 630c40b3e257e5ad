// A widget of 256 layers redrawn by `widget.click` (the plugin answers with the same tree each time),
// against building the same 256 layers with `node.create` commands, interleaved round by round (goal:
// at most three times as long). The plugin is assembled from text by `wat2wasm`; without it the
// benchmark says so and measures nothing.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin_versus.hpp"
#include "plugin_wat.hpp"
#include "timing.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

using zelto::bench::plugin_import_args;
using zelto::bench::plugin_module_missing;
using zelto::bench::plugin_versus_rounds;
using zelto::bench::wat_escaped;
using zelto::bench::wat_module;
using zelto::bench::seconds;

constexpr int kChildren = 255;  // and the widget's own frame: 256 layers

// A 10 by 10 square in a grid of 16 columns, 12 units apart: child 17 sits at x 12, y 12, and the
// last one, 254, at x 168, y 180, inside the 200 by 200 frame. Child 0 alone carries the target
// that the click names.
std::string child(int i) {
    return fmt::format(R"({{"type":"rectangle",{}"x":{},"y":{},"width":10,"height":10,"fill":"#FF0000"}})",
                       i == 0 ? R"("target":"go",)" : "", (i % 16) * 12, (i / 16) * 12);
}

std::string render_text() {
    std::string out = R"({"root":{"type":"frame","width":200,"height":200,"fill":"#FFFFFF","children":[)";
    for (int i = 0; i < kChildren; ++i) out += (i ? "," : "") + child(i);
    return out + "]}}";
}

// The module's bytes, or none when the assembler is missing.
std::vector<std::uint8_t> widget_module() {
    const std::string render = render_text();
    // The length handed to `widget_render` is that of the raw text: an escape such as \7b takes
    // three characters here but one byte in the module's memory. The text stays under 20 KB, well
    // within the two pages.
    const std::string wat = fmt::format(R"((module
  (import "zelto" "widget_render" (func $render (param i32 i32) (result i32)))
  (memory (export "memory") 2)
  (data (i32.const 0) "{}")
  (func (export "zelto_run") (param i32) (result i32)
    (call $render (i32.const 0) (i32.const {}))))
)",
                                        wat_escaped(render), render.size());
    return wat_module("plugin_widget", wat);
}

void BM_WidgetRedraw256(benchmark::State& state) {
    const auto module = widget_module();
    if (plugin_module_missing(state, module)) return;
    const Json import = plugin_import_args(R"({"id": "grid", "name": "Grid", "version": "1", "main": "g.wasm", "api": 3, "widget": true,
        "commands": [{"id": "draw", "label": "Draw"}]})", module);
    // One engine serves all the rounds, so each click redraws the same inserted widget, while the
    // direct side gets an empty document every round.
    auto a = engine_make_with_document(new_empty_document("Bench"));
    if (!engine_execute(*a, "plugin.import", import)) return state.SkipWithError("plugin.import failed");
    auto inserted = engine_execute(*a, "widget.insert", json_parse(R"({"plugin": "grid", "x": 0, "y": 0})"));
    if (!inserted) return state.SkipWithError(cmd_error_fmt(inserted.error()).c_str());
    Json click = Json::object();
    click["id"] = inserted->at("id");
    click["target"] = "go";
    const Json frame = json_parse(R"({"type": "frame", "x": 0, "y": 0, "width": 200, "height": 200, "props": {"fills": ["#FFFFFF"]}})");
    std::vector<Json> children;
    // The same squares reshaped for `node.create`, ahead of the rounds so that parsing stays out
    // of the direct time. The colour must be read before `fill` is erased: "#FF0000" ends up as
    // props.fills ["#FF0000"].
    for (int i = 0; i < kChildren; ++i) {
        Json c = json_parse(child(i));
        c.erase("target");
        c["props"] = Json{{"fills", Json::array({c["fill"]})}};
        c.erase("fill");
        children.push_back(std::move(c));
    }
    plugin_versus_rounds(
        state, "widget",
        [&] {
            return seconds([&] {
                auto r = engine_execute(*a, "widget.click", click);
                if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
            });
        },
        [&](Engine& b) {
            auto made = engine_execute(b, "node.create", frame);
            if (!made) return state.SkipWithError("node.create failed");
            // The parent is written anew every round, because the frame's id comes from that
            // round's own engine. With the frame this makes 256 commands.
            for (Json& c : children) {
                c["parent"] = made->at("id");
                if (!engine_execute(b, "node.create", c)) return state.SkipWithError("node.create failed");
            }
        });
}
// The time the library prints for an iteration spans both sides; the comparison is in the counters
// `widget_ms`, `direct_ms` and `vs_direct`.
BENCHMARK(BM_WidgetRedraw256)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
