/*
 * Turns the server's counters into the text page a Prometheus scraper reads, and works out
 * per-second rates for it. Samples of two running totals go into a short window under a mutex, and
 * the rates are the difference between the window's two ends divided by the time between them. The
 * page builder keeps no state: it formats the counters, the committer's statistics, the rates and
 * the process state its caller passes in.
 */
#include "server_metrics.hpp"

#include <fmt/format.h>

namespace zelto::server {

namespace {

// Indexed by the enum's value, so the order here must follow SrvRefusal's. A name too many doesn't
// compile, but one too few does, and leaves an empty label at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(SrvRefusal::count)> kSrvRefusalNames{
    "protocol", "key", "token", "code", "rate", "capacity", "store", "request", "size", "lease", "unproven"};

}  // namespace

void SrvRates::sample(std::uint64_t batches, std::uint64_t bytes_in) {
    std::lock_guard lock(mutex_);
    // The steady clock keeps a change of the system's time out of the rates. Eleven samples taken
    // a second apart span ten seconds, so the twelfth pushes out the oldest.
    samples_.push_back(Sample{std::chrono::steady_clock::now(), batches, bytes_in});
    while (samples_.size() > 11) samples_.pop_front();
}

SrvRates::PerSecond SrvRates::per_second() const {
    std::lock_guard lock(mutex_);
    // A rate needs two points, so until the second sample both rates are 0.
    if (samples_.size() < 2) return {};
    const double secs = std::chrono::duration<double>(samples_.back().at - samples_.front().at).count();
    // Two samples with the same time would divide by zero.
    if (secs <= 0) return {};
    // Totals of 100 and 150 batches ten seconds apart give 5 per second. The subtraction is
    // unsigned: the totals must never go down, or the difference wraps to a huge number.
    return {static_cast<double>(samples_.back().batches - samples_.front().batches) / secs,
            static_cast<double>(samples_.back().bytes_in - samples_.front().bytes_in) / secs};
}

// Each atomic is loaded on its own while other threads may still count, so the figures on one page
// can be a few events apart.
std::string srv_metrics_text(const SrvMetrics& m, const CommitterStats& c, SrvRates::PerSecond rates, const SrvState& now) {
    std::string out = fmt::format(
        "# TYPE zelto_files_open gauge\nzelto_files_open {}\n"
        "# TYPE zelto_connections gauge\nzelto_connections {}\n"
        "# TYPE zelto_guests gauge\nzelto_guests {}\n"
        "# TYPE zelto_guests_joined_total counter\nzelto_guests_joined_total {}\n"
        "# TYPE zelto_batches_total counter\nzelto_batches_total {}\n"
        "# TYPE zelto_batch_bytes_total counter\nzelto_batch_bytes_total {}\n"
        "# TYPE zelto_bytes_received_total counter\nzelto_bytes_received_total {}\n"
        "# HELP zelto_batches_per_second Batches stored per second over the last ten seconds.\n"
        "# TYPE zelto_batches_per_second gauge\nzelto_batches_per_second {:.3f}\n"
        "# HELP zelto_bytes_received_per_second Bytes received per second over the last ten seconds.\n"
        "# TYPE zelto_bytes_received_per_second gauge\nzelto_bytes_received_per_second {:.3f}\n"
        "# TYPE zelto_store_commits_total counter\nzelto_store_commits_total {}\n"
        "# TYPE zelto_store_failures_total counter\nzelto_store_failures_total {}\n",
        now.open, m.connections.load(), now.members, m.guests.load(), c.batches, c.batch_bytes, m.bytes_in.load(), rates.batches,
        rates.bytes_in, c.commits, m.store_failures.load());
    // The flags are turned into 1 and 0 because fmt would print a bool as true or false, which is
    // no sample value.
    out += fmt::format("# HELP zelto_can_serve 1 while the process can take a file: its database reachable and writing, its leases answering.\n"
                       "# TYPE zelto_can_serve gauge\nzelto_can_serve {}\n"
                       "# HELP zelto_max_guests_per_file The people one file's live session takes at most.\n"
                       "# TYPE zelto_max_guests_per_file gauge\nzelto_max_guests_per_file {}\n",
                       now.can_serve ? 1 : 0, now.max_guests);
    out += "# TYPE zelto_refusals_total counter\n";
    // A reason never counted still gets its line with 0, so its series exists from the first
    // scrape.
    for (std::size_t i = 0; i < kSrvRefusalNames.size(); ++i)
        out += fmt::format("zelto_refusals_total{{reason=\"{}\"}} {}\n", kSrvRefusalNames[i], m.refused[i].load());
    // How long a change waits from its handling to its commit on disk.
    out += "# HELP zelto_store_commit_seconds Time from a change's handling to its commit.\n"
           "# TYPE zelto_store_commit_seconds histogram\n";
    // Prometheus buckets are cumulative while latency_counts holds each bucket's own count: counts
    // of 3, 2 and a last 1 come out as 3, 5 and 6.
    std::uint64_t below = 0;
    for (std::size_t i = 0; i < std::size(kCommitLatencyBoundsUs); ++i) {
        below += c.latency_counts[i];
        out += fmt::format("zelto_store_commit_seconds_bucket{{le=\"{}\"}} {}\n",
                           static_cast<double>(kCommitLatencyBoundsUs[i]) / 1e6, below);
    }
    // The last count has no bound in the table and goes only into +Inf. The same total serves as
    // the histogram's count, since those two must agree.
    below += c.latency_counts.back();
    out += fmt::format("zelto_store_commit_seconds_bucket{{le=\"+Inf\"}} {}\nzelto_store_commit_seconds_sum {:.6f}\n"
                       "zelto_store_commit_seconds_count {}\n",
                       below, static_cast<double>(c.latency_sum_us) / 1e6, below);
    out += fmt::format("# HELP zelto_store_writable 1 while the store's writes go through.\n"
                       "# TYPE zelto_store_writable gauge\nzelto_store_writable {}\n"
                       "# HELP zelto_store_log_bytes Bytes of the database's write-ahead log on disk.\n"
                       "# TYPE zelto_store_log_bytes gauge\nzelto_store_log_bytes {}\n",
                       now.store_writable ? 1 : 0, now.store_log_bytes);
    out += fmt::format("# HELP zelto_accept_pauses_total Times new connections waited: the process was out of descriptors or memory.\n"
                       "# TYPE zelto_accept_pauses_total counter\nzelto_accept_pauses_total {}\n",
                       m.accept_pauses.load());
    out += fmt::format("# HELP zelto_large_opens_waiting Large files' opens waiting for a store thread the others leave free.\n"
                       "# TYPE zelto_large_opens_waiting gauge\nzelto_large_opens_waiting {}\n",
                       now.large_opens_waiting);
    return out;
}

}  // namespace zelto::server
