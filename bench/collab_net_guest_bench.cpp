// The guest's reading side and the link's frame step, part of bench_collab_net. Goals: a guest
// reading a message (decode, resume point, event) within 1.3 times decoding it alone; the link
// handing over 10,000 events within 2 ms; a rejoin's catch-up of 1,000 batches (read, then applied)
// within twice applying the same batches through the replica.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/position_key.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab_net/guest/guest_reader.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace {

using namespace zelto;

constexpr std::uint32_t kAuthor = 2;

// Position keys in ascending order, one per batch.
const std::vector<std::string>& keys() {
    static const std::vector<std::string> out = [] {
        std::vector<std::string> k;
        std::optional<std::string> last;
        for (int i = 0; i < 20'000; ++i) {
            last = *position_key_between(last, std::nullopt);
            k.push_back(*last);
        }
        return k;
    }();
    return out;
}

// A batch of another member: a rectangle made on the page and named, then moved.
Accepted batch_of(std::uint64_t seq, NodeId page) {
    const NodeId id = (std::uint64_t{kAuthor} << 32) + seq;
    Accepted a;
    a.seq = seq;
    a.author = kAuthor;
    a.batch_id = seq;
    a.changes.push_back(ChangeCreate{id, Json{{"type", "rectangle"}}, page, keys().at(seq),
                                     {{NodeProp::width, Json(100.0)}, {NodeProp::height, Json(40.0)}}});
    a.changes.push_back(ChangeSet{id, NodeProp::name, Json("Card " + std::to_string(seq))});
    a.changes.push_back(
        ChangeSet{id, NodeProp::transform, Json::array({1.0, 0.0, 0.0, 1.0, static_cast<double>(seq % 900), 8.0})});
    return a;
}

struct Session {
    ClientReplica replica;
    NodeId page = 0;
};

// A guest's replica just welcomed into a file of one empty page.
Session welcomed() {
    const Document doc = doc_new_document("Bench");
    Session s;
    s.page = doc.pages.at(0);
    Welcome w;
    w.session = 1;
    w.client_id = 1;
    w.catch_up = collab_snapshot_catch_up(*collab_snapshot_changes(collab_doc_from_document(doc)));
    auto r = replica_from_welcome(ServerMessage{std::move(w)});
    if (r) s.replica = std::move(*r);
    return s;
}

std::vector<WireBytes> changes_messages(std::size_t n, NodeId page) {
    std::vector<WireBytes> out;
    for (std::uint64_t i = 1; i <= n; ++i) out.push_back(*wire_encode_server_msg(ServerChanges{batch_of(i, page)}));
    return out;
}

GuestReaderContext reader_context(const InboxHandle& inbox) {
    GuestReaderContext ctx;
    ctx.server = ServerAddress{"127.0.0.1:47900", "/", false};
    ctx.file = "f";
    ctx.token = "t";
    ctx.limits = net::NetLimits{};
    ctx.commands = std::make_shared<GuestChannel>(1);  // the welcome's note to the writer is dropped here
    ctx.inbox = inbox;
    ctx.resume = std::make_shared<SharedResume>(ResumePoint{.session = 1, .seq = 0, .client_id = 1});
    return ctx;
}

