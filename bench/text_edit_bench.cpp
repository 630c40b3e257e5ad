// Typing into and styling long texts through the executor, post-edit pass included.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "text_setup.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/props/text_props.hpp"

namespace zelto {
namespace {

void check_text_edit(const CmdResult& r) {
    if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
}

// An auto-height text of `paragraphs` paragraphs of `per` characters each, on its own page.
EnginePtr text_engine(const TextData& text, NodeId& id) {
    Document doc = new_empty_document("Bench");
    id = *doc_create_node(doc, doc.pages.front(), text, "T", 0, 0, 600, 100);
    doc.changed.clear();
    return engine_make_with_document(std::move(doc));
}

std::string paragraphs_text(int paragraphs, int per) {
    std::string line;
    while (static_cast<int>(line.size()) < per - 1) line += "lorem ipsum ";
    line.resize(static_cast<std::size_t>(per - 1));
    std::string out;
    for (int p = 0; p < paragraphs; ++p) out += line + "\n";
    return out;
}

// One character typed into the middle of a 100,000-character text of 1,000 paragraphs, then the
// caret moved left: each is one command.
void BM_TypeIntoLongText(benchmark::State& state) {
    NodeId id = 0;
    EnginePtr e = text_engine(bench::bench_text(paragraphs_text(1000, 100)), id);
    check_text_edit(engine_execute(*e, "text.edit.begin", Json{{"id", id}, {"caret", 50'050}}));
    const Json insert{{"text", "x"}}, left{{"key", "Left"}};
    for (auto _ : state) {
        check_text_edit(engine_execute(*e, "text.edit.insert", insert));
        check_text_edit(engine_execute(*e, "text.edit.key", left));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypeIntoLongText)->Unit(benchmark::kMillisecond);

// The caret key alone.
void BM_CaretKeyInLongText(benchmark::State& state) {
    NodeId id = 0;
    EnginePtr e = text_engine(bench::bench_text(paragraphs_text(1000, 100)), id);
    check_text_edit(engine_execute(*e, "text.edit.begin", Json{{"id", id}, {"caret", 50'050}}));
    const Json left{{"key", "Left"}}, right{{"key", "Right"}};
    for (auto _ : state) {
        check_text_edit(engine_execute(*e, "text.edit.key", left));
        check_text_edit(engine_execute(*e, "text.edit.key", right));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_CaretKeyInLongText)->Unit(benchmark::kMillisecond);

// A 200,000-character text with a run on every other 10-character stretch: 10,000 runs.
TextData many_runs() {
    TextData t = bench::bench_text(std::string(200'000, 'a'), AutoResize::none);
    for (std::uint64_t i = 0; i < 10'000; ++i) {
        TextStyle s = t.style;
        s.font_size = 10 + static_cast<double>(i % 7);
        t.runs.push_back({i * 20, i * 20 + 10, s});
    }
    return t;
}

// text.style {"fontSize": 20} over a range crossing every run.
void BM_StyleRangeAcrossRuns(benchmark::State& state) {
    NodeId id = 0;
    EnginePtr e = text_engine(many_runs(), id);
    const DocPtr base = engine_current_tab(*e)->document;
    const Json args{{"ids", Json::array({id})}, {"start", 5}, {"end", 199'995}, {"fontSize", 20}};
    for (auto _ : state) {
        state.PauseTiming();
        engine_current_tab(*e)->document = base;
        engine_current_tab(*e)->undo.clear();
        state.ResumeTiming();
        check_text_edit(engine_execute(*e, "text.style", args));
    }
}
BENCHMARK(BM_StyleRangeAcrossRuns)->Unit(benchmark::kMillisecond);

// The setter alone, by runs and by one style per character, on the same text.
void BM_RangeSetterByRuns(benchmark::State& state) {
    const TextData t = many_runs();
    for (auto _ : state) {
        state.PauseTiming();
        TextData copy = t;
        state.ResumeTiming();
        text_range_set_style(copy, 5, 199'995, [](TextStyle& s) { s.font_size = 20; });
        benchmark::DoNotOptimize(copy.runs.data());
    }
}
BENCHMARK(BM_RangeSetterByRuns)->Unit(benchmark::kMillisecond);

void BM_RangeSetterPerCharacter(benchmark::State& state) {
    const TextData t = many_runs();
    for (auto _ : state) {
        state.PauseTiming();
        TextData copy = t;
        state.ResumeTiming();
        text_range_set_style_per_char(copy, 5, 199'995, [](TextStyle& s) { s.font_size = 20; });
        benchmark::DoNotOptimize(copy.runs.data());
    }
}
BENCHMARK(BM_RangeSetterPerCharacter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
