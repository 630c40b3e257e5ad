// Requests beside a large publish, over real connections: the server on a loopback port, one connection
// publishing a file of about 100 MB (its request read, decoded, checked and stored) while another user's
// management connection asks for a file's links again and again. Each of those round trips is timed
// while the publish is under way and, before it, alone. Goal: the publish delays the other's requests by
// under 100 ms (`delay_max_ms`: the slowest round trip during the publish less the usual one alone).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data_scale.hpp"
#include "join_socket.hpp"
#include "mixed_layers.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/zelto_server.hpp"
#include "zelto/testkit/ws_frames.hpp"

namespace zelto::server {
namespace {

using RequestClock = std::chrono::steady_clock;
constexpr const char* kRequestsKey = "bench-key";

// A management connection with the server's key, ready: none when it couldn't be opened.
std::unique_ptr<JoinSocket> requests_bench_admin(std::uint16_t port, std::uint32_t from) {
    auto c = std::make_unique<JoinSocket>(port, from);
    if (!c->ok() || !c->upgrade_to(port, "/") || !c->send(AdminHello{2, kRequestsKey, "0.5.1"}) || !c->next(60000)) return nullptr;
    return c;
}

// The publish request of a mixed document of `layers`, as a masked frame the client sends.
std::vector<std::uint8_t> requests_bench_publish_frame(NodeId layers, const std::string& name) {
    auto changes = collab_snapshot_changes(collab_doc_from_document(bench::mixed_document(layers)));
    if (!changes) return {};
    auto bytes = wire_encode_client_msg(AdminCall{manage::admin::Publish{name, std::move(*changes)}});
    if (!bytes) return {};
    return testkit::ws_frame(testkit::WsOpcode::binary, *bytes, true, testkit::ws_new_mask());
}

// The publish's frame at about 100 MB (a tenth in the sanitizer builds): its layers scaled from a
// smaller one's size.
const std::vector<std::uint8_t>& requests_bench_big_frame() {
    static const std::vector<std::uint8_t> frame = [] {
        constexpr double kTarget = 100.0 * (1 << 20) / bench::kDataDivisor;
        constexpr NodeId kProbe = 10'000;
        const double per_layer = static_cast<double>(requests_bench_publish_frame(kProbe, "Big").size()) / kProbe;
        if (per_layer <= 0) return std::vector<std::uint8_t>{};
        return requests_bench_publish_frame(static_cast<NodeId>(kTarget / per_layer), "Big");
    }();
    return frame;
}

// One links request answered: its round trip in milliseconds, or none.
std::optional<double> requests_bench_links(JoinSocket& admin, const std::string& file) {
    const auto start = RequestClock::now();
    if (!admin.send(AdminCall{manage::admin::Links{file}})) return std::nullopt;
    auto m = admin.next(120000);
    const auto* a = m ? std::get_if<AdminAnswer>(&*m) : nullptr;
    if (a == nullptr || !std::holds_alternative<manage::answer::Links>(*a->answer)) return std::nullopt;
    return std::chrono::duration<double, std::milli>(RequestClock::now() - start).count();
}

void BM_ServerRequestsBesideBigPublish(benchmark::State& state) {
    const std::vector<std::uint8_t>& frame = requests_bench_big_frame();
    if (frame.empty()) return state.SkipWithError("no publish request");
    std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-requests-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    auto store = open_sqlite_store(dir + "/server.db");
    if (!store) return state.SkipWithError(store.error().text.c_str());
    ServerConfig config;
    config.port = 0;
    config.threads = 2;
    config.max_file_mb = 1024;
    config.log_level = ServerLogLevel::warning;
    ZeltoServer server(config, std::move(*store), kRequestsKey, {});
    auto port = server.listen();
    if (!port) return state.SkipWithError(port.error().c_str());
    std::thread serving([&] { server.run(); });
    std::string why;
    double alone_ms = 0;
    double delay_max_ms = 0;
    double beside_mean_ms = 0;
    double publish_ms = 0;
    std::uint64_t beside = 0;
    {
        // The other user's file, published small, and its links asked for alone first.
        std::unique_ptr<JoinSocket> admin = requests_bench_admin(*port, INADDR_LOOPBACK + 1);
        std::string file;
        const std::vector<std::uint8_t> calm = requests_bench_publish_frame(10, "Calm");
        if (admin && admin->send_raw(std::string_view(reinterpret_cast<const char*>(calm.data()), calm.size())))
            if (auto m = admin->next(60000))
                if (const auto* a = std::get_if<AdminAnswer>(&*m))
                    if (const auto* p = std::get_if<manage::answer::Published>(&*a->answer)) file = p->file.id;
        std::vector<double> alone;
        for (int i = 0; i < 20 && !file.empty(); ++i)
            if (auto ms = requests_bench_links(*admin, file)) alone.push_back(*ms);
        if (alone.size() != 20) why = "the other user's requests weren't answered";
        else {
            std::ranges::sort(alone);
            alone_ms = alone[alone.size() / 2];
        }
        double sum = 0;
        for (auto _ : state) {
            if (!why.empty()) break;
            std::unique_ptr<JoinSocket> publisher = requests_bench_admin(*port, INADDR_LOOPBACK + 2);
            if (!publisher) {
                why = "no publishing connection";
                break;
            }
            std::atomic<bool> answered{false};
            bool published = false;
            const auto start = RequestClock::now();
            std::thread publishing([&] {
                if (publisher->send_raw(std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size())))
                    if (auto m = publisher->next(600000))
                        if (const auto* a = std::get_if<AdminAnswer>(&*m))
                            published = std::holds_alternative<manage::answer::Published>(*a->answer);
                publish_ms = std::chrono::duration<double, std::milli>(RequestClock::now() - start).count();
                answered = true;
            });
            while (!answered.load()) {
                auto ms = requests_bench_links(*admin, file);
                if (!ms) {
                    why = "a request beside the publish wasn't answered";
                    break;
                }
                // Only those wholly inside the publish: the last may have waited for nothing.
                if (answered.load()) break;
                delay_max_ms = std::max(delay_max_ms, *ms - alone_ms);
                sum += *ms;
                ++beside;
            }
            publishing.join();
            if (!published && why.empty()) why = "the publish wasn't answered";
            state.SetIterationTime(publish_ms / 1000.0);
        }
        beside_mean_ms = beside == 0 ? 0 : sum / static_cast<double>(beside);
    }
    server.stop();
    serving.join();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!why.empty()) return state.SkipWithError(why.c_str());
    if (beside == 0) return state.SkipWithError("no request came inside the publish");
    state.counters["publish_MB"] = static_cast<double>(frame.size()) / (1 << 20);
    state.counters["publish_ms"] = publish_ms;
    state.counters["alone_ms"] = alone_ms;
    state.counters["beside_mean_ms"] = beside_mean_ms;
    state.counters["beside_requests"] = static_cast<double>(beside);
    state.counters["delay_max_ms"] = delay_max_ms;
}
BENCHMARK(BM_ServerRequestsBesideBigPublish)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::once_or(3));

}  // namespace
}  // namespace zelto::server
