// The server cluster measured from outside: a PostgreSQL of its own, N server processes on it and the
// proxy in front, all on loopback, and many guests speaking the live-session protocol through the proxy,
// each file's guests routed to one process. For each process count: accepted batches per second with
// every guest keeping `--window` batches in flight, or each guest editing `--rate` times a second, and
// the edit-to-receipt times (a batch sent to its own acceptance coming back); then `--kills` times a
// process killed and started again: the time from the kill to each of its guests' next accepted batch
// (a fresh join through the proxy included, after back-offs of 100 ms doubling to 1 s). Every accepted
// seq of a file is checked to belong to one batch, and every batch to be accepted once.
// Not among the benchmarks CI runs once (a run takes minutes); by hand, for example:
//   bench_server_cluster --processes 1,3 --files 100 --guests 10 --seconds 10 --server-cores 1,2,3
// `--store sqlite` runs one process on its embedded store; `--db-cores` pins the database; `--tls on`
// has the guests speak TLS to the proxy, which ends it as the shipped layout does; `--tls server` has
// each process end it (`--tls-cert`), its files' guests connecting to it without the proxy;
// `--proxy off` has them connect so over plain WebSocket. `--help` lists the options; an unknown one or a
// value out of its form is refused before anything starts.
// A long run of the embedded store, 1 GB published and edited in an hour with its log and database sampled
// every 10 s and every acknowledged edit and publication read back after a kill and a restart:
//   bench_server_cluster --store sqlite --proxy off --processes 1 --files 8 --guests 2 --rate 0.7
//     --edit-bytes 2048 --publish-every 60 --publish-bytes 4000000 --seconds 3600 --sample log.tsv --reopen on
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "broadcast_workload.hpp"
#include "zelto/collab/hub.hpp"
#include "cluster_proxy.hpp"
#include "pg_cluster.hpp"
#include "server_process.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/collab_net/lease_proof.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/base/unique_fd.hpp"
#include "zelto/testkit/loopback.hpp"
#include "zelto/testkit/ws_frames.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace {

using namespace zelto;
using namespace zelto::server;
using testkit::ws_frame;
using testkit::WsMask;
using testkit::WsOpcode;
using Clock = std::chrono::steady_clock;

// Set by SIGINT, SIGTERM or SIGHUP: the run stops at its next wait and stops what it started.
std::atomic<bool> g_load_interrupted{false};

extern "C" void load_on_signal(int) { g_load_interrupted = true; }

// Waits `limit` or until `done` says yes, whichever is first; false when interrupted.
template <class Done>
bool load_wait(Done&& done, std::chrono::milliseconds limit) {
    (void)testkit::wait_until([&] { return g_load_interrupted || done(); }, limit);
    return !g_load_interrupted;
}
bool load_pause(std::chrono::milliseconds limit) {
    return load_wait([] { return false; }, limit);
}

struct LoadOptions {
    std::vector<int> processes{1, 3};
    std::size_t files = 100;
    std::size_t guests = 10;  // per file
    double seconds = 10;
    std::size_t window = 4;  // batches in flight per guest when there is no rate
    double rate = 0;         // edits a second per guest; 0: as fast as the window allows
    int kills = 0;
    std::vector<int> server_cores;  // one per process, in turn; none: left to the system
    std::vector<int> db_cores;      // the database's; none: the benchmark's own
    bool sqlite = false;            // one process on its embedded store instead of PostgreSQL
    bool tls = false;               // the guests speak TLS to the proxy, which ends it
    bool tls_in_server = false;     // or to the processes, which end it, with no proxy between
    bool proxy = true;              // false: the guests connect to their file's process
    unsigned threads = 1;           // each process's thread pool
    // The ports the database, the proxy and the processes take, in that order, from those free in the
    // range; none: each takes a free port of the system's choosing.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> ports;
    std::size_t edit_bytes = 0;     // each edit's name padded to this many bytes; 0: as the workload has it
    double publish_every = 0;       // seconds between publications while measuring; 0: none
    std::size_t publish_bytes = 0;  // their layers' names together about this many bytes
    std::string sample;             // where the embedded store's file sizes go every 10 s; empty: nowhere
    bool reopen = false;            // the process killed and started again at the end, and what it acknowledged read back
};

// The workload's batches, each name padded to `bytes` with letters that vary, so no page of them repeats.
std::vector<std::vector<ChangeOp>> load_batches(std::size_t bytes) {
    auto out = bench::broadcast_batches();
    std::uint64_t mix = 0x9E3779B97F4A7C15ULL;
    for (auto& batch : out)
        for (ChangeOp& op : batch) {
            auto& set = std::get<ChangeSet>(op);
            std::string name = set.value.json().get<std::string>();
            while (name.size() < bytes) {
                mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
                name.push_back(static_cast<char>('a' + (mix >> 59) % 26));
            }
            set.value = CompactJson(Json(std::move(name)));
        }
    return out;
}

// The workload's document with each layer named `tag` and padded so the names come to about `bytes`.
Document load_published_document(const std::string& tag, std::size_t bytes) {
    Document d = bench::broadcast_document();
    const std::size_t each = bytes / bench::kBroadcastLayers;
    for (NodeId id = 2; id < 2 + bench::kBroadcastLayers; ++id) {
        Node n = *doc_node(d, id);
        n.name = fmt::format("{} {}", tag, id);
        for (std::size_t i = 0; n.name.size() < each; ++i) n.name.push_back(static_cast<char>('a' + (i * 7 + id) % 26));
        doc_nodes_insert(d.nodes, id, NodeRef::make(std::move(n)));
    }
    return d;
}

// The next port of the range from `next` on that nothing holds on loopback, moving `next` past it; 0 when
// there is no range (the caller's own choosing), or none left (the caller then fails).
std::uint16_t load_next_port(const LoadOptions& o, std::uint32_t& next) {
    if (!o.ports) return 0;
    for (; next <= o.ports->second; ++next) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(next));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // As the listeners bind: a port whose last connections linger in TIME_WAIT is free to them.
        const int on = 1;
        if (fd >= 0) (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (fd >= 0) ::close(fd);
        if (free) return static_cast<std::uint16_t>(next++);
    }
    return 0;
}

