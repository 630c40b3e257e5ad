#pragma once
// The server's shared state: its network contexts and the files open in it, each on a strand of its own
// with the connections in it. Every connection and timer holds the state by a shared pointer.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cpu_share.hpp"
#include "heap_hand_back.hpp"
#include "net/server_io_pool.hpp"
#include "net/server_store_pool.hpp"
#include "net/server_welcome_pool.hpp"
#include "published_docs.hpp"
#include "zelto/collab_net/hub_routines.hpp"
#include "server_metrics.hpp"
#include "store_lanes.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/server_error.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/store_committer.hpp"
#include "zelto/server/zelto_server.hpp"

namespace zelto::server {

class SrvUnprovenBook;
class SrvWaitingDoor;

class SrvConn;
struct SrvOpeningMark;
struct SrvSweepRun;

std::uint64_t srv_now_secs();
// The file an upgrade's target names (`?file=`), when it names one that could be.
std::optional<std::string> srv_named_file(std::string_view target);
// The lane of a file's work on the store's threads.
inline std::string srv_file_lane(std::string_view file) { return "file " + std::string(file); }
// The message as one frame, shared by every connection it goes to; null when it can't be encoded.
SharedBytes srv_frame(const ServerMessage& m);

// A guest whose hello was taken, on its way into the file's session.
// A join code's token after the code expired: the proof the held-back welcome asked for, which must show
// a key the file knows before the guest is admitted.
struct SrvMemberProof {
    Identify proof;
    std::string nonce;
};
struct SrvJoining {
    std::shared_ptr<SrvConn> conn;
    Hello hello;
    Access access = Access::edit;
    std::string link;
    std::string ip;
    IdentityHere here;
    std::optional<SrvMemberProof> member{};
};

// One file while it is open: its session and the connections in it, all touched on its strand.
struct SrvOpenFile {
    SrvOpenFile(boost::asio::io_context& io, ServerStore& store, std::string id, const ServerConfig& config,
                std::string_view key);
    // First, so it ends last: once the session's memory is freed, the idle hand-back counts from then.
    HeapHandBackOnEnd ended;
    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    FileSession session;
    // Wakes the strand when a held presence is due; `presence_at` is what it is set for.
    boost::asio::steady_timer presence_timer;
    std::optional<NetInstant> presence_at;
    std::map<std::uint64_t, std::weak_ptr<SrvConn>> conns;
    // While the stored file is read off the network threads, the guests waiting for it.
    bool loading = false;
    // A large file's welcome being made off the strand: newcomers wait in `joining` meanwhile.
    bool welcoming = false;
    std::vector<SrvJoining> joining;
    std::uint64_t users = 0;  // under the registry's lock
    // Its lease may be gone with a broken lease connection, or it moves to another process: no one
    // new joins it here (the registry's lock).
    bool leaseless = false;
    std::chrono::steady_clock::time_point opened_at = std::chrono::steady_clock::now();
    // When another process was first asked for it lately (the lease watch's strand only).
    std::uint32_t asked = 0;
    std::chrono::steady_clock::time_point asked_at;
    // Steps waiting on the writer: until they are back the file stays open, so no second copy of it is
    // loaded from a store that lacks them.
    std::atomic<std::uint64_t> pending{0};
    // The session's members, for /metrics: set on the strand after each delivery.
    std::atomic<std::uint64_t> members{0};
    // Members' messages wait here until the strand takes all of them at once, so the batches that
    // came together are stored in one commit.
    std::mutex inbox_mutex;
    std::vector<std::pair<std::uint64_t, ClientMessage>> inbox;
    bool drain_posted = false;
};

struct ZeltoServer::Impl : std::enable_shared_from_this<ZeltoServer::Impl> {
    Impl(ServerConfig c, std::unique_ptr<ServerStore> s, std::string k, ServerLog l);

