#pragma once
// The steps the plugin benchmarks share: the arguments of `plugin.import`, the label when the module
// could not be assembled, and rounds of a plugin's work interleaved with the same work done by direct
// commands, with the counters of both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "timing.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::bench {

// True, with the run drained and labelled, when the assembler was missing.
inline bool plugin_module_missing(benchmark::State& state, const std::vector<std::uint8_t>& module) {
    if (!module.empty()) return false;
    state.SetLabel("wat2wasm is not installed: nothing measured");
    for (auto _ : state) {
    }
    return true;
}

inline Json plugin_import_args(std::string_view manifest, const std::vector<std::uint8_t>& module) {
    Json import = Json::object();
    import["manifest"] = json_parse(manifest);
    import["wasm"] = base64_encode(module);
    return import;
}

// `<name>_ms`, `direct_ms` and their ratio `vs_direct`, from the medians of the rounds.
inline void plugin_versus_counters(benchmark::State& state, const std::string& name, const std::vector<double>& ours,
                                   const std::vector<double>& direct) {
    state.counters[name + "_ms"] = median(ours) * 1e3;
    state.counters["direct_ms"] = median(direct) * 1e3;
    state.counters["vs_direct"] = median(ours) / std::max(median(direct), 1e-9);
}

// Each round runs `ours` (which times itself, so its setup stays out) and then `direct` on an engine
// of its own holding an empty document, timed here.
template <class Ours, class Direct>
void plugin_versus_rounds(benchmark::State& state, const std::string& name, Ours&& ours, Direct&& direct) {
    std::vector<double> ours_s, direct_s;
    for (auto _ : state) {
        ours_s.push_back(ours());
        auto engine = engine_make_with_document(new_empty_document("Bench"));
        direct_s.push_back(seconds([&] { direct(*engine); }));
    }
    plugin_versus_counters(state, name, ours_s, direct_s);
}

}  // namespace zelto::bench
