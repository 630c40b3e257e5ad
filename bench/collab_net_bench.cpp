// The wire codec and the network layer's small pieces. Goals: a batch of 10,000 mixed changes
// encoded within 1.3 times the writing of the same values' compact JSON texts alone, and decoded
// within twice its encoding; a snapshot welcome of 100,000 layers decoded within 2.5 times its
// encoding, its peak allocation at most twice the payload; 10,000 events pushed and polled within
// 2 ms; an invite link read within 5 µs; 1 MiB sent over a secure loopback connection within three
// times the same over a plain one.
#include <benchmark/benchmark.h>

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data_scale.hpp"
#include "heap_count.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/inbox.hpp"
#include "zelto/collab_net/tls/connect_server.hpp"
#include "tls_test_certs.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace {

using namespace zelto;

Json fills(std::uint64_t i) {
    return Json::array({Json{{"type", "solid"},
                             {"color", {{"r", 0.25}, {"g", static_cast<double>(i % 7) / 7.0}, {"b", 1.0}, {"a", 1.0}}},
                             {"visible", true}}});
}

// Sets of names, numbers, transforms and paints, a create now and then.
std::vector<ChangeOp> mixed_changes(std::size_t n) {
    std::vector<ChangeOp> out;
    out.reserve(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        switch (i % 5) {
            case 0: out.push_back(ChangeSet{i + 2, NodeProp::name, Json("Layer " + std::to_string(i))}); break;
            case 1: out.push_back(ChangeSet{i + 2, NodeProp::opacity, Json(0.5 + static_cast<double>(i % 10) / 20.0)}); break;
            case 2:
                out.push_back(ChangeSet{i + 2, NodeProp::transform, Json::array({1.0, 0.0, 0.0, 1.0, static_cast<double>(i), 12.5})});
                break;
            case 3: out.push_back(ChangeSet{i + 2, NodeProp::fills, fills(i)}); break;
            default:
                out.push_back(ChangeCreate{i + 2, Json{{"rectangle", Json::object()}}, NodeId{1}, "a" + std::to_string(i),
                                           {{NodeProp::name, Json("R")}, {NodeProp::width, Json(100.0)}}});
        }
    }
    return out;
}

// One layer of a snapshot: its create with the properties a plain rectangle carries.
std::vector<ChangeOp> snapshot_changes(std::size_t layers) {
    std::vector<ChangeOp> out;
    out.reserve(layers);
    for (std::uint64_t i = 0; i < layers; ++i)
        out.push_back(ChangeCreate{i + 2, Json{{"rectangle", Json::object()}}, NodeId{1}, "a" + std::to_string(i),
                                   {{NodeProp::name, Json("Rectangle " + std::to_string(i))},
                                    {NodeProp::transform, Json::array({1.0, 0.0, 0.0, 1.0, static_cast<double>(i % 1000), 8.0})},
                                    {NodeProp::width, Json(100.0)},
                                    {NodeProp::height, Json(40.0)},
                                    {NodeProp::fills, fills(i)}}});
    return out;
}