    ServerConfig config;
    std::unique_ptr<ServerStore> store;
    std::unique_ptr<TeamStore> team;
    std::unique_ptr<FileLeases> leases;
    std::string key;
    ServerLog log;
    // Run by one thread, as each of the pool's: the listener, the timers and the lease queries, and a
    // share of the connections and files.
    boost::asio::io_context io{1};
    SrvIoPool pool{io};
    // After the context its service lives in, so it ends first.
    std::optional<boost::asio::steady_timer> lease_timer;
    // After the context it posts to, so it ends first.
    StoreCommitter committer;
    // Large files' welcomes, made apart (kWelcomeApartLayers), posting to the contexts; before the store's
    // threads, which post to it, so it ends after them.
    SrvWelcomePool welcomes{srv_welcome_threads(cpu_share_of_process())};
    // The store's reads at opening a file and joining it, so no network thread waits on the database;
    // after the context they post to.
    SrvStorePool store_pool{static_cast<unsigned>(config.store_threads), "store-read"};
    // Work for the store's threads goes by lanes: a file's (its id), a connection's, the sweep's.
    SrvLanes lanes{store_pool};
    // Requests' work, in a lane for each connection on threads of their own.
    SrvStorePool request_pool{static_cast<unsigned>(config.request_threads), "store-request"};
    SrvLanes request_lanes{request_pool};
    std::optional<boost::asio::ssl::context> tls;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer sweep_timer;
    boost::asio::steady_timer rate_timer;
    boost::asio::signal_set signals;
    SrvMetrics metrics;
    SrvRates rates;
    std::atomic<std::uint64_t> next_conn{1};
    // What connections that haven't said their hello hold (SrvUnproven), made at the first one.
    std::once_flag unproven_once;
    std::shared_ptr<SrvUnprovenBook> unproven_book;
    // Connections of an address at its most before a hello, waiting their turn.
    std::shared_ptr<SrvWaitingDoor> unproven_door;
    // The last time a refusal for an address's many connections before a hello was logged (seconds).
    std::atomic<std::int64_t> unproven_said{0};
    // Bytes set aside for probes read while that budget is spent.
    std::atomic<std::uint64_t> probe_bytes{0};
    // Each address's connections among those and among the probes.
    std::shared_ptr<ConnTable> unproven_addresses = std::make_shared<ConnTable>();
    std::shared_ptr<ConnTable> probe_addresses = std::make_shared<ConnTable>();
    // The connections the descriptors allow, at most kMaxConnections (set at listening).
    std::uint64_t max_connections = kMaxConnections;
    // What listening made of the descriptor limit, logged when the server runs.
    std::pair<ServerLogLevel, std::string> descriptors{ServerLogLevel::info, {}};
    // The accept loop waits on it while the process is out of descriptors or memory.
    boost::asio::steady_timer accept_timer;
    std::atomic<bool> stopping{false};
    // When the lease connection last answered (steady clock), and whether its last check failed.
    std::atomic<std::chrono::steady_clock::rep> leases_answered{std::chrono::steady_clock::now().time_since_epoch().count()};
    std::atomic<bool> leases_broken{false};
    // Whether they lapsed last (the process was frozen) rather than the database stopped answering.
    std::atomic<bool> leases_lapsed{false};
    // What a guest turned away for either is told.
    std::string_view leases_lost_text() const;
    // Since the leases answered again after being lost, and the files given back since (the lease
    // timer's strand only).
    std::optional<std::chrono::steady_clock::time_point> regained_at;
    // Whether `regained_at` is set, for the upgrades' answers: meanwhile the proxy's table keeps each
    // file where it was before the outage, so the files given back find their way.
    std::atomic<bool> regaining{false};
    std::set<std::string> given_back;
    bool counting = false;
    // A probe of the unreachable store waits on the store's thread.
    std::atomic<bool> probing{false};
    // Threads running the context, and whether the last open file closed since memory was last handed back.
    unsigned threads = 1;
    std::atomic<bool> hand_back_due{false};
    // Seconds since the last file closed while memory is still being handed back (the rate timer's own).
    unsigned hand_back_tick = 0;