// What every guest adds to, and what the run reads.
struct LoadShared {
    std::atomic<bool> stop{false};
    // Edits start once every guest has joined, so no backlog from the joins is measured.
    std::atomic<bool> go{false};
    std::atomic<bool> measuring{false};
    std::atomic<std::uint64_t> accepted{0};
    std::atomic<std::uint64_t> rejected{0};
    std::atomic<std::uint64_t> joined{0};
    std::atomic<std::uint64_t> lost{0};  // connections that ended under a guest
    std::mutex mutex;
    std::vector<double> latencies_ms;
    // The kill being timed: its number and moment; each guest cut off by it adds its wait once.
    std::atomic<int> kill{0};
    std::atomic<std::int64_t> kill_at{0};
    std::vector<double> failover_ms;
    // Per file: each accepted seq's batch (guest, batch id); per guest: the batch ids accepted.
    std::vector<std::mutex> file_mutexes;
    std::vector<std::map<std::uint64_t, std::pair<std::size_t, std::uint64_t>>> seqs;
    std::atomic<std::uint64_t> seq_conflicts{0};
    std::atomic<std::uint64_t> accepted_twice{0};
    std::atomic<std::uint64_t> accepted_bytes{0};  // the accepted edits' names
    // Per file, under its mutex: each layer's last accepted name, by the seq that set it.
    std::vector<std::map<NodeId, std::pair<std::uint64_t, const CompactJson*>>> last_names;
    std::vector<std::vector<ChangeOp>> batches;
    LoadShared(std::size_t files, std::vector<std::vector<ChangeOp>> edits)
        : file_mutexes(files), seqs(files), last_names(files), batches(std::move(edits)) {}
};

struct LoadFile {
    std::string id;
    std::string token;
};

std::int64_t load_now_ns() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// One guest on its own thread: a plain socket, frames parsed as they come.
class LoadGuest {
public:
    LoadGuest(LoadShared& shared, const LoadOptions& o, std::uint16_t front, std::size_t index, std::size_t file,
              const LoadFile& f, SSL_CTX* tls)
        : shared_(shared), o_(o), front_(front), index_(index), file_(file), f_(f), tls_(tls) {}
    ~LoadGuest() { SSL_free(ssl_); }

    // A fresh join's welcome, or nothing when the file can't be joined.
    std::optional<Welcome> welcome_once() {
        keep_welcome_ = true;
        const bool in = join();
        keep_welcome_ = false;
        (void)drop();
        return in ? std::move(welcome_) : std::nullopt;
    }

    void run() {
        const auto& batches = shared_.batches;
        auto backoff = std::chrono::milliseconds(100);
        auto next_due = Clock::now();
        while (!shared_.stop) {
            if (!fd_.valid()) {
                if (!join()) {
                    std::this_thread::sleep_for(backoff);
                    backoff = std::min(backoff * 2, std::chrono::milliseconds(1000));
                    continue;
                }
                backoff = std::chrono::milliseconds(100);
                next_due = Clock::now();
            }
            if (!shared_.go) {
                if (!read_some(100)) drop();
                next_due = Clock::now() + phase();
                continue;
            }
            const auto now = Clock::now();
            if (o_.rate <= 0) {
                while (in_flight_.size() < o_.window && send(batches[(index_ + batch_id_) % batches.size()])) {}
            } else if (now >= next_due) {
                (void)send(batches[(index_ + batch_id_) % batches.size()]);
                next_due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o_.rate));
                if (next_due < now) next_due = now;
            }
            const auto wait = o_.rate <= 0 ? std::chrono::milliseconds(200)
                                           : std::chrono::duration_cast<std::chrono::milliseconds>(next_due - Clock::now());
            if (!read_some(static_cast<int>(std::max<std::int64_t>(0, wait.count())))) drop();
        }
    }

