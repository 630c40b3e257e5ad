// The hub's main loop on a session of the host and guests, without sockets: each connection's
// writer queue is emptied between rounds, outside the timing. Goals: 1,000 batches of 10 changes
// handled and sent to 8 guests within twice the store's own handling of the same batches; one
// message flushed to 64 connections within 1.5 times the same to one (one encoding for all); a join
// under a name many joined and left under before costs the same after 20,000 of them as after 2,000
// (within twice, per join).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "broadcast_workload.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/hub/hub_core.hpp"

namespace {

using namespace zelto;

using bench::kBroadcastBatches;

HubDoc fresh_store() { return collab_hub_new(bench::broadcast_document(), HubLimits{}, [] { return std::uint64_t{7}; }); }

Hello guest_hello(std::size_t i) {
    Hello h;
    h.file = "f";
    h.token = "t";
    h.name = "Guest " + std::to_string(i);
    h.version = "0.5.1 signals";
    return h;
}

// A hub with its host and `guests` connections whose queues hold a whole round.
struct Session {
    InboxHandle host_inbox;
    ByteCounter hub_queued = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::vector<ConnOutbox> outboxes;
    std::unique_ptr<HubCore> core;
    NetInstant now = NetInstant{} + std::chrono::hours(1);

    explicit Session(std::size_t guests) {
        net::NetLimits limits;
        limits.outbox_capacity = kBroadcastBatches * 4;
        core = std::make_unique<HubCore>(fresh_store(), "f", "t", limits, host_inbox);
        (void)core->admit_host("Host");
        for (std::size_t i = 0; i < guests; ++i) {
            const ConnOutbox o = ConnOutbox::make(limits, std::make_shared<std::atomic<std::uint64_t>>(0), hub_queued);
            outboxes.push_back(o);
            core->on_new_connection(HubNewConnection{i + 1, o, guest_hello(i), *parse_ip_address("127.0.0.1"), {}});
            core->flush();
        }
        empty();
    }
    // What the writers would have sent.
    void empty() {
        for (const auto& o : outboxes)
            while (o.queue->try_receive()) {
            }
        (void)host_inbox.drain();
    }
};

void BM_HubHandleMessage(benchmark::State& state) {
    const auto batches = bench::broadcast_batches();
    HubDoc store = fresh_store();
    Hello host;
    host.version = "0.5.1 signals hosting";
    const std::uint32_t client = std::get<Admitted>(collab_hub_admit(store, host, Access::edit)).client_id;
    for (std::size_t i = 0; i < 8; ++i) (void)collab_hub_admit(store, guest_hello(i), Access::edit);
    std::uint64_t id = 0;
    for (auto _ : state) {
        for (const auto& b : batches) {
            auto out = collab_hub_handle_message(store, client, ClientChanges{b, store.seq, ++id});
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBroadcastBatches));
}
BENCHMARK(BM_HubHandleMessage)->Unit(benchmark::kMillisecond);

void BM_HubBroadcast(benchmark::State& state) {
    const auto batches = bench::broadcast_batches();
    Session s(static_cast<std::size_t>(state.range(0)));
    std::uint64_t id = 0;
    for (auto _ : state) {
        for (const auto& b : batches) {
            s.core->on_message(1, ClientChanges{b, s.core->store().seq, ++id}, s.now);
            s.core->flush();
        }
        state.PauseTiming();
        s.empty();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBroadcastBatches));
}
BENCHMARK(BM_HubBroadcast)->Arg(8)->Unit(benchmark::kMillisecond);

// Only the flush is timed: the host's batch is handled first, then its broadcast goes out.
void BM_HubOutboxFlush(benchmark::State& state) {
    const auto batches = bench::broadcast_batches();
    Session s(static_cast<std::size_t>(state.range(0)));
    std::uint64_t id = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        s.core->on_host_message(ClientChanges{batches[next], s.core->store().seq, ++id}, s.now);
        next = (next + 1) % batches.size();
        const auto t0 = std::chrono::steady_clock::now();
        s.core->flush();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        s.empty();
    }
}
BENCHMARK(BM_HubOutboxFlush)->Arg(1)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Joins that each leave again, all asking for the host's name: the hub names each one apart from the
// host and from the authors of the file's comments. Per join, over `range(0)` of them on one hub.
void BM_HubRejoinsOneName(benchmark::State& state) {
    const auto joins = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Document doc = bench::broadcast_document();
        for (std::uint64_t i = 1; i <= 20; ++i) {
            Comment c;
            c.id = i;
            c.message.author = i % 2 ? "Sam" : "Ann";
            c.message.text = "note";
            doc.comments.mut().push_back(c);
        }
        HubDoc store = collab_hub_new(std::move(doc), HubLimits{}, [] { return std::uint64_t{7}; });
        Hello host = guest_hello(0);
        host.token.clear();  // the store alone, which keeps no token: the hub core compares them
        host.name = "Sam";
        (void)collab_hub_admit(store, host, Access::edit);
        state.ResumeTiming();
        for (std::size_t i = 0; i < joins; ++i) {
            auto admitted = collab_hub_admit(store, host, Access::edit);
            const std::uint32_t client = std::get<Admitted>(admitted).client_id;
            benchmark::DoNotOptimize(admitted);
            auto left = collab_hub_leave(store, client);
            benchmark::DoNotOptimize(left);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * joins));
}
BENCHMARK(BM_HubRejoinsOneName)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
