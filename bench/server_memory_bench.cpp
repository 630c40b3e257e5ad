// What an open stored file costs in heap, counted by the allocation functions: the 100,000-layer file
// open in a session beside its document alone (goal: at most 2x), and what stays once the session is
// let go (goal: nothing). A program of its own, so that the counting slows no timed row.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data_scale.hpp"
#include "heap_count.hpp"
#include "mixed_layers.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/server_store.hpp"

namespace {

using namespace zelto;
using namespace zelto::server;

constexpr NodeId kMemoryLayers = 100'000 / bench::kDataDivisor;

std::uint64_t memory_bench_clock() { return 1; }

void BM_ServerOpenFileHeap(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-bench-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    double doc_bytes = 0;
    double open_bytes = 0;
    double idle_bytes = 0;
    {
        auto store = std::move(*open_sqlite_store(dir + "/server.db"));
        {
            StoredFile f;
            f.id = "f1";
            f.name = "Big";
            f.session = 7;
            auto snapshot = *session_encode_snapshot(collab_doc_from_document(bench::mixed_document(kMemoryLayers)));
            f.bytes = snapshot.size();
            (void)store->create_file(f, snapshot);
        }
        for (auto _ : state) {
            const long long before = bench::g_live_bytes.load();
            {
                const Document doc = bench::mixed_document(kMemoryLayers);
                doc_bytes = static_cast<double>(bench::g_live_bytes.load() - before);
            }
            const long long closed = bench::g_live_bytes.load();
            {
                FileSession session(*store, "f1", memory_bench_clock);
                if (auto ok = session.load(); !ok) return state.SkipWithError(ok.error().c_str());
                Hello h;
                h.name = "Guest";
                (void)session.join(1, h, Access::edit, "l");
                open_bytes = static_cast<double>(bench::g_live_bytes.load() - closed);
                (void)session.leave(1);
            }
            idle_bytes = static_cast<double>(bench::g_live_bytes.load() - closed);
        }
    }
    state.counters["document_MB"] = doc_bytes / 1e6;
    state.counters["open_MB"] = open_bytes / 1e6;
    state.counters["open_per_document"] = open_bytes / doc_bytes;
    state.counters["idle_bytes"] = idle_bytes;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ServerOpenFileHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