private:
    // Guests' first edits spread over one period, so they don't all come at once.
    Clock::duration phase() const {
        if (o_.rate <= 0) return {};
        const double at = static_cast<double>(index_) * 0.6180339887;
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>((at - std::floor(at)) / o_.rate));
    }

    bool join() {
        const int fd = testkit::loopback_connect(front_);
        if (fd < 0) return false;
        fd_ = UniqueFd(fd);
        buf_.clear();
        if (tls_ != nullptr) {
            ssl_ = SSL_new(tls_);
            if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_.get()) != 1 ||
                X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), "127.0.0.1") != 1 || SSL_connect(ssl_) != 1)
                return drop();
        }
        const std::string req = fmt::format(
            "GET /?file={}&{}={} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
            f_.id, kLeaseProofParam, lease_proof(f_.token), front_);
        if (!write_all({reinterpret_cast<const std::uint8_t*>(req.data()), req.size()})) return drop();
        for (;;) {
            const std::string_view seen(reinterpret_cast<const char*>(buf_.data()), buf_.size());
            if (const auto e = seen.find("\r\n\r\n"); e != std::string_view::npos) {
                if (!seen.starts_with("HTTP/1.1 101")) return drop();
                buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(e + 4));
                break;
            }
            if (!fill(5000)) return drop();
        }
        Hello h;
        h.file = f_.id;
        h.token = f_.token;
        h.name = "Guest " + std::to_string(index_);
        h.version = "0.5.1 signals";
        if (!send_msg(h)) return drop();
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            if (!fill(1000)) return drop();
            std::optional<ServerMessage> m;
            while ((m = take_message())) {
                if (const auto* w = std::get_if<Welcome>(&*m)) {
                    client_ = w->client_id;
                    seq_ = w->seq;
                    ++shared_.joined;
                    if (keep_welcome_) welcome_ = *w;
                    return true;
                }
                if (std::holds_alternative<Refused>(*m)) return drop();
            }
            if (closed_) return drop();
        }
        return drop();
    }

    // The connection given up: what was in flight is never sent again, so no batch can count twice.
    bool drop() {
        if (fd_.valid() && client_ != 0) {
            ++shared_.lost;
            cut_by_ = shared_.kill.load();
        }
        SSL_free(ssl_);
        ssl_ = nullptr;
        fd_ = UniqueFd();
        client_ = 0;
        closed_ = false;
        in_flight_.clear();
        return false;
    }

    bool send(const std::vector<ChangeOp>& changes) {
        ++batch_id_;
        if (!send_msg(ClientChanges{changes, seq_, batch_id_})) {
            drop();
            return false;
        }
        in_flight_[batch_id_] = {Clock::now(), &changes};
        return true;
    }

    bool send_msg(const ClientMessage& m) {
        const auto bytes = wire_encode_client_msg(m);
        if (!bytes) return false;
        const auto frame = ws_frame(WsOpcode::binary, *bytes, true, WsMask{1, 2, 3, 4});
        return write_all(frame);
    }

    bool write_all(std::span<const std::uint8_t> bytes) {
        if (ssl_ == nullptr) return testkit::send_all(fd_.get(), bytes);
        while (!bytes.empty()) {
            const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
            if (n <= 0) return false;
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Waits up to `ms` for bytes, then handles every whole message; false when the connection ended.
    bool read_some(int ms) {
        if (!fd_.valid()) return false;
        if (!fill(ms)) return false;
        while (auto m = take_message()) handle(*m);
        return !closed_;
    }

    bool fill(int ms) {
        // Bytes the TLS layer has read already are not seen by poll.
        if (ssl_ == nullptr || SSL_pending(ssl_) == 0) {
            pollfd p{fd_.get(), POLLIN, 0};
            const int r = ::poll(&p, 1, ms);
            if (r < 0) return false;
            if (r == 0) return true;
        }
        std::uint8_t chunk[65536];
        if (ssl_ != nullptr) {
            const int got = SSL_read(ssl_, chunk, sizeof chunk);
            if (got <= 0) return false;
            buf_.insert(buf_.end(), chunk, chunk + got);
            return true;
        }
        const ssize_t got = ::recv(fd_.get(), chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buf_.insert(buf_.end(), chunk, chunk + got);
        return true;
    }

    // The next whole data message in the buffer; pings answered, a close noted.
    std::optional<ServerMessage> take_message() {
        for (;;) {
            if (buf_.size() < 2) return std::nullopt;
            const int op = buf_[0] & 0x0F;
            std::uint64_t len = buf_[1] & 0x7F;
            std::size_t head = 2;
            if (len >= 126) {
                const std::size_t ext = len == 126 ? 2 : 8;
                if (buf_.size() < 2 + ext) return std::nullopt;
                len = 0;
                for (std::size_t i = 0; i < ext; ++i) len = (len << 8) | buf_[2 + i];
                head += ext;
            }
            if (buf_.size() < head + len) return std::nullopt;
            const std::span<const std::uint8_t> payload(buf_.data() + head, static_cast<std::size_t>(len));
            const bool fin = (buf_[0] & 0x80) != 0;
            std::optional<ServerMessage> out;
            if (op == 2 || op == 0) {
                // A message may come in fragments.
                if (op == 2) message_.clear();
                message_.insert(message_.end(), payload.begin(), payload.end());
                if (fin)
                    if (auto m = wire_decode_server_msg(message_, std::uint64_t{1} << 26)) out = std::move(*m);
            } else if (op == 9) {
                const auto pong = ws_frame(WsOpcode::pong, payload, true, WsMask{1, 2, 3, 4});
                (void)write_all(pong);
            } else if (op == 8) {
                closed_ = true;
            }
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(head + len));
            if (out) return out;
            if (closed_) return std::nullopt;
        }
    }

    void handle(const ServerMessage& m) {
        if (const auto* c = std::get_if<ServerChanges>(&m)) {
            const Accepted& a = c->accepted;
            seq_ = std::max(seq_, a.seq);
            if (a.author != client_) return;
            const auto it = in_flight_.find(a.batch_id);
            if (it == in_flight_.end()) return;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - it->second.first).count();
            const std::vector<ChangeOp>& changes = *it->second.second;
            in_flight_.erase(it);
            ++shared_.accepted;
            note_accepted(a.seq, a.batch_id, changes);
            if (shared_.measuring) {
                std::lock_guard lock(shared_.mutex);
                shared_.latencies_ms.push_back(ms);
            }
            if (cut_by_ != 0 && cut_by_ == shared_.kill.load()) {
                const double waited = static_cast<double>(load_now_ns() - shared_.kill_at.load()) / 1e6;
                std::lock_guard lock(shared_.mutex);
                shared_.failover_ms.push_back(waited);
            }
            cut_by_ = 0;
        } else if (const auto* r = std::get_if<Reject>(&m)) {
            if (in_flight_.erase(r->batch_id) > 0) ++shared_.rejected;
        }
    }

    void note_accepted(std::uint64_t seq, std::uint64_t batch, const std::vector<ChangeOp>& changes) {
        if (!accepted_ids_.insert(batch).second) ++shared_.accepted_twice;
        std::lock_guard lock(shared_.file_mutexes[file_]);
        const auto [it, fresh] = shared_.seqs[file_].try_emplace(seq, index_, batch);
        if (!fresh && it->second != std::pair{index_, batch}) ++shared_.seq_conflicts;
        for (const ChangeOp& op : changes) {
            const auto& set = std::get<ChangeSet>(op);
            shared_.accepted_bytes += set.value.json().get_ref<const std::string&>().size();
            auto& last = shared_.last_names[file_][set.id];
            if (seq > last.first) last = {seq, &set.value};
        }
    }

    LoadShared& shared_;
    const LoadOptions& o_;
    std::uint16_t front_;
    std::size_t index_;
    std::size_t file_;
    const LoadFile& f_;
    SSL_CTX* tls_;
    SSL* ssl_ = nullptr;
    UniqueFd fd_;
    std::vector<std::uint8_t> buf_;
    std::vector<std::uint8_t> message_;
    bool closed_ = false;
    std::uint32_t client_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t batch_id_ = 0;
    std::map<std::uint64_t, std::pair<Clock::time_point, const std::vector<ChangeOp>*>> in_flight_;
    bool keep_welcome_ = false;
    std::optional<Welcome> welcome_;
    std::set<std::uint64_t> accepted_ids_;
    int cut_by_ = 0;
};

