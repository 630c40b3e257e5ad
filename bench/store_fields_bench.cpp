// A layer member by member as the collaborative store keeps it, against the layer whole: writing
// the 42 member values of each of 10,000 mixed layers, and reading them back into the layers
// (goal: each within 1.5 times the whole layers' write and read in the same run).
#include <benchmark/benchmark.h>

#include <vector>

#include "mixed_layers.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_field_codec.hpp"

namespace {

using namespace zelto;

constexpr NodeId kStoreLayers = 10000;

const std::vector<Node>& layers() {
    static const std::vector<Node> out = [] {
        std::vector<Node> v;
        v.reserve(kStoreLayers);
        for (NodeId id = 2; id < 2 + kStoreLayers; ++id) v.push_back(bench::mixed_layer(id, 1));
        return v;
    }();
    return out;
}

// The members the store keeps of a layer (every store key but the ordering key and the kind).
std::vector<NodeField> store_members() {
    std::vector<NodeField> out;
    for (std::size_t p = 0; p < EnumNames<NodeProp>::count; ++p)
        if (auto f = node_field_of(static_cast<NodeProp>(p))) out.push_back(*f);
    return out;
}

void BM_WriteLayersWhole(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Json> out;
        out.reserve(kStoreLayers);
        for (const Node& n : layers()) out.push_back(ValueCodec<Node>::write(n));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteLayersWhole)->Unit(benchmark::kMillisecond);

void BM_WriteLayersMemberByMember(benchmark::State& state) {
    const auto members = store_members();
    state.counters["members"] = static_cast<double>(members.size());
    for (auto _ : state) {
        std::vector<Json> out;
        out.reserve(kStoreLayers * members.size());
        for (const Node& n : layers())
            for (NodeField f : members) out.push_back(node_field_write(n, f));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteLayersMemberByMember)->Unit(benchmark::kMillisecond);

void BM_ReadLayersWhole(benchmark::State& state) {
    std::vector<Json> values;
    for (const Node& n : layers()) values.push_back(ValueCodec<Node>::write(n));
    for (auto _ : state) {
        std::vector<Node> out;
        out.reserve(kStoreLayers);
        for (const Json& v : values) out.push_back(*ValueCodec<Node>::read(v, kStoreRead));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReadLayersWhole)->Unit(benchmark::kMillisecond);

// Each layer's members read into one record held for writing, as the store rebuilds a layer.
void BM_ReadLayersMemberByMember(benchmark::State& state) {
    const auto members = store_members();
    std::vector<std::vector<Json>> values;
    for (const Node& n : layers()) {
        auto& row = values.emplace_back();
        for (NodeField f : members) row.push_back(node_field_write(n, f));
    }
    for (auto _ : state) {
        std::vector<Node> out;
        out.reserve(kStoreLayers);
        for (std::size_t i = 0; i < values.size(); ++i) {
            Node& n = out.emplace_back();
            n.kind = layers()[i].kind;
            for (std::size_t m = 0; m < members.size(); ++m)
                if (node_field_read(n, members[m], values[i][m])) state.SkipWithError("a member did not read");
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReadLayersMemberByMember)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
