// Publishing a file until it is live, as the user waits: zelto-run opens the file, then `collab.publish`
// to a real zelto-server until `collab.peers` shows it published and live, beside `file.saveAs` of the
// same file in the same runner (goal: at most 2x), for a file opened and for one made in the runner
// (whose history the session keeps), each beside its own save; the `BesideSave` pairs alternate the two
// in each round. The runner and the server each run as their own process; the
// clock is the script's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "data_scale.hpp"
#include "timing.hpp"
#include "server_process.hpp"
#include "server_script_runner.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {
namespace {

using server::test::ScriptRunner;
using server::test::ServerProcess;
using Clock = std::chrono::steady_clock;

// Filled rectangles: the mixed layers' share of text, effects and instances would take the 100,000-layer
// file's welcome over a guest's message limit.
Document rectangles(NodeId count) {
    Document d = doc_new_document("Bench");
    const NodeId page = d.pages.at(0);
    Node page_record = *doc_node(d, page);
    for (NodeId id = 2; id < 2 + count; ++id) {
        Node n;
        n.id = id;
        n.name = "Layer " + std::to_string(id);
        n.parent = page;
        n.kind = RectangleKind{};
        n.width = 120.5 + static_cast<double>(id % 97);
        n.height = 40.25 + static_cast<double>(id % 31);
        n.transform = Affine::translate(static_cast<double>(id % 1000) * 1.5, static_cast<double>(id % 777) * 0.75);
        n.set_fills({doc_solid_paint(Color{static_cast<float>(id % 255) / 255.0f, 0.4f, 0.7f, 1})});
        doc_nodes_insert(d.nodes, id, NodeRef::make(std::move(n)));
        page_record.children.push_back(id);
    }
    doc_nodes_insert(d.nodes, page, NodeRef::make(std::move(page_record)));
    d.next_id = 2 + count;
    return d;
}

struct PublishBench {
    std::filesystem::path dir;
    std::string file;
    std::string key;
    std::optional<ServerProcess> server;

    PublishBench(NodeId layers, bool serve) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("zelto-publish-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        file = (dir / "big.zelto").string();
        auto bytes = file_save_native(rectangles(layers), std::nullopt, {}, {});
        if (!bytes) return;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                    static_cast<std::streamsize>(bytes->size()));
        if (!serve) return;
        const std::string data = (dir / "data").string();
        if (auto k = server::test::server_key_of(data)) key = *k;
        server = ServerProcess::start(data);
    }
    ~PublishBench() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

bool live_and_published(const Json& peers) {
    return peers.contains("published") && peers["published"].is_object() && peers.value("status", "") == "live";
}

// Publishes the runner's open file until it shows published and live: the wait, or what went wrong.
std::expected<double, std::string> publish_until_live(ScriptRunner& runner, const std::string& server,
                                                      const std::string& name) {
    const auto t0 = Clock::now();
    const Json started = runner.run("collab.publish", Json{{"server", server}, {"name", name}});
    if (started.contains("error")) return std::unexpected(started.dump());
    for (;;) {
        const Json peers = runner.run("collab.peers", Json::object());
        if (peers.contains("error") || peers.value("status", "") == "failed") return std::unexpected(peers.dump());
        if (live_and_published(peers)) return seconds_since(t0);
        // The runner serves its link between requests; asked without a pause, it would spend the
        // wait answering.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BM_PublishUntilLive(benchmark::State& state) {
    PublishBench b(static_cast<NodeId>(state.range(0)), true);
    if (!b.server || b.key.empty()) return state.SkipWithError("the server didn't start");
    ScriptRunner runner;
    int round = 0;
    for (auto _ : state) {
        if (runner.run("file.open", Json{{"path", b.file}}).contains("error")) return state.SkipWithError("no open");
        auto waited = publish_until_live(runner, b.server->url("?key=" + b.key), "Big " + std::to_string(++round));
        if (!waited) return state.SkipWithError(waited.error().c_str());
        state.SetIterationTime(*waited);
        (void)runner.run("collab.leave", Json::object());
        (void)runner.run("file.close", Json{{"force", true}});
    }
}
BENCHMARK(BM_PublishUntilLive)->Arg(10'000 / bench::kDataDivisor)->Arg(100'000 / bench::kDataDivisor)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(3));

// The file made in the runner, as a user makes one: its layers in one undo step, which the session
// keeps undoable. `BM_PublishUntilLive` opens a saved file, which comes with no history.
Json made_rectangles(NodeId count) {
    Json steps = Json::array();
    for (NodeId i = 0; i < count; ++i)
        steps.push_back(Json{{"command", "node.create"},
                             {"params", Json{{"type", "rect"},
                                             {"x", static_cast<double>(i % 400) * 20},
                                             {"y", static_cast<double>(i / 400) * 20},
                                             {"width", 16},
                                             {"height", 16},
                                             {"props", Json{{"fills", Json::array({"#3366CC"})}}}}}});
    return Json{{"commands", std::move(steps)}};
}

void BM_PublishMadeUntilLive(benchmark::State& state) {
    PublishBench b(1, true);
    if (!b.server || b.key.empty()) return state.SkipWithError("the server didn't start");
    const Json batch = made_rectangles(static_cast<NodeId>(state.range(0)));
    ScriptRunner runner;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        (void)runner.run("file.new", Json::object());
        if (const Json r = runner.run("command.batch", batch); r.contains("error")) return state.SkipWithError(r.dump().c_str());
        state.ResumeTiming();
        auto waited = publish_until_live(runner, b.server->url("?key=" + b.key), "Made " + std::to_string(++round));
        if (!waited) return state.SkipWithError(waited.error().c_str());
        state.SetIterationTime(*waited);
        state.PauseTiming();
        (void)runner.run("collab.leave", Json::object());
        (void)runner.run("file.close", Json{{"force", true}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PublishMadeUntilLive)->Arg(10'000 / bench::kDataDivisor)->Arg(100'000 / bench::kDataDivisor)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(3));

void BM_SaveAsInRunner(benchmark::State& state) {
    PublishBench b(static_cast<NodeId>(state.range(0)), false);
    ScriptRunner runner;
    if (runner.run("file.open", Json{{"path", b.file}}).contains("error")) return state.SkipWithError("no open");
    const std::string out = (b.dir / "saved.zelto").string();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (const Json r = runner.run("file.saveAs", Json{{"path", out}}); r.contains("error"))
            return state.SkipWithError(r.dump().c_str());
        state.SetIterationTime(seconds_since(t0));
    }
}
BENCHMARK(BM_SaveAsInRunner)->Arg(10'000 / bench::kDataDivisor)->Arg(100'000 / bench::kDataDivisor)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(3));