void BM_WireJsonTexts(benchmark::State& state) {
    const auto ops = mixed_changes(static_cast<std::size_t>(state.range(0)));
    std::string text;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const ChangeOp& op : ops) {
            std::visit(
                [&]<class C>(const C& c) {
                    // The values were built here, so each is a tree.
                    if constexpr (requires { c.value; }) {
                        text.clear();
                        (void)wire_json_compact_text(text, *c.value.tree());
                        total += text.size();
                    } else if constexpr (requires { c.props; }) {
                        text.clear();
                        (void)wire_json_compact_text(text, *c.kind.tree());
                        total += text.size();
                        for (const auto& [p, v] : c.props) {
                            text.clear();
                            (void)wire_json_compact_text(text, *v.tree());
                            total += text.size();
                        }
                    }
                },
                op);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_WireJsonTexts)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_WireEncodeBatch(benchmark::State& state) {
    const ClientMessage m = ClientChanges{mixed_changes(static_cast<std::size_t>(state.range(0))), 0, 1};
    for (auto _ : state) benchmark::DoNotOptimize(wire_encode_client_msg(m));
}
BENCHMARK(BM_WireEncodeBatch)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_WireDecodeBatch(benchmark::State& state) {
    const auto bytes = *wire_encode_client_msg(ClientChanges{mixed_changes(static_cast<std::size_t>(state.range(0))), 0, 1});
    for (auto _ : state) benchmark::DoNotOptimize(wire_decode(bytes, bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WireDecodeBatch)->Arg(10'000)->Unit(benchmark::kMillisecond);

ServerMessage welcome(std::size_t layers) {
    return Welcome{1, 2, 3, collab_snapshot_catch_up(snapshot_changes(layers)), Processed{}, {}, Access::edit};
}

std::size_t scaled(std::int64_t layers) { return static_cast<std::size_t>(layers / bench::kDataDivisor); }

void BM_WireEncodeWelcome(benchmark::State& state) {
    const ServerMessage m = welcome(scaled(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(wire_encode_server_msg(m));
}
BENCHMARK(BM_WireEncodeWelcome)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_WireDecodeWelcome(benchmark::State& state) {
    const auto bytes = *wire_encode_server_msg(welcome(scaled(state.range(0))));
    long long peak = 0;
    long long kept = 0;
    for (auto _ : state) {
        const long long base = bench::restart_heap_peak();
        auto m = wire_decode_server_msg(bytes, bytes.size());
        peak = std::max(peak, bench::g_peak_bytes.load() - base);
        // What the decoded message itself holds, apart from what the decoding used on the way.
        kept = std::max(kept, bench::g_live_bytes.load() - base);
        benchmark::DoNotOptimize(m);
    }
    state.counters["payload_bytes"] = static_cast<double>(bytes.size());
    state.counters["peak_over_payload"] = static_cast<double>(peak) / static_cast<double>(bytes.size());
    state.counters["kept_over_payload"] = static_cast<double>(kept) / static_cast<double>(bytes.size());
}
BENCHMARK(BM_WireDecodeWelcome)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_InboxPushPoll(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    InboxHandle inbox;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < n; ++i) inbox.push(net_event::Signal{i, PeerSignal{"chat", "hi"}});
        benchmark::DoNotOptimize(poll_events(inbox, {}));
    }
}
BENCHMARK(BM_InboxPushPoll)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_InviteLinkParse(benchmark::State& state) {
    const std::string link = "zelto://join?server=wss%3A%2F%2Fstudio-host.example%2Flive%2F&file=f-2c9d4e&token="
                             "abcdefghijklmnopqrstuvwxyz012345";
    for (auto _ : state) benchmark::DoNotOptimize(parse_invite_link(link));
}
BENCHMARK(BM_InviteLinkParse)->Unit(benchmark::kMicrosecond);

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One message of `bytes` out through the client's stream per round; the server reads it whole and
// answers one byte, so a round is the whole transfer.
void transfer(benchmark::State& state, bool secure, std::size_t bytes) {
    test::TestPki pki;
    const test::TestCert& leaf = pki.loopback;
    std::mutex suite_mutex;
    std::string suite;
    test::TlsTestServer tls_server(leaf, [&](SSL* ssl, int) {
        if (ssl != nullptr) {
            std::lock_guard lock(suite_mutex);
            suite = SSL_get_cipher_name(ssl);
        }
        std::vector<std::uint8_t> buf(1 << 16);
        for (;;) {
            std::size_t got = 0;
            while (got < bytes) {
                const int n = SSL_read(ssl, buf.data(), static_cast<int>(buf.size()));
                if (n <= 0) return;
                got += static_cast<std::size_t>(n);
            }
            const std::uint8_t ack = 1;
            if (SSL_write(ssl, &ack, 1) != 1) return;
        }
    });
    auto listener = tcp_listen(*parse_ip_address("127.0.0.1"), 0);
    std::thread plain_server([&] {
        auto conn = tcp_accept(listener->fd.get());
        if (!conn) return;
        std::vector<std::uint8_t> buf(1 << 16);
        for (;;) {
            std::size_t got = 0;
            while (got < bytes) {
                auto n = socket_recv(conn->fd.get(), buf);
                if (!n || *n == 0) return;
                got += *n;
            }
            const std::uint8_t ack[] = {1};
            if (!socket_send_all(conn->fd.get(), ack)) return;
        }
    });
    const std::string hp = secure ? tls_server.host_port() : "127.0.0.1:" + std::to_string(listener->port);
    auto parts = connect_server(ServerAddress{hp, "/", secure}, std::chrono::seconds(5), NetLimits{}, pki.config);
    if (!parts) {
        state.SkipWithError(parts.error().text.c_str());
        shutdown_socket(listener->fd.get());
        plain_server.join();
        return;
    }
    const std::vector<std::uint8_t> message(bytes, 0x5a);
    std::array<std::uint8_t, 16> ack{};
    const double cpu_before = process_cpu_ms();
    for (auto _ : state) {
        if (!parts->writer.write(message) || !parts->reader.read(ack)) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    // Both ends' CPU a round: near the wall time, the system ran the two ends on one core in turn,
    // so the figure is the sum of their work rather than the slower one's.
    state.counters["both_ends_cpu_ms"] = (process_cpu_ms() - cpu_before) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    // The suite the session settled on, so a figure is read against the cipher that made it.
    if (secure) {
        std::lock_guard lock(suite_mutex);
        state.SetLabel(suite);
    }
    shutdown_socket(parts->socket.get());
    // Unblocks the plain server when it never had a connection (the TLS one, at its end).
    shutdown_socket(listener->fd.get());
    plain_server.join();
}

void BM_PlainTransfer(benchmark::State& state, std::size_t bytes) { transfer(state, false, bytes); }
void BM_TlsTransfer(benchmark::State& state, std::size_t bytes) { transfer(state, true, bytes); }
BENCHMARK_CAPTURE(BM_PlainTransfer, 1MiB, std::size_t{1} << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TlsTransfer, 1MiB, std::size_t{1} << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
