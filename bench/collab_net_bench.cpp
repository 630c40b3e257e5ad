// The wire codec and the network layer's small pieces. Goals: a batch of 10,000 mixed changes
// encoded within 1.3 times the writing of the same values' compact JSON texts alone, and decoded
// within twice its encoding; a snapshot welcome of 100,000 layers decoded within 2.5 times its
// encoding, its peak allocation at most twice the payload; 10,000 events pushed and polled within
// 2 ms; an invite link read within 5 µs; 1 MiB sent over a secure loopback connection within three
// times the same over a plain one.
#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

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
#include "zelto/collab_net/manage/manage_client.hpp"
#include "zelto/net/http_entry.hpp"
#include "tls_test_certs.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace {

using namespace zelto;

// One solid paint whose green steps through sevenths with the layer index, so i = 9 gives 2/7.
// Neighbouring layers therefore carry different values, and most of those have no short decimal
// form.
Json fills(std::uint64_t i) {
    return Json::array({Json{{"type", "solid"},
                             {"color", {{"r", 0.25}, {"g", static_cast<double>(i % 7) / 7.0}, {"b", 1.0}, {"a", 1.0}}},
                             {"visible", true}}});
}

// Sets of names, numbers, transforms and paints, a create now and then.
std::vector<ChangeOp> mixed_changes(std::size_t n) {
    // Ids start at 2 because id 1 is the parent named by the creates. Each change has an id of its
    // own, so the sets point at nodes no create here makes: i = 4 creates node 6 and i = 5 renames
    // node 7. That does for encoding and decoding, but the list isn't one to apply to a document.
    std::vector<ChangeOp> out;
    out.reserve(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        // The remainder picks the kind, so 10,000 changes hold 2,000 of each, one create for every
        // four sets.
        switch (i % 5) {
            case 0: out.push_back(ChangeSet{i + 2, NodeProp::name, Json("Layer " + std::to_string(i))}); break;
            // Only i ending in 1 or 6 gets here, so the opacity alternates between 0.55 and 0.8.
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

// The yardstick for BM_WireEncodeBatch: it writes the JSON values of the same mixed changes,
// without ids, parents, position keys or message framing. Both must keep the same argument and the
// same mixed_changes, or the ratio between them means nothing.
void BM_WireJsonTexts(benchmark::State& state) {
    const auto ops = mixed_changes(static_cast<std::size_t>(state.range(0)));
    // One string serves every value in every round, so its growth is paid for early on and the
    // loop measures writing rather than allocating.
    std::string text;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const ChangeOp& op : ops) {
            // The branch is chosen at compile time by the member a change has: value for a set,
            // props for a create. A kind with neither would compile and add nothing, so a new kind
            // in mixed_changes needs its own branch here to be counted.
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
                        // The kind and each property are separate JSON values, so the text is
                        // cleared between them and each size is added once.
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
        // The sum depends on every text's length, which keeps the writing from being optimized
        // away.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_WireJsonTexts)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_WireEncodeBatch(benchmark::State& state) {
    // The message is built once outside the loop, so a round times the encoding and the release of
    // its result, not the making of the changes.
    const ClientMessage m = ClientChanges{mixed_changes(static_cast<std::size_t>(state.range(0))), 0, 1};
    for (auto _ : state) benchmark::DoNotOptimize(wire_encode_client_msg(m));
}
BENCHMARK(BM_WireEncodeBatch)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_WireDecodeBatch(benchmark::State& state) {
    // Encoded from the same changes as BM_WireEncodeBatch, so the two times can be set against
    // each other directly.
    const auto bytes = *wire_encode_client_msg(ClientChanges{mixed_changes(static_cast<std::size_t>(state.range(0))), 0, 1});
    for (auto _ : state) benchmark::DoNotOptimize(wire_decode(bytes, bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WireDecodeBatch)->Arg(10'000)->Unit(benchmark::kMillisecond);

ServerMessage welcome(std::size_t layers) {
    return Welcome{1, 2, 3, collab_snapshot_catch_up(snapshot_changes(layers)), Processed{}, {}, Access::edit};
}

// Shrinks the data by the build's divisor, rounding down: with a divisor of 10, 100,000 layers
// become 10,000. The reported benchmark name still shows the undivided argument. Encoding and
// decoding both go through here, so they work on equal sizes.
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
        // The heap level at the start of the round. The encoded bytes are already allocated by
        // now, so the payload itself isn't counted in the peak or in what is kept.
        const long long base = bench::restart_heap_peak();
        auto m = wire_decode_server_msg(bytes, bytes.size());
        // The counters keep the worst round rather than an average.
        peak = std::max(peak, bench::g_peak_bytes.load() - base);
        // What the decoded message itself holds, apart from what the decoding used on the way.
        kept = std::max(kept, bench::g_live_bytes.load() - base);
        // The kept figure has to be read before this round ends, since m is destroyed with the
        // round and its memory would no longer show.
        benchmark::DoNotOptimize(m);
    }
    state.counters["payload_bytes"] = static_cast<double>(bytes.size());
    // Extra heap as a multiple of the payload: 18 MB at the peak for a 10 MB message reads 1.8,
    // within the goal of 2.
    state.counters["peak_over_payload"] = static_cast<double>(peak) / static_cast<double>(bytes.size());
    state.counters["kept_over_payload"] = static_cast<double>(kept) / static_cast<double>(bytes.size());
}
BENCHMARK(BM_WireDecodeWelcome)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_InboxPushPoll(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    // The inbox outlives the rounds, so polling has to take out what was pushed, or later rounds
    // would handle more than n events.
    InboxHandle inbox;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < n; ++i) inbox.push(net_event::Signal{i, PeerSignal{"chat", "hi"}});
        benchmark::DoNotOptimize(poll_events(inbox, {}));
    }
}
BENCHMARK(BM_InboxPushPoll)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_InviteLinkParse(benchmark::State& state) {
    // The server address is percent-encoded inside the query, %3A for a colon and %2F for a slash,
    // so the link has escapes in it and not just plain text.
    const std::string link = "zelto://join?server=wss%3A%2F%2Fstudio-host.example%2Flive%2F&file=f-2c9d4e&token="
                             "abcdefghijklmnopqrstuvwxyz012345";
    for (auto _ : state) benchmark::DoNotOptimize(parse_invite_link(link));
}
BENCHMARK(BM_InviteLinkParse)->Unit(benchmark::kMicrosecond);

// CPU time of all the process's threads together, so it covers the client and the server thread
// alike. Only the difference of two readings is of use. 2 s and 500,000,000 ns give 2,500 ms.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The network library's serving side: each message of `bytes` read whole is answered with one byte.
class AckConn : public std::enable_shared_from_this<AckConn> {
public:
    // Nothing but the pending handlers owns a connection, so it must be created through
    // make_shared, and it goes away once an error ends the chain of reads and writes.
    AckConn(std::unique_ptr<net::WsSocket> ws, std::size_t bytes) : ws_(std::move(ws)), bytes_(bytes) {}
    void start(const net::HttpRequest& req) {
        net::WsAcceptSetup setup;
        setup.message_max = bytes_;
        ws_->accept(req, setup, [self = shared_from_this()](boost::beast::error_code ec) {
            if (!ec) self->read();
        });
    }

private:
    void read() {
        // A flat_buffer is appended to, so without this each message would pile up behind the
        // last. Clearing keeps the capacity, and later rounds reuse the memory.
        in_.clear();
        ws_->read(in_, [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
            if (ec) return;
            // The next read starts only after the answer is written, so one operation is pending
            // at a time. The buffer refers to kAck without copying it, which is why the byte is
            // static and not a local.
            self->ws_->write(boost::asio::buffer(&kAck, 1), [self](boost::beast::error_code e, std::size_t) {
                if (!e) self->read();
            });
        });
    }
    static constexpr std::uint8_t kAck = 1;
    std::unique_ptr<net::WsSocket> ws_;
    std::size_t bytes_;
    boost::beast::flat_buffer in_;
};

class AckEntry final : public net::HttpEntry {
public:
    explicit AckEntry(std::size_t bytes) : bytes_(bytes) {}
    std::shared_ptr<net::HttpPage> page(const net::HttpRequest&) override {
        auto res = std::make_shared<net::HttpPage>();
        res->result(404);
        // Sets the length header for the empty body, so a plain HTTP client knows where the answer
        // ends.
        res->prepare_payload();
        return res;
    }
    void upgrade(std::unique_ptr<net::WsSocket> socket, std::optional<boost::asio::ip::tcp::endpoint>,
                 const net::HttpRequest& req) override {
        // The temporary pointer is gone after this line; the handler that start passes on holds
        // the connection from then on.
        std::make_shared<AckConn>(std::move(socket), bytes_)->start(req);
    }

private:
    std::size_t bytes_;
};

// On a loopback port, its own thread; TLS with `leaf` when given.
class AckServer {
public:
    // Port 0 lets the system pick a free port, which host_port reads back. The acceptor is
    // listening once it is constructed, so a client may connect before the thread has begun to
    // run.
    AckServer(const test::TestCert* leaf, std::size_t bytes)
        : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}), bytes_(bytes) {
        if (leaf != nullptr) {
            const std::string cert = test::cert_pem(*leaf);
            const std::string key = test::key_pem(*leaf);
            tls_.use_certificate_chain(boost::asio::buffer(cert));
            tls_.use_private_key(boost::asio::buffer(key), boost::asio::ssl::context::pem);
            // The TLS context and this flag are settled before the thread starts and not changed
            // after, so the accept handler reads them without a lock.
            secure_ = true;
        }
        // An accept must be pending before the thread starts, because run returns at once when the
        // context has no work.
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~AckServer() {
        // Stopping makes run return even with an accept or connections still pending. The join
        // must follow before the members are destroyed, since the thread uses them and a joinable
        // std::thread may not be destroyed.
        io_.stop();
        thread_.join();
    }
    std::string host_port() const { return "127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }

private:
    void accept() {
        acceptor_.async_accept([this](boost::beast::error_code ec, boost::asio::ip::tcp::socket s) {
            if (ec) return;
            net::HttpEntrySetup setup;
            setup.head_max = 4096;
            setup.timeout = std::chrono::seconds(30);
            net::http_entry_start(std::make_unique<AckEntry>(bytes_), std::move(s), secure_ ? &tls_ : nullptr, setup);
            // Waits for the next connection; after an error the handler returns earlier and no
            // more are accepted.
            accept();
        });
    }

    // Declared before the acceptor, which is constructed from it and must be destroyed first.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ssl::context tls_{boost::asio::ssl::context::tls_server};
    bool secure_ = false;
    std::size_t bytes_;
    std::thread thread_;
};

// One message of `bytes` out through the client per round; the server reads it whole and answers one
// byte, so a round is the whole transfer.
void transfer(benchmark::State& state, bool secure, std::size_t bytes) {
    test::TestPki pki;
    AckServer server(secure ? &pki.loopback : nullptr, bytes);
    net::NetLimits limits;
    // Connecting and any TLS handshake happen before the loop, so the rounds time only the
    // messages.
    auto client = ws_open(ServerAddress{server.host_port(), "/", secure}, std::chrono::seconds(5), limits, &pki.config);
    if (!client) {
        state.SkipWithError(client.error().error.text.c_str());
        return;
    }
    const std::vector<std::uint8_t> message(bytes, 0x5a);
    const double cpu_before = process_cpu_ms();
    for (auto _ : state) {
        // The one-byte answer comes only after the server has read the whole message, so waiting
        // for it keeps a round from ending with data still in flight.
        if (!client->write(message, std::chrono::seconds(30)) || !client->read(std::chrono::seconds(30))) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    // Both ends' CPU a round: near the wall time, the system ran the two ends on one core in turn,
    // so the figure is the sum of their work rather than the slower one's.
    state.counters["both_ends_cpu_ms"] = (process_cpu_ms() - cpu_before) / static_cast<double>(state.iterations());
    // Counts the outgoing message alone, 1,048,576 bytes a round for 1 MiB, and leaves out the
    // answer.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    client->close(std::chrono::seconds(1));
}

void BM_PlainTransfer(benchmark::State& state, std::size_t bytes) { transfer(state, false, bytes); }
void BM_TlsTransfer(benchmark::State& state, std::size_t bytes) { transfer(state, true, bytes); }
BENCHMARK_CAPTURE(BM_PlainTransfer, 1MiB, std::size_t{1} << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TlsTransfer, 1MiB, std::size_t{1} << 20)->Unit(benchmark::kMillisecond);

}  // namespace

// The guest benchmarks belong to the same program and register themselves without a main, so this
// one runs them too and must stay the only one.
BENCHMARK_MAIN();