// The made file saved, the measure `BM_PublishMadeUntilLive` stands beside: its layers are not the
// opened file's.
void BM_SaveAsMadeInRunner(benchmark::State& state) {
    PublishBench b(1, false);
    const Json batch = made_rectangles(static_cast<NodeId>(state.range(0)));
    ScriptRunner runner;
    const std::string out = (b.dir / "made.zelto").string();
    for (auto _ : state) {
        state.PauseTiming();
        (void)runner.run("file.new", Json::object());
        if (const Json r = runner.run("command.batch", batch); r.contains("error")) return state.SkipWithError(r.dump().c_str());
        state.ResumeTiming();
        const auto t0 = Clock::now();
        if (const Json r = runner.run("file.saveAs", Json{{"path", out}}); r.contains("error"))
            return state.SkipWithError(r.dump().c_str());
        state.SetIterationTime(seconds_since(t0));
        state.PauseTiming();
        (void)runner.run("file.close", Json{{"force", true}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveAsMadeInRunner)->Arg(10'000 / bench::kDataDivisor)->Arg(100'000 / bench::kDataDivisor)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(3));

// A script's mix of layers, as scripts/mixed-batch.py writes it: one in twenty a text, every one filled,
// every other one stroked.
Json made_mixed(NodeId count) {
    Json steps = Json::array();
    for (NodeId i = 0; i < count; ++i) {
        const bool text = i % 20 == 0;
        Json params{{"type", text ? "text" : "rect"},
                    {"x", static_cast<double>(i % 400) * 20},
                    {"y", static_cast<double>(i / 400) * 20},
                    {"width", 16},
                    {"height", 16}};
        if (text) params["text"] = "Label " + std::to_string(i);
        Json props{{"fills", Json::array({i % 3 == 0 ? "#FF0000" : "#3366CC"})}};
        if (i % 2 == 0) {
            props["strokes"] = Json::array({"#000000"});
            props["strokeWeight"] = 2;
        }
        params["props"] = std::move(props);
        steps.push_back(Json{{"command", "node.create"}, {"params", std::move(params)}});
    }
    return Json{{"commands", std::move(steps)}};
}

// A publish until live and a save of the same file, one after the other in each round, so that both
// meet the same load: their medians, the ratio of those (goal: at most 2) and the machine's load.
// `ready` puts the file in front of the runner before each of the two.
template <class Ready>
void publish_beside_save(benchmark::State& state, PublishBench& b, Ready&& ready) {
    if (!b.server || b.key.empty()) return state.SkipWithError("the server didn't start");
    ScriptRunner runner;
    const std::string out = (b.dir / "beside.zelto").string();
    std::vector<double> saves;
    std::vector<double> publishes;
    for (auto _ : state) {
        if (auto no = ready(runner)) return state.SkipWithError(no->c_str());
        const auto t0 = Clock::now();
        if (const Json r = runner.run("file.saveAs", Json{{"path", out}}); r.contains("error"))
            return state.SkipWithError(r.dump().c_str());
        saves.push_back(seconds_since(t0));
        (void)runner.run("file.close", Json{{"force", true}});
        if (auto no = ready(runner)) return state.SkipWithError(no->c_str());
        auto waited = publish_until_live(runner, b.server->url("?key=" + b.key), "Beside " + std::to_string(saves.size()));
        if (!waited) return state.SkipWithError(waited.error().c_str());
        publishes.push_back(*waited);
        state.SetIterationTime(*waited);
        (void)runner.run("collab.leave", Json::object());
        (void)runner.run("file.close", Json{{"force", true}});
    }
    state.counters["save_ms"] = bench::median(saves) * 1e3;
    state.counters["publish_ms"] = bench::median(publishes) * 1e3;
    state.counters["vs_save"] = bench::median(publishes) / std::max(bench::median(saves), 1e-9);
    double load[1] = {0};
    if (::getloadavg(load, 1) == 1) state.counters["load"] = load[0];
}

void BM_PublishBesideSave(benchmark::State& state) {
    PublishBench b(static_cast<NodeId>(state.range(0)), true);
    publish_beside_save(state, b, [&](ScriptRunner& runner) -> std::optional<std::string> {
        if (const Json r = runner.run("file.open", Json{{"path", b.file}}); r.contains("error")) return r.dump();
        return std::nullopt;
    });
}
BENCHMARK(BM_PublishBesideSave)->Arg(100'000 / bench::kDataDivisor)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(7));

void BM_PublishMixedBesideSave(benchmark::State& state) {
    PublishBench b(1, true);
    const Json batch = made_mixed(static_cast<NodeId>(state.range(0)));
    publish_beside_save(state, b, [&](ScriptRunner& runner) -> std::optional<std::string> {
        (void)runner.run("file.new", Json::object());
        if (const Json r = runner.run("command.batch", batch); r.contains("error")) return r.dump();
        return std::nullopt;
    });
}
BENCHMARK(BM_PublishMixedBesideSave)->Arg(100'000 / bench::kDataDivisor)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(7));

// The stages of the upload in one process, beside what a save makes: the request the app sends (the
// file's snapshot, encoded) against the saved file's bytes, and the server's read and check of that
// request against reading the saved bytes into a store document.
const Document& stage_document(NodeId layers) {
    static std::map<NodeId, Document> made;
    auto it = made.find(layers);
    if (it == made.end()) it = made.emplace(layers, rectangles(layers)).first;
    return it->second;
}

WireBytes publish_request(const Document& doc) {
    auto changes = collab_snapshot_changes(collab_doc_from_document(doc));
    if (!changes) return {};
    auto frame = wire_encode_client_msg(AdminCall{manage::admin::Publish{"Big", std::move(*changes)}});
    return frame ? std::move(*frame) : WireBytes{};
}

void BM_PublishRequestMade(benchmark::State& state) {
    const Document& doc = stage_document(static_cast<NodeId>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        WireBytes frame = publish_request(doc);
        if (frame.empty()) return state.SkipWithError("no request");
        bytes = frame.size();
        benchmark::DoNotOptimize(frame);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PublishRequestMade)->Arg(10'000 / bench::kDataDivisor)->Arg(100'000 / bench::kDataDivisor)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::once_or(3));

void BM_SavedBytesMade(benchmark::State& state) {
    const Document& doc = stage_document(static_cast<NodeId>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto saved = file_save_native(doc, std::nullopt, {}, {});
        if (!saved) return state.SkipWithError("no save");
        bytes = saved->size();
        benchmark::DoNotOptimize(saved);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SavedBytesMade)->Arg(10'000 / bench::kDataDivisor)->Arg(100'000 / bench::kDataDivisor)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::once_or(3));

// The checked document is let go outside the timing, as the server hands it to the session.
void BM_PublishRequestChecked(benchmark::State& state) {
    const WireBytes frame = publish_request(stage_document(static_cast<NodeId>(state.range(0))));
    std::optional<CollabDoc> handed;
    for (auto _ : state) {
        auto m = wire_decode(frame, frame.size() + 1);
        auto* call = m ? std::get_if<AdminCall>(&*m) : nullptr;
        auto* publish = call ? std::get_if<manage::admin::Publish>(&call->request) : nullptr;
        if (publish == nullptr) return state.SkipWithError("the request didn't decode");
        auto doc = collab_doc_from_snapshot(publish->changes);
        if (!doc) return state.SkipWithError("the request didn't read");
        handed = std::move(*doc);
        state.PauseTiming();
        handed.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PublishRequestChecked)->Arg(10'000 / bench::kDataDivisor)->Arg(100'000 / bench::kDataDivisor)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::once_or(3));

void BM_SavedBytesRead(benchmark::State& state) {
    auto saved = file_save_native(stage_document(static_cast<NodeId>(state.range(0))), std::nullopt, {}, {});
    if (!saved) return state.SkipWithError("no save");
    std::optional<CollabDoc> handed;
    for (auto _ : state) {
        // The server would read the upload's own buffer.
        state.PauseTiming();
        std::vector<std::uint8_t> upload = *saved;
        state.ResumeTiming();
        auto opened = file_open_native(std::move(upload));
        if (!opened) return state.SkipWithError("the saved bytes didn't read");
        handed = collab_doc_from_document(std::move(opened->document));
        state.PauseTiming();
        handed.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SavedBytesRead)->Arg(10'000 / bench::kDataDivisor)->Arg(100'000 / bench::kDataDivisor)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::once_or(3));

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