// The calling thread's children start on `cores` (none: every core).
void load_pin(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cores.empty()) {
        for (int c = 0; c < CPU_SETSIZE && c < static_cast<int>(std::thread::hardware_concurrency()); ++c) CPU_SET(c, &set);
    } else {
        for (int c : cores) CPU_SET(c, &set);
    }
    (void)::sched_setaffinity(0, sizeof set, &set);
}

std::vector<int> load_own_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> out;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}

// A process's CPU seconds so far (user and system).
double load_cpu_s(pid_t pid) {
    std::FILE* f = std::fopen(fmt::format("/proc/{}/stat", pid).c_str(), "r");
    if (f == nullptr) return 0;
    char buf[1024] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::string_view s(buf, n);
    const auto close = s.rfind(')');
    if (close == std::string_view::npos) return 0;
    std::vector<std::string> fields;
    std::string rest(s.substr(close + 2));
    for (std::size_t at = 0; at < rest.size();) {
        const std::size_t sp = std::min(rest.find(' ', at), rest.size());
        fields.push_back(rest.substr(at, sp - at));
        at = sp + 1;
    }
    if (fields.size() < 13) return 0;
    return static_cast<double>(std::stoull(fields[11]) + std::stoull(fields[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A gauge of a process's metrics page; 0 when the page doesn't answer.
std::uint64_t load_gauge(std::uint16_t port, std::string_view name) {
    const std::string page = cluster_http_get(port, "/metrics");
    const std::string line = "\n" + std::string(name) + " ";
    const std::size_t at = page.find(line);
    return at == std::string::npos ? 0 : std::stoull(page.substr(at + line.size()));
}

// A process's commit-wait histogram: each bucket's bound in seconds and the count at or below it.
std::vector<std::pair<double, std::uint64_t>> load_commit_buckets(std::uint16_t port) {
    const std::string page = cluster_http_get(port, "/metrics");
    constexpr std::string_view kBucket = "\nzelto_store_commit_seconds_bucket{le=\"";
    std::vector<std::pair<double, std::uint64_t>> out;
    for (std::size_t at = page.find(kBucket); at != std::string::npos; at = page.find(kBucket, at + 1)) {
        const std::size_t bound = at + kBucket.size();
        const std::size_t quote = page.find('"', bound);
        const std::string le = page.substr(bound, quote - bound);
        out.emplace_back(le == "+Inf" ? 1e9 : std::stod(le), std::stoull(page.substr(page.find(' ', quote) + 1)));
    }
    return out;
}

// The bound under which `p` of the commits between two readings of every process waited.
double load_commit_bound_ms(const std::vector<std::vector<std::pair<double, std::uint64_t>>>& before,
                            const std::vector<std::vector<std::pair<double, std::uint64_t>>>& after, double p) {
    std::map<double, std::uint64_t> below;
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
        for (std::size_t b = 0; b < after[i].size() && b < before[i].size(); ++b)
            below[after[i][b].first] += after[i][b].second - before[i][b].second;
    if (below.empty() || below.rbegin()->second == 0) return 0;
    const double all = static_cast<double>(below.rbegin()->second);
    for (const auto& [bound, n] : below)
        if (static_cast<double>(n) >= p * all) return bound * 1000;
    return 0;
}

double load_percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Every process killed and started again on its data; then each file joined afresh must hold every batch
// accepted in it (its seq at least the last accepted, each layer named as its last accepted edit named it)
// and each publication its layers' names. Says what it found.
template <class Start>
bool load_reopen_check(LoadShared& shared, const LoadOptions& o, std::vector<std::optional<test::ServerProcess>>& procs,
                       const std::vector<std::uint16_t>& ports, Start& start, const std::vector<LoadFile>& files,
                       const std::vector<std::pair<LoadFile, std::string>>& published) {
    for (std::size_t i = 0; i < procs.size(); ++i) {
        procs[i]->run->stop(SIGKILL);
        procs[i] = start(static_cast<int>(i), ports[i]);
        if (!procs[i]) {
            std::puts("reopen: a process didn't start again");
            return false;
        }
    }
    std::size_t checked = 0;
    std::size_t short_files = 0;
    std::size_t wrong_names = 0;
    // The file's document as a fresh guest is sent it; counted short when its seq is below `want`.
    const auto welcome_of = [&](std::size_t i, const LoadFile& f, std::uint64_t want) -> std::optional<CollabDoc> {
        LoadGuest g(shared, o, ports[i % ports.size()], 1'000'000 + i, 0, f, nullptr);
        const auto w = g.welcome_once();
        if (!w) return std::nullopt;
        if (w->seq < want) ++short_files;
        const auto* snap = std::get_if<SnapshotCatchUp>(&w->catch_up);
        if (snap == nullptr) return std::nullopt;
        auto doc = collab_doc_from_snapshot(snap->list());
        if (!doc) return std::nullopt;
        ++checked;
        return std::move(*doc);
    };
    std::size_t unopened = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto doc = welcome_of(i, files[i], shared.seqs[i].empty() ? 0 : shared.seqs[i].rbegin()->first);
        if (!doc) {
            ++unopened;
            continue;
        }
        for (const auto& [id, last] : shared.last_names[i]) {
            const Node* n = doc_node(doc->doc, id);
            if (n == nullptr || Json(n->name) != last.second->json()) ++wrong_names;
        }
    }
    for (std::size_t p = 0; p < published.size(); ++p) {
        const auto doc = welcome_of(files.size() + p, published[p].first, 0);
        if (!doc) {
            ++unopened;
            continue;
        }
        const Document want = load_published_document(published[p].second, o.publish_bytes);
        for (NodeId id = 2; id < 2 + bench::kBroadcastLayers; ++id) {
            const Node* n = doc_node(doc->doc, id);
            if (n == nullptr || n->name != doc_node(want, id)->name) ++wrong_names;
        }
    }
    std::printf("reopen after a kill: %zu of %zu files read back, %zu short of their last accepted seq, %zu layers not as "
                "last accepted, %zu not opened\n",
                checked, files.size() + published.size(), short_files, wrong_names, unopened);
    std::fflush(stdout);
    return unopened == 0 && short_files == 0 && wrong_names == 0;
}

// One process count from a fresh database: the figures printed as they come.
int load_run(const LoadOptions& o, int processes) {
    const std::vector<int> mine = load_own_cores();
    std::uint32_t next_port = o.ports ? o.ports->first : 0;
    // A port of the range, or why the run can't go on.
    const auto take_port = [&](std::uint16_t& into) {
        into = load_next_port(o, next_port);
        if (into == 0 && o.ports) std::printf("no free port left in %u-%u\n", o.ports->first, o.ports->second);
        return into != 0 || !o.ports;
    };
    std::unique_ptr<test::PgCluster> pg;
    if (o.sqlite) {
        if (processes != 1) {
            std::puts("the embedded store serves one process");
            return 1;
        }
    } else {
        std::uint16_t db_port = 0;
        if (!take_port(db_port)) return 1;
        if (!o.db_cores.empty()) load_pin(o.db_cores);
        pg = test::PgCluster::start(db_port);
        load_pin(mine);
        if (!pg) {
            std::puts("no PostgreSQL on this machine");
            return 1;
        }
    }
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    const auto key = test::server_key_of(data);
    if (!key) return 1;
    const std::string conf = dir.path + "/server.conf";
    std::FILE* cf = std::fopen(conf.c_str(), "w");
    if (cf == nullptr) return 1;
    std::fputs(fmt::format("threads = {}\ntrusted_proxies = 127.0.0.1\n", o.threads).c_str(), cf);
    std::fclose(cf);
    std::vector<std::optional<test::ServerProcess>> procs;
    std::vector<std::uint16_t> ports;
    const auto start = [&](int i, std::uint16_t port) {
        if (!o.server_cores.empty()) load_pin({o.server_cores[static_cast<std::size_t>(i) % o.server_cores.size()]});
        auto p = pg ? test::ServerProcess::start(data, {"--db", pg->url(), "--config", conf}, port)
                    : test::ServerProcess::start(data, {"--config", conf}, port);
        load_pin(mine);
        return p;
    };
    std::uint16_t proxy_port = 0;
    if (o.proxy && !o.tls_in_server && !take_port(proxy_port)) return 1;
    for (int i = 0; i < processes; ++i) {
        std::uint16_t port = 0;
        if (!take_port(port)) return 1;
        procs.push_back(start(i, port));
        if (!procs.back()) return 1;
        ports.push_back(procs.back()->port);
    }
    // Over TLS the proxy ends it with a certificate made here, as scripts/server-cluster.sh makes its own.
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> tls(nullptr, SSL_CTX_free);
    std::string pem;
    if (o.tls) {
        const std::string crt = dir.path + "/proxy.crt";
        const std::string key_file = dir.path + "/proxy.key";
        pem = dir.path + "/proxy.pem";
        const std::string make = fmt::format(
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
            "-keyout {0} -out {1} >/dev/null 2>&1 && cat {1} {0} > {2}",
            key_file, crt, pem);
        tls.reset(SSL_CTX_new(TLS_client_method()));
        if (std::system(make.c_str()) != 0 || !tls || SSL_CTX_load_verify_locations(tls.get(), crt.c_str(), nullptr) != 1) {
            std::puts("the proxy's certificate can't be made");
            return 1;
        }
        SSL_CTX_set_verify(tls.get(), SSL_VERIFY_PEER, nullptr);
    }
    std::unique_ptr<ClusterProxy> proxy;
    if (o.proxy && !o.tls_in_server) {
        proxy = ClusterProxy::start(dir.path, ports, pem, "10m", proxy_port);
        if (!proxy) {
            std::puts("no haproxy on this machine");
            return 1;
        }
    }
    std::vector<LoadFile> files;
    for (std::size_t i = 0; i < o.files; ++i) {
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(ports[i % ports.size()]), "/", false};
        auto up = manage_upload(t, *key, "Bench " + std::to_string(i), bench::broadcast_document());
        if (!up) {
            std::printf("publishing failed: %s\n", up.error().text.c_str());
            return 1;
        }
        files.push_back({up->join_file, up->join_token});
    }
    // Published over plain WebSocket, the processes start again on the same data and ports ending TLS.
    if (o.tls_in_server) {
        for (int i = 0; i < processes; ++i) {
            procs[static_cast<std::size_t>(i)]->run->stop(SIGTERM);
            if (!o.server_cores.empty()) load_pin({o.server_cores[static_cast<std::size_t>(i) % o.server_cores.size()]});
            std::vector<std::string> args{"--config", conf, "--tls-cert", dir.path + "/proxy.crt", "--tls-key", dir.path + "/proxy.key"};
            if (pg) args.insert(args.begin(), {"--db", pg->url()});
            procs[static_cast<std::size_t>(i)] = test::ServerProcess::start(data, args, ports[static_cast<std::size_t>(i)]);
            load_pin(mine);
            if (!procs[static_cast<std::size_t>(i)] || !procs[static_cast<std::size_t>(i)]->secure) {
                std::puts("a process didn't start again over TLS");
                return 1;
            }
        }
    }
    LoadShared shared(o.files, load_batches(o.edit_bytes));
    std::vector<std::unique_ptr<LoadGuest>> guests;
    for (std::size_t f = 0; f < o.files; ++f)
        for (std::size_t g = 0; g < o.guests; ++g)
            guests.push_back(std::make_unique<LoadGuest>(shared, o, proxy ? proxy->port : ports[f % ports.size()], guests.size(),
                                                         f, files[f], tls.get()));
    // Every guest stops and is joined before the processes and the database are stopped, on every way out.
    struct GuestThreads {
        LoadShared& shared;
        std::vector<std::thread> threads;
        ~GuestThreads() {
            shared.stop = true;
            for (auto& t : threads) t.join();
        }
    } running{shared, {}};
    for (auto& g : guests) running.threads.emplace_back([&g] { g->run(); });
    const std::uint64_t all = o.files * o.guests;
    if (!load_wait([&] { return shared.joined.load() >= all; }, std::chrono::seconds(120))) return 130;
    shared.go = true;
    if (!load_pause(std::chrono::seconds(2))) return 130;  // past the first round's start

    std::vector<double> cpu0;
    std::vector<std::vector<std::pair<double, std::uint64_t>>> commits0;
    for (std::size_t i = 0; i < procs.size(); ++i) {
        cpu0.push_back(load_cpu_s(procs[i]->run->pid));
        commits0.push_back(load_commit_buckets(ports[i]));
    }
    const double proxy_cpu0 = proxy ? load_cpu_s(proxy->pid()) : 0;
    const std::uint64_t accepted0 = shared.accepted;
    shared.measuring = true;
    const auto t0 = Clock::now();
    // Publications while the guests edit, and the embedded store's files sampled; both on this thread.
    std::vector<std::pair<LoadFile, std::string>> published;  // each with its layers' name tag
    std::uint64_t published_bytes = 0;
    std::FILE* sample = o.sample.empty() ? nullptr : std::fopen(o.sample.c_str(), "w");
    if (!o.sample.empty() && sample == nullptr) {
        std::printf("can't write %s\n", o.sample.c_str());
        return 1;
    }
    if (sample != nullptr) std::fputs("seconds\tdb_bytes\twal_bytes\taccepted_batches\tedit_bytes\tpublished_bytes\n", sample);
    const std::string db_file = data + "/zelto-server.db";
    std::uint64_t peak_wal = 0;
    const auto size_of = [](const std::string& path) {
        std::error_code ec;
        const auto n = std::filesystem::file_size(path, ec);
        return ec ? std::uint64_t{0} : static_cast<std::uint64_t>(n);
    };
    const auto take_sample = [&](double at) {
        const std::uint64_t wal = size_of(db_file + "-wal");
        peak_wal = std::max(peak_wal, wal);
        if (sample == nullptr) return;
        std::fprintf(sample, "%.0f\t%llu\t%llu\t%llu\t%llu\t%llu\n", at, static_cast<unsigned long long>(size_of(db_file)),
                     static_cast<unsigned long long>(wal), static_cast<unsigned long long>(shared.accepted.load()),
                     static_cast<unsigned long long>(shared.accepted_bytes.load()), static_cast<unsigned long long>(published_bytes));
        std::fflush(sample);
    };
    const auto end_at = t0 + std::chrono::milliseconds(static_cast<std::int64_t>(o.seconds * 1000));
    auto next_sample = o.sqlite ? t0 : end_at;
    auto next_publish = t0 + std::chrono::milliseconds(static_cast<std::int64_t>(o.publish_every * 1000));
    for (;;) {
        const auto now = Clock::now();
        if (o.sqlite && now >= next_sample) {
            take_sample(std::chrono::duration<double>(now - t0).count());
            next_sample += std::chrono::seconds(10);
        }
        if (now >= end_at) break;
        if (o.publish_every > 0 && now >= next_publish) {
            const std::string tag = fmt::format("Published {}", published.size());
            ManageTarget t;
            t.server = ServerAddress{"127.0.0.1:" + std::to_string(ports[published.size() % ports.size()]), "/", false};
            auto up = manage_upload(t, *key, tag, load_published_document(tag, o.publish_bytes));
            if (!up) {
                std::printf("publishing %s failed: %s\n", tag.c_str(), up.error().text.c_str());
                return 1;
            }
            published.push_back({{up->join_file, up->join_token}, tag});
            published_bytes += o.publish_bytes;
            next_publish += std::chrono::milliseconds(static_cast<std::int64_t>(o.publish_every * 1000));
        }
        const auto wake = std::min({next_sample, next_publish > now ? next_publish : end_at, end_at});
        if (!load_pause(std::max(std::chrono::milliseconds(1),
                                 std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()))))
            return 130;
    }
    if (sample != nullptr) std::fclose(sample);
    shared.measuring = false;
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    const double per_s = static_cast<double>(shared.accepted - accepted0) / took;
    std::string cpu;
    std::vector<std::vector<std::pair<double, std::uint64_t>>> commits1;
    for (std::size_t i = 0; i < procs.size(); ++i) {
        cpu += fmt::format("{}{:.2f}", i ? " " : "", (load_cpu_s(procs[i]->run->pid) - cpu0[i]) / took);
        commits1.push_back(load_commit_buckets(ports[i]));
    }
    const double proxy_cores = proxy ? (load_cpu_s(proxy->pid()) - proxy_cpu0) / took : 0;
    std::vector<double> lat;
    {
        std::lock_guard lock(shared.mutex);
        lat = shared.latencies_ms;
    }
    // The servers' own share of the wait, apart from the guests' and the proxy's: from a batch's handling to its commit.
    std::printf("processes %d (%s%s): %zu files x %zu guests joined %llu, accepted %.0f batches/s, edit-to-receipt p50 %.1f ms "
                "p99 %.1f ms (the servers' commit wait: p50 under %.1f ms, p99 under %.1f ms), rejected %llu, server cores used %s, "
                "proxy cores used %.2f\n",
                processes, pg ? "PostgreSQL" : "SQLite", o.tls_in_server ? ", TLS in the processes" : o.tls ? ", TLS at the proxy" : proxy ? "" : ", no proxy", o.files, o.guests, static_cast<unsigned long long>(shared.joined.load()), per_s,
                load_percentile(lat, 0.5), load_percentile(lat, 0.99), load_commit_bound_ms(commits0, commits1, 0.5),
                load_commit_bound_ms(commits0, commits1, 0.99), static_cast<unsigned long long>(shared.rejected.load()),
                cpu.c_str(), proxy_cores);
    std::fflush(stdout);

    std::vector<double> worst;
    // Kills are timed through the proxy only.
    for (int k = 1; k <= o.kills && processes > 1 && proxy; ++k) {
        const std::size_t victim = static_cast<std::size_t>(k) % procs.size();
        std::string members;
        for (std::uint16_t port : ports) members += fmt::format("{}{}", members.empty() ? "" : " ", load_gauge(port, "zelto_guests"));
        const std::uint64_t lost0 = shared.lost;
        {
            std::lock_guard lock(shared.mutex);
            shared.failover_ms.clear();
        }
        shared.kill_at = load_now_ns();
        shared.kill = k;
        procs[victim]->run->stop(SIGKILL);
        // Every guest cut off has joined again and had a batch accepted, or half a minute went by.
        if (!load_wait(
                [&] {
                    std::lock_guard lock(shared.mutex);
                    return shared.lost.load() > lost0 && shared.failover_ms.size() >= shared.lost.load() - lost0;
                },
                std::chrono::seconds(30)))
            return 130;
        std::vector<double> waits;
        {
            std::lock_guard lock(shared.mutex);
            waits = shared.failover_ms;
        }
        const std::uint64_t cut = shared.lost - lost0;
        worst.push_back(waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end()));
        std::printf("kill %d (process %zu; guests on each before: %s): %llu guests cut off, %zu served again, their next "
                    "accepted batch after median %.0f ms, last %.0f ms\n",
                    k, victim + 1, members.c_str(), static_cast<unsigned long long>(cut), waits.size(),
                    load_percentile(waits, 0.5), worst.back());
        std::fflush(stdout);
        procs[victim] = start(static_cast<int>(victim), ports[victim]);
        if (!procs[victim]) return 1;
        if (!load_wait([&] { return cluster_http_get(ports[victim], "/healthz").find(" 200 ") != std::string::npos; },
                       std::chrono::seconds(30)))
            return 130;
        if (!load_pause(std::chrono::seconds(1))) return 130;  // the proxy's health check sees it back
    }
    if (!worst.empty())
        std::printf("failover over %zu kills: worst guest's wait median %.0f ms, worst %.0f ms\n", worst.size(),
                    load_percentile(worst, 0.5), *std::max_element(worst.begin(), worst.end()));
    shared.stop = true;
    for (auto& t : running.threads) t.join();
    running.threads.clear();
    std::printf("checked: %llu seqs given to two batches, %llu batches accepted twice\n",
                static_cast<unsigned long long>(shared.seq_conflicts.load()),
                static_cast<unsigned long long>(shared.accepted_twice.load()));
    if (o.sqlite)
        std::printf("embedded store: %.1f MB of edits accepted and %.1f MB published; log peak %.1f MB; at the end the database "
                    "%.1f MB and the log %.1f MB\n",
                    static_cast<double>(shared.accepted_bytes.load()) / 1e6, static_cast<double>(published_bytes) / 1e6,
                    static_cast<double>(peak_wal) / 1e6, static_cast<double>(size_of(db_file)) / 1e6,
                    static_cast<double>(size_of(db_file + "-wal")) / 1e6);
    std::fflush(stdout);
    const bool held = !o.reopen || load_reopen_check(shared, o, procs, ports, start, files, published);
    return shared.seq_conflicts == 0 && shared.accepted_twice == 0 && held ? 0 : 2;
}