void BM_WireDecodeServerMessage(benchmark::State& state) {
    const auto messages = changes_messages(static_cast<std::size_t>(state.range(0)), 1);
    for (auto _ : state)
        for (const auto& m : messages) benchmark::DoNotOptimize(wire_decode_server_msg(m, std::uint64_t{1} << 26));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WireDecodeServerMessage)->Arg(1'000)->Unit(benchmark::kMillisecond);

// The same messages through the guest's reader, the inbox drained as the engine would.
void BM_GuestReadMessage(benchmark::State& state) {
    const auto messages = changes_messages(static_cast<std::size_t>(state.range(0)), 1);
    InboxHandle inbox;
    const GuestReaderContext ctx = reader_context(inbox);
    SessionView view;
    for (auto _ : state) {
        for (const auto& m : messages) {
            auto decoded = wire_decode_server_msg(m, ctx.limits.server_message_max);
            if (!decoded) state.SkipWithError("a message didn't decode");
            if (decoded) benchmark::DoNotOptimize(GuestReader::on_message(std::move(*decoded), ctx, view));
        }
        benchmark::DoNotOptimize(inbox.drain());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GuestReadMessage)->Arg(1'000)->Unit(benchmark::kMillisecond);

// The link's frame step: every inbox drained. A session thread refills its inbox between rounds.
void BM_NetLinkPollEvents(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    Channel<int> filled;
    NetLinkSeams seams;
    seams.publish = [&filled, n](GuestConfig config, ServerAddress, std::string, std::optional<std::string>,
                                 std::shared_ptr<const Document>, bool) {
        while (auto c = config.commands->receive()) {
            if (std::holds_alternative<guest_command::Leave>(*c)) return;
            for (std::uint32_t i = 0; i < n; ++i) config.inbox.push(net_event::Signal{i, PeerSignal{"chat", "hi"}});
            filled.send(1);
        }
    };
    NetLink link({}, std::move(seams));
    PublishOptions o;
    o.server = "ws://127.0.0.1:9/";
    if (!link.publish(1, o)) {
        state.SkipWithError("the session didn't start");
        return;
    }
    std::size_t got = 0;
    for (auto _ : state) {
        state.PauseTiming();
        link.send(1, Ping{});
        filled.receive();
        state.ResumeTiming();
        got = link.poll_events().size();
    }
    if (got != n) state.SkipWithError("events went missing");
    link.close_session(1);
}
BENCHMARK(BM_NetLinkPollEvents)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The anchor of the catch-up: the batches handed to the replica one message at a time.
void BM_ReplicaApplyBatches(benchmark::State& state) {
    const Session base = welcomed();
    std::vector<ServerMessage> messages;
    for (std::uint64_t i = 1; i <= static_cast<std::uint64_t>(state.range(0)); ++i)
        messages.emplace_back(ServerChanges{batch_of(i, base.page)});
    for (auto _ : state) {
        state.PauseTiming();
        ClientReplica r = base.replica;
        auto copy = messages;
        state.ResumeTiming();
        bool ok = true;
        for (auto& m : copy)
            if (auto out = replica_handle_message(r, std::move(m), {}); !out) {
                state.SkipWithError(collab_error_text(out.error()).c_str());
                ok = false;
                break;
            }
        if (!ok) break;
        if (r.seq != static_cast<std::uint64_t>(state.range(0))) state.SkipWithError("batches went missing");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReplicaApplyBatches)->Arg(1'000)->Unit(benchmark::kMillisecond);

// A rejoin's welcome carrying the same batches as a delta: read by the guest, then applied.
void BM_GuestCatchUp(benchmark::State& state) {
    Session base = welcomed();
    replica_mark_disconnected(base.replica);
    Welcome w;
    w.session = 1;
    w.client_id = 1;
    w.seq = static_cast<std::uint64_t>(state.range(0));
    DeltaCatchUp delta;
    for (std::uint64_t i = 1; i <= w.seq; ++i) delta.batches.push_back(batch_of(i, base.page));
    w.catch_up = std::move(delta);
    const WireBytes bytes = *wire_encode_server_msg(w);
    InboxHandle inbox;
    const GuestReaderContext ctx = reader_context(inbox);
    for (auto _ : state) {
        state.PauseTiming();
        ClientReplica r = base.replica;
        SessionView view;
        state.ResumeTiming();
        auto decoded = wire_decode_server_msg(bytes, ctx.limits.server_message_max);
        if (!decoded) {
            state.SkipWithError("the welcome didn't decode");
            break;
        }
        (void)GuestReader::on_message(std::move(*decoded), ctx, view);
        bool ok = true;
        for (auto& [session, e] : poll_events(inbox, {}))
            if (auto* s = std::get_if<net_event::Server>(&e))
                if (auto* welcome = std::get_if<Welcome>(&s->message))
                    if (auto out = replica_rejoin(r, std::move(*welcome), {}); !out) {
                        state.SkipWithError(collab_error_text(out.error()).c_str());
                        ok = false;
                    }
        if (!ok) break;
        if (r.seq != w.seq || r.server.doc.nodes.size() != base.replica.server.doc.nodes.size() + w.seq)
            state.SkipWithError("the catch-up went missing");
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        (void)ctx.commands->try_receive();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GuestCatchUp)->Arg(1'000)->Unit(benchmark::kMillisecond);

}  // namespace
