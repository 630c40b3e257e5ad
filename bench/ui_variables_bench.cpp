// The variables interface in headless toolkit frames: the "Local variables" window over a collection
// of 5,000 variables in 100 groups with 4 modes, among 20 collections (goal: at most 3 ms a frame);
// the picker of an alias over 10,000 colour variables (goal: 2 ms a frame); the numeric field of a
// property that 1,000 selected layers bind to one variable (goal: 0.2 ms a field).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "data_scale.hpp"
#include "frames_document.hpp"
#include "panel_bench.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/variables/window.hpp"

namespace zelto {
namespace {

// Red counts i modulo 256 and green counts the 256s, so the first 65,536 indexes give distinct
// colours: i = 300 has red 44/255 and green 1/255.
Color colour(std::size_t i) {
    return {static_cast<float>(i % 256) / 255, static_cast<float>((i / 256) % 256) / 255, 0.5f, 1};
}

// `collections` collections of `modes` modes; the first holds `variables` variables named
// "Group g/Name i" in `groups` groups, their types turning through colour, number, text and boolean
// (or colours only); the others hold 10 each.
Document variables_document(std::size_t collections, std::size_t modes, std::size_t variables, std::size_t groups,
                            bool colours_only) {
    Document doc = new_empty_document("Variables");
    Variables& vars = doc.variables.mut();
    // Ids are built from position, collection "c0" with modes "c0m0", "c0m1" and so on, while mode
    // names count from 1. Callers can therefore write an id by hand.
    for (std::size_t c = 0; c < collections; ++c) {
        Collection col{"c" + std::to_string(c), "Collection " + std::to_string(c), {}, {}};
        for (std::size_t m = 0; m < modes; ++m)
            col.modes.push_back({"c" + std::to_string(c) + "m" + std::to_string(m), "Mode " + std::to_string(m + 1)});
        vars.collections.push_back(std::move(col));
    }
    // `c` refers into vars.collections, so this may append only to vars.variables; growing the
    // collections here could leave the reference dangling. All collections are in place before the
    // first call. The id joins the collection's id and the index: the second variable of the first
    // collection is "c0v1".
    auto add = [&](const Collection& c, std::size_t i, std::string name) {
        Variable v;
        v.id = c.id + "v" + std::to_string(i);
        v.name = std::move(name);
        v.collection = c.id;
        const std::size_t kind = colours_only ? 0 : i % 4;
        v.resolvedType = kind == 0 ? VariableType::color
                         : kind == 1 ? VariableType::number
                         : kind == 2 ? VariableType::string
                                     : VariableType::boolean;
        // Each mode gets a value of the variable's own type, and the same one in every mode.
        for (const Mode& m : c.modes) {
            switch (kind) {
                case 0: v.values[m.id] = colour(i); break;
                case 1: v.values[m.id] = static_cast<double>(i); break;
                case 2: v.values[m.id] = "Text " + std::to_string(i); break;
                // Only indexes with i % 4 == 3 get here, so i % 8 is 3 or 7 and the booleans
                // alternate: variable 3 is true, variable 7 is false.
                default: v.values[m.id] = i % 8 == 3; break;
            }
        }
        vars.variables.push_back(std::move(v));
    };
    // Neighbouring variables fall in different groups: with 100 groups, variable 205 is "Group
    // 5/Name 205" and the next one is in Group 6. `groups` must not be zero when there are
    // variables, and there must be at least one collection.
    for (std::size_t i = 0; i < variables; ++i)
        add(vars.collections[0], i, "Group " + std::to_string(i % groups) + "/Name " + std::to_string(i));
    for (std::size_t c = 1; c < collections; ++c)
        for (std::size_t i = 0; i < 10; ++i) add(vars.collections[c], i, "Name " + std::to_string(i));
    return doc;
}

void BM_VariablesWindow(benchmark::State& state) {
    const std::size_t n = 5000 / bench::kDataDivisor;
    shell::UiState ui =
        shell::new_ui_state(variables_document(20, 4, n, 100, false), nullptr);
    shell::variables_window_open(shell::main_window_frame(ui));
    bench::PanelFrames frames;
    frames.run(state, [&] { shell::show_variables_window(shell::main_window_frame(ui), frames.ctx); });
    // A closed window would leave the loop timing frames with nothing to draw, so that ends as an
    // error and not as a fast result.
    if (!ui.main_window.pickers.variables) state.SkipWithError("the window closed");
    // Counts the first collection only; the other 19 add 190 variables.
    state.counters["variables"] = static_cast<double>(n);
}
BENCHMARK(BM_VariablesWindow)->Unit(benchmark::kMillisecond);

void BM_AliasPicker(benchmark::State& state) {
    const std::size_t n = 10000 / bench::kDataDivisor;
    Document doc = variables_document(1, 1, n, 100, true);
    // The ids are copied out as strings because the document is moved into the interface state
    // below.
    const std::string holder = doc.variables->variables.front().id;
    const std::string mode = doc.variables->collections.front().modes.front().id;
    shell::UiState ui = shell::new_ui_state(std::move(doc), nullptr);
    bench::PanelFrames frames;
    frames.run(state, [&] {
        // Asks again whenever no request is pending, so a picker that closes itself is reopened
        // before the same frame draws it.
        if (!shell::var_picker_request(frames.ctx))
            shell::var_picker_open_alias(frames.ctx, holder, mode, VariableType::color, {100, 100});
        shell::variable_picker(shell::main_window_frame(ui), frames.ctx, nullptr);
    });
    state.counters["variables"] = static_cast<double>(n);
}
BENCHMARK(BM_AliasPicker)->Unit(benchmark::kMillisecond);

void BM_BoundNumberField(benchmark::State& state) {
    const std::size_t n = 1000;
    // The binding names its variable by id before that variable exists; the store put in below
    // supplies it.
    auto made = bench::bench_frames_document("Bound", 100, n / 100, 400, nullptr, [](std::size_t, Node& ch) {
        ch.set_bound({{"opacity", "c0v1"}});
    });
    // Four variables give one of each type, and index 1 is the number, so "c0v1" fits a numeric
    // field. Another order of types in variables_document would break this match.
    made.doc.variables.mut() = *variables_document(1, 1, 4, 1, false).variables;
    const std::vector<NodeId> ids = made.children;
    shell::UiState ui = shell::new_ui_state(std::move(made.doc), nullptr);
    bench::PanelFrames frames;
    frames.run(state, [&] {
        (void)shell::var_number_field(shell::main_window_frame(ui), frames.ctx, ui_id("bench_opacity"), ids, "opacity", 50, 96, "Mixed",
                                      FieldLabelText{"O"}, "%");
    });
    state.counters["layers"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_BoundNumberField)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