// A whole number of the type's range, or nothing.
template <class T>
std::optional<T> load_number(std::string_view text) {
    T out{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return out;
}

// Seconds or a rate: a finite number, not below zero.
std::optional<double> load_amount(std::string_view text) {
    const auto v = load_number<double>(text);
    return v && std::isfinite(*v) && *v >= 0 ? v : std::nullopt;
}

// "1,3,5": whole numbers, at least one.
std::optional<std::vector<int>> load_ints(std::string_view text) {
    std::vector<int> out;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const auto v = load_number<int>(text.substr(at, comma - at));
        if (!v || *v < 0) return std::nullopt;
        out.push_back(*v);
        at = comma + 1;
    }
    return out;
}

// Stores what was read; false when it could not be.
template <class T>
bool load_into(T& into, std::optional<T> read) {
    if (!read) return false;
    into = std::move(*read);
    return true;
}

// A count that must be at least `least`.
template <class T>
bool load_count(T& into, std::string_view text, T least = 1) {
    const auto v = load_number<T>(text);
    if (!v || *v < least) return false;
    into = *v;
    return true;
}

// Every option with the form of its value and what it sets: --help lists them, and anything else is refused
// before a thing starts.
struct LoadOption {
    std::string_view name;
    std::string_view value;
    std::string_view help;
    bool (*set)(LoadOptions&, std::string_view);
};