    // Runs on the store's thread before an opening file's state is built from what was read (ZeltoServer::before_build).
    std::function<void(std::string_view file)> before_build;
    // Runs before a large file's welcome is made apart (ZeltoServer::before_welcome).
    std::function<void(std::string_view file)> before_welcome;
    // Opens of large files run on all the store's threads but one at most, so another file's open, a
    // hello's lookup and a request always find a thread; the others wait here, in order, their thread free.
    std::mutex large_opens_mutex;
    std::size_t large_opens_running = 0;
    std::deque<std::pair<std::shared_ptr<SrvOpenFile>, SessionOpening>> large_opens_waiting;
    // Runs in the idle sweep once a file is marked as being swept (its lease taken by then), before its
    // row is (ZeltoServer::before_sweep).
    std::function<void(std::string_view file)> before_sweep;

    std::mutex files_mutex;
    std::map<std::string, std::shared_ptr<SrvOpenFile>> files;
    // Under the files' lock: files whose lease a join is claiming (how many joins), and files the idle
    // sweep is removing; `swept` is told as the sweep is through with each.
    std::map<std::string, unsigned> opening;
    std::set<std::string> sweeping;
    std::condition_variable swept;

    std::mutex conns_mutex;
    std::map<std::uint64_t, std::weak_ptr<SrvConn>> conns;

    // Requests run beside each other (each connection's in its lane): the bounds they check before they
    // write are checked and written under these.
    BoundLocks bounds;

    // Files just published, for the session their publisher opens next (kKeptPublished).
    PublishedDocs published{kKeptPublished, kKeptPublishedFor};

    std::mutex resolve_mutex;
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> resolves;

    // The sentence for a store failure under a request, its words logged after `context`.
    StoreTeller teller(std::string context);
    // A failure: told at every level.
    void say(std::string_view line) const { tell(ServerLogLevel::error, line); }
    void tell(ServerLogLevel level, std::string_view line) const {
        if (log && level <= config.log_level) log(line);
    }

    // Whether this process's leases still hold: the lease connection answered within kLeaseTrusted.
    bool leases_trusted() const;
    // Whether this process can take a file now: its store reachable, its leases' connection answering.
    bool can_serve() const;
    // The file open here for one more user, its lease taken when it wasn't open; or why not (elsewhere
    // or unavailable: the guest is to come back; capacity: too many files open). Told to `done` at once,
    // or where the lease's claim is answered (the network's context): nothing waits for the claim.
    // A join (`joining`) that finds the lease elsewhere tells the holder (FileLeases::want).
    using Acquired = std::function<void(std::expected<std::shared_ptr<SrvOpenFile>, ServerError>)>;
    void acquire(const std::string& id, bool joining, Acquired done);
    // The rest of `acquire` once the claim is answered, `mark` let go under the files' lock.
    std::expected<std::shared_ptr<SrvOpenFile>, ServerError> claimed(const std::string& id, bool joining,
                                                                     std::expected<LeaseClaim, ServerError> held,
                                                                     SrvOpeningMark& mark);
    // Under the files' lock: the file open here (opened now if it isn't) for one more user.
    std::expected<std::shared_ptr<SrvOpenFile>, ServerError> take_file(const std::string& id);
    // With leases, the stored file a live session's upgrade target (`?file=`) names, taken as by `acquire`
    // when the target proves a link of it (`&lease=`, lease_proof), else only when it is open here already;
    // nothing when it names none or the lease is elsewhere. Told to `done` as `acquire` tells.
    using Held = std::function<void(std::shared_ptr<SrvOpenFile>)>;
    void hold_named(std::string_view target, Held done);
    // Whether `proof` is the lease proof of one of the stored file's links or join codes.
    bool proves_link(const std::string& id, std::string_view proof);
    // The file open here for one more user, when it is open with its lease; nothing is claimed.
    std::shared_ptr<SrvOpenFile> hold_open(const std::string& id);
    // A publish's checked document kept for its file's first session, which `acquire` hands it to.
    void keep_published(const std::string& id, PublishedDoc doc);
    // The kept document of `id` (when `id` is given) and those past their time let go, on the pool.
    void drop_published(std::optional<std::string> id);
    void free_on_pool(PublishedDocs::Gone gone);
    // One user fewer (`user`), or a step back from the writer: the last lets the file and its lease go.
    void release(const std::shared_ptr<SrvOpenFile>& f, bool user);
    std::shared_ptr<SrvOpenFile> open_file(const std::string& id);
    std::uint32_t people(const std::string& id);
    // Whether one more join-code lookup from `ip` is within its rate.
    bool resolve_allowed(const std::string& ip);
    // An operator's block, checked when a team store keeps them; a failing check lets nothing by
    // (kDatabaseRetrying, its failure in the log).
    std::optional<ServerError> blocked(std::string_view entry, std::string_view text);

