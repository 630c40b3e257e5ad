#pragma once
// What /metrics counts and the page it makes of it.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "zelto/server/store_committer.hpp"

namespace zelto::server {

// Why something was refused.
// `lease`: a guest sent to join again where its file's lease is held; `store`: the database failed
// or can't be reached.
// `unproven`: an address had its most connections waiting for their hello.
enum class SrvRefusal : std::uint8_t { protocol, key, token, code, rate, capacity, store, request, size, lease, unproven, count };

struct SrvMetrics {
    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint64_t> guests{0};
    std::atomic<std::uint64_t> bytes_in{0};
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(SrvRefusal::count)> refused{};
    std::atomic<std::uint64_t> store_failures{0};
    // Times the accept loop waited, out of descriptors or memory.
    std::atomic<std::uint64_t> accept_pauses{0};
    // Pages asked for whose request was read (before they are built): a network thread has each in hand.
    std::atomic<std::uint64_t> pages_asked{0};
    void refuse(SrvRefusal why) { ++refused[static_cast<std::size_t>(why)]; }
};

// Counters sampled once a second, so the page can give rates over the last ten seconds.
class SrvRates {
public:
    void sample(std::uint64_t batches, std::uint64_t bytes_in);
    struct PerSecond {
        double batches = 0;
        double bytes_in = 0;
    };
    PerSecond per_second() const;

private:
    struct Sample {
        std::chrono::steady_clock::time_point at;
        std::uint64_t batches = 0;
        std::uint64_t bytes_in = 0;
    };
    mutable std::mutex mutex_;
    std::deque<Sample> samples_;
};

// What the process can do now, beside its counters.
struct SrvState {
    std::size_t open = 0;
    std::uint64_t members = 0;
    bool can_serve = true;  // its store reachable and writing, its leases answering
    std::uint64_t max_guests = 0;
    bool store_writable = true;
    std::uint64_t store_log_bytes = 0;  // its database's write-ahead log on disk
    std::size_t large_opens_waiting = 0;  // large files' opens waiting their turn
};

// The Prometheus text of the counters and the process's state.
std::string srv_metrics_text(const SrvMetrics& m, const CommitterStats& c, SrvRates::PerSecond rates, const SrvState& now);

}  // namespace zelto::server