constexpr LoadOption kLoadOptions[] = {
    {"--processes", "N,N,...", "server process counts to measure, one run each (default 1,3)",
     [](LoadOptions& o, std::string_view v) {
         const auto n = load_ints(v);
         return load_into(o.processes, n && std::ranges::find(*n, 0) == n->end() ? n : std::nullopt);
     }},
    {"--files", "N", "files published, each with its own guests (default 100)",
     [](LoadOptions& o, std::string_view v) { return load_count(o.files, v); }},
    {"--guests", "N", "guests per file (default 10)",
     [](LoadOptions& o, std::string_view v) { return load_count(o.guests, v); }},
    {"--seconds", "S", "how long each process count is measured (default 10)",
     [](LoadOptions& o, std::string_view v) {
         const auto s = load_amount(v);
         return load_into(o.seconds, s && *s > 0 ? s : std::nullopt);
     }},
    {"--window", "N", "batches each guest keeps in flight when there is no rate (default 4)",
     [](LoadOptions& o, std::string_view v) { return load_count(o.window, v); }},
    {"--rate", "R", "edits a second per guest; 0: as fast as the window allows (default 0)",
     [](LoadOptions& o, std::string_view v) { return load_into(o.rate, load_amount(v)); }},
    {"--kills", "N", "processes killed and started again after the measuring, for the failover times (default 0)",
     [](LoadOptions& o, std::string_view v) { return load_count(o.kills, v, 0); }},
    {"--server-cores", "C,C,...", "a core to pin each process to, in turn (default: left to the system)",
     [](LoadOptions& o, std::string_view v) { return load_into(o.server_cores, load_ints(v)); }},
    {"--db-cores", "C,C,...", "the cores to pin the database to (default: the benchmark's own)",
     [](LoadOptions& o, std::string_view v) { return load_into(o.db_cores, load_ints(v)); }},
    {"--store", "postgresql|sqlite", "sqlite: one process on its embedded store (default postgresql)",
     [](LoadOptions& o, std::string_view v) {
         if (v != "postgresql" && v != "sqlite") return false;
         o.sqlite = v == "sqlite";
         return true;
     }},
    {"--tls", "off|on|server",
     "on: the guests speak TLS to the proxy, which ends it; server: each process ends it and its guests "
     "connect to it without the proxy (default off)",
     [](LoadOptions& o, std::string_view v) {
         if (v != "off" && v != "on" && v != "server") return false;
         o.tls = v != "off";
         o.tls_in_server = v == "server";
         return true;
     }},
    {"--proxy", "on|off", "off: the guests connect to their file's process over plain WebSocket (default on)",
     [](LoadOptions& o, std::string_view v) {
         if (v != "on" && v != "off") return false;
         o.proxy = v == "on";
         return true;
     }},
    {"--threads", "N", "each process's thread pool; 0: the server's own default, a thread a core it may run on (default 1)",
     [](LoadOptions& o, std::string_view v) { return load_count(o.threads, v, 0U); }},
    {"--ports", "FROM-TO", "the loopback ports the database, the proxy and the processes take, the free ones of the range in turn (default: any free ones)",
     [](LoadOptions& o, std::string_view v) {
         const auto dash = v.find('-');
         if (dash == std::string_view::npos) return false;
         const auto from = load_number<std::uint16_t>(v.substr(0, dash));
         const auto to = load_number<std::uint16_t>(v.substr(dash + 1));
         if (!from || !to || *from == 0 || *to < *from) return false;
         o.ports = std::pair{*from, *to};
         return true;
     }},
    {"--edit-bytes", "N", "each edit's names padded to this many bytes (default: the workload's own, a few)",
     [](LoadOptions& o, std::string_view v) { return load_count(o.edit_bytes, v, std::size_t{0}); }},
    {"--publish-every", "S", "while measuring, a file published every S seconds beside the edits; 0: none (default 0)",
     [](LoadOptions& o, std::string_view v) { return load_into(o.publish_every, load_amount(v)); }},
    {"--publish-bytes", "N", "each such file's layer names together about N bytes (default 0)",
     [](LoadOptions& o, std::string_view v) { return load_count(o.publish_bytes, v, std::size_t{0}); }},
    {"--sample", "FILE", "with the embedded store, its database's and log's sizes written to FILE every 10 s",
     [](LoadOptions& o, std::string_view v) {
         o.sample = std::string(v);
         return !v.empty();
     }},
    {"--reopen", "on|off",
     "on: at the end every process is killed and started again, and each file must hold what was accepted in it (default off)",
     [](LoadOptions& o, std::string_view v) {
         if (v != "on" && v != "off") return false;
         o.reopen = v == "on";
         return true;
     }},
};

