// Expression parsing and evaluation (goal: a 200-token expression in 20 µs), colour-profile pixel
// conversion and ICC profile building.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zelto/document/color_profile.hpp"
#include "zelto/document/expr_eval.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/icc.hpp"

namespace {

using namespace zelto;

// A store of 64 number variables in one collection, named "width 0" .. "width 63".
Variables make_store() {
    Variables s;
    // The mode id here must equal the key each variable stores its value under, and the collection
    // id the one each variable names.
    s.collections.push_back(Collection{"VariableCollectionId:1", "Sizes", {Mode{"VariableCollectionId:1/mode1", "Base"}}, std::nullopt});
    for (int i = 0; i < 64; ++i) {
        Variable v;
        // Ids and values count from 1 but names from 0: "width 5" has id "VariableID:6" and the
        // value 6.
        v.id = "VariableID:" + std::to_string(i + 1);
        v.name = "width " + std::to_string(i);
        v.collection = "VariableCollectionId:1";
        v.resolvedType = VariableType::number;
        v.values.emplace("VariableCollectionId:1/mode1", double(i + 1));
        s.variables.push_back(std::move(v));
    }
    return s;
}

// 20 groups of 10 tokens: "(", name, "+", number, ")", "*", name, "-", number, and a joining operator.
std::string make_expression() {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        if (i > 0) text += i % 2 ? " + " : " - ";
        // The first group reads "(width 0 + 0.5) * width 63 - 2", which is (1 + 0.5) * 64 - 2 =
        // 94. The names used run from 0 to 19 and from 63 down to 44, so all of them exist in the
        // store.
        text += "(width " + std::to_string(i) + " + " + std::to_string(i) + ".5) * width " + std::to_string(63 - i) +
                " - 2";
    }
    // The closing comparison turns the sum into a yes-or-no result and brings the count to 201
    // tokens, with each variable name taken as one.
    return text + " > 0";
}

void BM_ExprParse200(benchmark::State& state) {
    const Variables store = make_store();
    const std::string text = make_expression();
    for (auto _ : state) benchmark::DoNotOptimize(expr_parse(text, store));
}
BENCHMARK(BM_ExprParse200);

void BM_ExprEval200(benchmark::State& state) {
    const Variables store = make_store();
    // Parsing happens once, before the loop, so the timing covers evaluation alone.
    const Expr e = *expr_parse(make_expression(), store);
    const ModeChoices modes;
    for (auto _ : state) benchmark::DoNotOptimize(expr_eval(e, store, modes));
}
BENCHMARK(BM_ExprEval200);

void BM_ExprParseAndEval200(benchmark::State& state) {
    const Variables store = make_store();
    const std::string text = make_expression();
    const ModeChoices modes;
    for (auto _ : state) {
        // The text is parsed afresh each round, so this shows the full cost of an expression whose
        // parsed form is not kept.
        auto e = expr_parse(text, store);
        benchmark::DoNotOptimize(expr_eval(*e, store, modes));
    }
}
BENCHMARK(BM_ExprParseAndEval200);

void BM_ConvertPixels(benchmark::State& state) {
    std::vector<std::uint8_t> px(static_cast<size_t>(state.range(0)) * 4);
    // Multiplying by 37 and keeping the low byte runs through all 256 values before repeating:
    // byte 7 becomes 259 - 256 = 3.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 37);
    const auto conv = doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::srgb);
    for (auto _ : state) {
        // The buffer is converted in place and never refilled, so later rounds work on already
        // converted pixels.
        doc_color_convert_pixels(conv, px);
        benchmark::ClobberMemory();
    }
    // Items are pixels, not bytes: 65,536 a round, from a buffer of 262,144 bytes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvertPixels)->Arg(1 << 16);

void BM_BuildIccProfile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(build_icc_profile(ColorProfile::displayP3));
}
BENCHMARK(BM_BuildIccProfile);

}  // namespace

BENCHMARK_MAIN();