    // On the file's strand: the guest in once the stored file is read (on the store's threads, once
    // for all who wait for it).
    void admit(const std::shared_ptr<SrvOpenFile>& f, SrvJoining j);
    // On the file's lane: its stored form read and its state built, then `opened` on its strand. `slotted`:
    // it holds a large open's place already; else a large file waits for one.
    void open_on_store(const std::shared_ptr<SrvOpenFile>& f, SessionOpening how, bool slotted);
    // On the file's strand: an open large file's welcome made apart from a copy, then its waiting newcomers in.
    void welcome_apart(const std::shared_ptr<SrvOpenFile>& f);
    // A large open's place, or false with the open kept to go on once one is free.
    bool large_open_enter(const std::shared_ptr<SrvOpenFile>& f, SessionOpening& how);
    // The place handed to the next waiting open, or freed.
    void large_open_leave();
    // On the file's strand: the open's outcome to every guest waiting for it. One that failed leaves the
    // file unopened, for the next join to read again.
    void opened(const std::shared_ptr<SrvOpenFile>& f, std::expected<SessionState, ServerError> state);
    void enter(const std::shared_ptr<SrvOpenFile>& f, SrvJoining j);
    void deliver(const std::shared_ptr<SrvOpenFile>& f, SessionOutput out);
    // On the file's strand: the step's output goes out once its commit is stored, after every step before it.
    void step(const std::shared_ptr<SrvOpenFile>& f, SessionStep st);
    // On the file's strand: a change the database couldn't take while out of reach. The session's state
    // goes, its guests sent to join again (kDatabaseRetrying), their changes kept to send once it is back.
    void store_away(const std::shared_ptr<SrvOpenFile>& f, const ServerError& error);
    // On the file's strand: the timer set for the next held presence, if it isn't already.
    void arm_presence(const std::shared_ptr<SrvOpenFile>& f);
    void lease_watch();
    // On the lease timer's strand: a check's answer.
    void lease_checked(const std::expected<void, ServerError>& ok);
    void hand_over(const std::vector<std::string>& wanted);
    // On the lease timer's strand, after an outage: the census asked for, and what it says done.
    void rebalance();
    void give_back(const LeaseCensus& c);
    void close_file(const std::string& id, std::string reason, std::uint16_t code);
    void accept();
    void sweep();
    // The idle sweep once, as at `now`: the files it removed told to `done` once the last is through.
    using Swept = std::function<void(std::vector<std::string>)>;
    void sweep_idle(std::uint64_t now, Swept done);
    void sweep_next(const std::shared_ptr<SrvSweepRun>& run);
    // The file marked, removed when it is still idle, and let go, in one go on this thread; `leased`:
    // its lease was claimed for the removal, and is given back after it.
    void sweep_one(SrvSweepRun& run, const std::string& id, bool leased);
    void sample_rates();
    // Every thread of the context hands back what its allocator keeps: the server idles at about its
    // start size once nobody has a file open.
    void hand_back_memory();
    std::string metrics_text();
};

using ServerImpl = ZeltoServer::Impl;

}  // namespace zelto::server