void load_usage(std::FILE* to) {
    std::fputs("Usage: bench_server_cluster [option value]...\n"
               "Measures the server cluster from outside: a PostgreSQL of its own, the server processes on it and the\n"
               "proxy in front, on loopback, with many guests editing through it. Options:\n",
               to);
    for (const LoadOption& opt : kLoadOptions)
        std::fputs(fmt::format("  {} {}\n      {}\n", opt.name, opt.value, opt.help).c_str(), to);
    std::fputs("  --help\n      this list; nothing is started\n", to);
}

// The options given, or why they are refused (nothing has started either way). --help is answered here.
enum class LoadParse { run, help, refused };
LoadParse load_parse(int argc, char** argv, LoadOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") return LoadParse::help;
        const auto opt = std::ranges::find(kLoadOptions, a, &LoadOption::name);
        if (opt == std::end(kLoadOptions)) {
            std::fprintf(stderr, "bench_server_cluster: unknown option %s (--help lists the options).\n", argv[i]);
            return LoadParse::refused;
        }
        if (i + 1 == argc) {
            std::fprintf(stderr, "bench_server_cluster: %s needs a value (%s).\n", argv[i], opt->value.data());
            return LoadParse::refused;
        }
        if (!opt->set(o, argv[++i])) {
            std::fprintf(stderr, "bench_server_cluster: %s takes %s, not \"%s\".\n", a.data(), opt->value.data(),
                         argv[i]);
            return LoadParse::refused;
        }
    }
    return LoadParse::run;
}

}  // namespace

int main(int argc, char** argv) {
    LoadOptions o;
    switch (load_parse(argc, argv, o)) {
        case LoadParse::help:
            load_usage(stdout);
            return 0;
        case LoadParse::refused:
            return 64;
        case LoadParse::run:
            break;
    }
    // A thousand guests need more descriptors than the usual soft limit.
    rlimit fds{};
    ::getrlimit(RLIMIT_NOFILE, &fds);
    fds.rlim_cur = fds.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &fds);
    // Stopped from outside, the run still stops its database, processes and proxy; a reader gone from
    // its output doesn't end it either.
    struct sigaction on{};
    on.sa_handler = load_on_signal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &on, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    int status = 0;
    for (int n : o.processes) {
        status = std::max(status, load_run(o, n));
        if (g_load_interrupted) break;
    }
    return status;
}
