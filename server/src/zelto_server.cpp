#include "zelto/server/zelto_server.hpp"

#include <boost/asio/post.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>

#include "cpu_share.hpp"
#include "heap_hand_back.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "net/server_conn.hpp"
#include "net/server_descriptors.hpp"
#include "net/server_http.hpp"
#include "zelto/collab_net/accept_pause.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/net/guarded_strand.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_secrets.hpp"

namespace zelto::server {

namespace {

// Memory is handed back 1, 3 and 5 seconds after the last file closed.
constexpr unsigned kHandBackLastTick = 5;

}  // namespace

std::uint64_t srv_now_secs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

SharedBytes srv_frame(const ServerMessage& m) {
    auto bytes = wire_encode_server_msg(m);
    if (!bytes) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

ServerImpl::Impl(ServerConfig c, std::unique_ptr<ServerStore> s, std::string k, ServerLog l)
    : config(std::move(c)), store(std::move(s)), key(std::move(k)), log(std::move(l)), committer(*store), acceptor(io),
      sweep_timer(io), rate_timer(io), signals(io, SIGINT, SIGTERM), accept_timer(io) {
    // A copy of the log: the store's threads may outlive this object's members as it goes.
    if (log) store->tell_through([l = log](std::string_view line) { l(fmt::format("the store: {}", line)); });
}

bool ServerImpl::resolve_allowed(const std::string& ip) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(resolve_mutex);
    auto& times = resolves[ip];
    while (!times.empty() && now - times.front() >= kResolveWindow) times.pop_front();
    if (times.size() >= kResolvesPerWindow) return false;
    times.push_back(now);
    // Addresses that went quiet are forgotten, so the table holds only recent ones.
    if (resolves.size() > 10'000)
        for (auto it = resolves.begin(); it != resolves.end();)
            it = it->second.empty() || now - it->second.back() >= kResolveWindow ? resolves.erase(it) : std::next(it);
    return true;
}

std::optional<ServerError> ServerImpl::blocked(std::string_view entry, std::string_view text) {
    if (!team) return std::nullopt;
    auto b = team->is_blocked(entry);
    if (!b) {
        say(fmt::format("an operator's block couldn't be checked: {}", b.error().text));
        return ServerError{ServerErrorKind::unavailable, std::string(kDatabaseRetrying)};
    }
    if (*b) return ServerError{ServerErrorKind::blocked, std::string(text)};
    return std::nullopt;
}

bool ServerImpl::leases_trusted() const {
    if (!leases) return true;
    const auto answered = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(leases_answered.load()));
    return !leases_broken.load() && std::chrono::steady_clock::now() - answered < kLeaseTrusted;
}

StoreTeller ServerImpl::teller(std::string context) {
    return [self = shared_from_this(), context = std::move(context)](const ServerError& error) {
        self->metrics.store_failures++;
        self->say(fmt::format("{}: {}", context, error.text));
        return std::string(error.kind == ServerErrorKind::unavailable ? kDatabaseUnreachable : kDatabaseFailed);
    };
}

bool ServerImpl::can_serve() const {
    return store->reachable() && store->writable() && committer.working() && leases_trusted();
}

void ServerImpl::accept() {
    // Into a socket made beforehand, on a strand of its own: the socket an accept that fails would hand
    // over in the other form lets its strand go twice. A handler of it that throws ends this connection
    // alone (its session hears the end as of any lost connection), not the loop's other work.
    // The contexts in turn: each connection's reads, writes and timers stay on one thread.
    auto guard = std::make_shared<net::HandlerGuard>();
    guard->failed = [weak = weak_from_this()](std::exception_ptr) {
        if (auto self = weak.lock()) self->say("a connection's handler failed; the connection is closed");
    };
    auto socket = std::make_shared<boost::asio::ip::tcp::socket>(net::guarded_strand(pool.next(), guard));
    acceptor.async_accept(*socket, [self = shared_from_this(), socket, guard](boost::system::error_code ec) {
        if (self->stopping || ec == boost::asio::error::operation_aborted) return;
        if (accept_starved(ec)) {
            // Out of descriptors or memory: a moment's wait, not a spin; the backlog holds who comes meanwhile.
            // Said at the first and then once a minute of them.
            if (self->metrics.accept_pauses++ % 600 == 0) self->say(fmt::format("new connections wait: {}", std::strerror(ec.value())));
            self->accept_timer.expires_after(kAcceptPause);
            self->accept_timer.async_wait([self](boost::system::error_code e) {
                if (!e && !self->stopping) self->accept();
            });
            return;
        }
        if (!ec) {
            // A session's frames are small and go out one after another: unbatched, none waits for the
            // peer's delayed acknowledgement of the one before.
            boost::system::error_code ignored;
            socket->set_option(boost::asio::ip::tcp::no_delay(true), ignored);
            guard->watch(socket->native_handle());
            srv_http_start(self, std::move(*socket));
        }
        self->accept();
    });
}

void ServerImpl::sweep() {
    sweep_timer.expires_after(kSweepEvery);
    sweep_timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec || self->stopping) return;
        // The sweep reads and writes the store: on the store's threads, the next one set once it is done.
        // A sweep that throws is set again all the same.
        const auto again = [self]() {
            boost::asio::post(self->io, [self]() {
                if (!self->stopping) self->sweep();
            });
        };
        self->lanes.post(
            "sweep",
            [self, again]() {
                self->sweep_idle(srv_now_secs(), [self, again](const std::vector<std::string>&) {
                    self->drop_published(std::nullopt);
                    again();
                });
            },
            [again](const ThreadFailure&) { again(); });
    });
}

// One sweep's files, gone through one at a time: each one's lease claimed (waited for by nothing), then
// the file marked and removed in one job on the store's threads, in the sweep's lane, before the next.
struct SrvSweepRun {
    std::uint64_t now = 0;
    std::vector<std::string> ids;
    std::size_t next = 0;
    std::vector<std::string> removed;
    ServerImpl::Swept done;
};

void ServerImpl::sweep_idle(std::uint64_t now, Swept done) {
    auto idle = store->idle_files(now);
    if (!idle) {
        say(fmt::format("the idle sweep failed: {}", idle.error().text));
        return done({});
    }
    sweep_next(std::make_shared<SrvSweepRun>(SrvSweepRun{now, std::move(*idle), 0, {}, std::move(done)}));
}

void ServerImpl::sweep_next(const std::shared_ptr<SrvSweepRun>& run) {
    while (run->next < run->ids.size()) {
        const std::string id = run->ids[run->next++];
        {
            std::lock_guard lock(files_mutex);
            if (files.contains(id) || opening.contains(id) || sweeping.contains(id)) continue;
        }
        if (!leases) {
            sweep_one(*run, id, false);
            continue;
        }
        // Under its lease no other process opens it. The file is marked only once the claim is answered,
        // for the removal alone: a join that waits for the mark waits for one job, never for the claim.
        leases->claim(id, [self = shared_from_this(), run, id](std::expected<LeaseClaim, ServerError> claimed) {
            if (!claimed) self->say(fmt::format("the idle sweep couldn't take the lease of file {}: {}", id, claimed.error().text));
            const bool held = claimed && *claimed == LeaseClaim::held;
            // A removal that throws leaves the file (its lease given back), and the sweep goes on with the next.
            self->lanes.post(
                "sweep",
                [self, run, id, held]() {
                    if (held) self->sweep_one(*run, id, true);
                    self->sweep_next(run);
                },
                [self, run, id, held](const ThreadFailure&) {
                    if (held) self->leases->release(id);
                    self->sweep_next(run);
                });
        });
        return;
    }
    run->done(std::move(run->removed));
}

void ServerImpl::sweep_one(SrvSweepRun& run, const std::string& id, bool leased) {
    // Marked under the files' lock, so nobody here opens it meanwhile (acquire waits for the mark to go).
    // Nothing below waits with the lock held: the network threads take it, and the store may take seconds.
    bool marked = false;
    {
        std::lock_guard lock(files_mutex);
        marked = !files.contains(id) && !opening.contains(id) && sweeping.insert(id).second;
    }
    // Opened here since the list was read: not idle any more.
    if (!marked) {
        if (leased) leases->release(id);
        return;
    }
    // The mark goes whatever happens below: a join waiting for it would wait for good.
    struct Unmark {
        ServerImpl& srv;
        const std::string& id;
        ~Unmark() {
            {
                std::lock_guard lock(srv.files_mutex);
                srv.sweeping.erase(id);
            }
            srv.swept.notify_all();
        }
    };
    const Unmark unmark{*this, id};
    // Given back however the removal ends, before the mark goes.
    struct GiveBack {
        FileLeases* leases;
        const std::string& id;
        ~GiveBack() {
            if (leases) leases->release(id);
        }
    };
    StoreResult<bool> gone = false;
    {
        const GiveBack give_back{leased ? leases.get() : nullptr, id};
        if (before_sweep) before_sweep(id);
        // Opened since the list was read, by this process or another: not idle any more.
        auto f = store->file(id);
        if (!f)
            gone = std::unexpected(f.error());
        else if (*f && (*f)->opened + (*f)->idle_secs <= run.now)
            gone = store->remove_file(id);
    }
    if (!gone)
        say(fmt::format("the idle sweep couldn't remove a file: {}", gone.error().text));
    else if (*gone)
        run.removed.push_back(id);
}

void ServerImpl::sample_rates() {
    rates.sample(committer.stats().batches, metrics.bytes_in.load());
    // A store whose writes failed is tried again with a write of nothing, off the network's threads:
    // when the fault was passing, the process serves again without waiting for a guest's write.
    if (!store->writable() && !probing.exchange(true))
        lanes.post(
            "probe",
            [self = shared_from_this()]() {
                self->store->probe();
                self->probing = false;
            },
            // A probe that threw is logged and counted by the lane; the next second tries again.
            [self = shared_from_this()](const ThreadFailure&) { self->probing = false; });
    // A second after the last file closed, when its guests' connections have ended too, and twice more:
    // what the last connections and the file's threads let go after the first is handed back too. A
    // file's record that outlived its closing (held by a timer or a handler) starts the count again when
    // it ends: its memory is freed then, maybe after the last of those turns.
    const bool closed = hand_back_due.exchange(false);
    const bool freed = heap_hand_back_take_freed();
    if (closed || freed) hand_back_tick = 1;
    if (hand_back_tick != 0) {
        bool none = false;
        {
            std::lock_guard lock(files_mutex);
            none = files.empty();
        }
        if (none && (hand_back_tick == 1 || hand_back_tick == kHandBackLastTick / 2 + 1 || hand_back_tick == kHandBackLastTick))
            hand_back_memory();
        hand_back_tick = none && hand_back_tick < kHandBackLastTick ? hand_back_tick + 1 : 0;
    }
    rate_timer.expires_after(std::chrono::seconds(1));
    rate_timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec && !self->stopping) self->sample_rates();
    });
}

void ServerImpl::hand_back_memory() {
    // One job a thread: each waits for the others (a while at most), so no thread takes two.
    struct Gate {
        std::mutex mutex;
        std::condition_variable all;
        unsigned arrived = 0;
    };
    // The store's threads too: a file opened reads its whole stored state there. The store's own
    // memory is given back there, as it waits for the store's lock.
    auto each = [self = shared_from_this()](auto& executor, unsigned n, bool store_too) {
        auto gate = std::make_shared<Gate>();
        for (unsigned i = 0; i < n; ++i) {
            const auto arrive = [gate, n] {
                std::unique_lock lock(gate->mutex);
                if (++gate->arrived == n) gate->all.notify_all();
                gate->all.wait_for(lock, std::chrono::milliseconds(200), [&] { return gate->arrived == n; });
            };
            const auto job = [self, arrive, store_too = store_too && i == 0]() {
                if (store_too) {
                    self->store->release_memory();
                    heap_hand_back_workers();
                }
                heap_hand_back_thread();
                arrive();
            };
            // One that fails arrives all the same, so the others don't wait for it.
            if constexpr (std::is_same_v<std::decay_t<decltype(executor)>, SrvStorePool>)
                executor.post(job, [arrive](const ThreadFailure&) { arrive(); });
            else
                boost::asio::post(executor, job);
        }
    };
    // The task pool's threads from a store thread, not holding up the network's; the loops of their own
    // (the writer, the checkpointer) at their next turn.
    heap_hand_back_ask();
    for (std::size_t i = 0; i < pool.size(); ++i) each(pool.at(i), 1, false);
    each(store_pool, static_cast<unsigned>(config.store_threads), true);
    each(request_pool, static_cast<unsigned>(config.request_threads), false);
}

std::string ServerImpl::metrics_text() {
    std::size_t open = 0;
    std::uint64_t members = 0;
    {
        std::lock_guard lock(files_mutex);
        open = files.size();
        for (const auto& [id, f] : files) members += f->members.load();
    }
    std::size_t large_waiting = 0;
    {
        std::lock_guard lock(large_opens_mutex);
        large_waiting = large_opens_waiting.size();
    }
    return srv_metrics_text(metrics, committer.stats(), rates.per_second(),
                            SrvState{open, members, can_serve(), config.max_guests, store->writable(), store->log_bytes(),
                                     large_waiting});
}

ZeltoServer::ZeltoServer(ServerConfig config, std::unique_ptr<ServerStore> store, std::string key, ServerLog log)
    : impl_(std::make_shared<Impl>(std::move(config), std::move(store), std::move(key), std::move(log))) {}

ZeltoServer::~ZeltoServer() {
    stop();
}

void ZeltoServer::attach_team(std::unique_ptr<TeamStore> team) { impl_->team = std::move(team); }
void ZeltoServer::attach_leases(std::unique_ptr<FileLeases> leases) {
    impl_->leases = std::move(leases);
    impl_->leases_answered = std::chrono::steady_clock::now().time_since_epoch().count();
}

std::vector<std::string> ZeltoServer::sweep_idle(std::uint64_t now) {
    auto swept = std::make_shared<std::promise<std::vector<std::string>>>();
    auto out = swept->get_future();
    impl_->sweep_idle(now, [swept](std::vector<std::string> removed) { swept->set_value(std::move(removed)); });
    return out.get();
}
void ZeltoServer::before_build(std::function<void(std::string_view file)> hook) { impl_->before_build = std::move(hook); }
void ZeltoServer::before_welcome(std::function<void(std::string_view file)> hook) { impl_->before_welcome = std::move(hook); }
void ZeltoServer::before_sweep(std::function<void(std::string_view file)> hook) { impl_->before_sweep = std::move(hook); }

std::uint64_t ZeltoServer::pages_asked() const { return impl_->metrics.pages_asked.load(); }

std::expected<std::uint16_t, std::string> ZeltoServer::listen() {
    heap_settle_one_offs();
    boost::system::error_code ec;
    if (!impl_->config.tls_cert.empty()) {
        boost::asio::ssl::context ctx(boost::asio::ssl::context::tls_server);
        ctx.set_options(boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_sslv2 |
                        boost::asio::ssl::context::no_sslv3 | boost::asio::ssl::context::no_tlsv1 | boost::asio::ssl::context::no_tlsv1_1);
        ctx.use_certificate_chain_file(impl_->config.tls_cert, ec);
        if (ec) return std::unexpected(fmt::format("can't read the certificate {}: {}", impl_->config.tls_cert, ec.message()));
        if (auto ok = tls_key_check(impl_->config.tls_key); !ok) return std::unexpected(ok.error());
        ctx.use_private_key_file(impl_->config.tls_key, boost::asio::ssl::context::pem, ec);
        if (ec) return std::unexpected(fmt::format("can't read the private key {}: {}", impl_->config.tls_key, ec.message()));
        impl_->tls.emplace(std::move(ctx));
    }
    const auto address = boost::asio::ip::make_address(impl_->config.bind, ec);
    if (ec) return std::unexpected(fmt::format("{} isn't an IP address to listen on", impl_->config.bind));
    const boost::asio::ip::tcp::endpoint at(address, impl_->config.port);
    auto& a = impl_->acceptor;
    a.open(at.protocol(), ec);
    if (!ec) a.set_option(boost::asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(at, ec);
    if (!ec) a.listen(boost::asio::socket_base::max_listen_connections, ec);
    if (ec) return std::unexpected(fmt::format("can't listen on {}:{}: {}", impl_->config.bind, impl_->config.port, ec.message()));
    SrvDescriptors fds = srv_raise_descriptors();
    // By default a thread for each core the process gets (those it may run on, under its control
    // group's CPU quota), not each of the machine's.
    const unsigned wanted = impl_->config.threads != 0 ? impl_->config.threads : cpu_share_of_process();
    impl_->threads = srv_network_contexts(wanted, fds);
    impl_->max_connections = fds.connections;
    std::string line = srv_descriptors_line(fds);
    if (impl_->threads < wanted) line += fmt::format("; serving on {} network threads of the {} wanted", impl_->threads, wanted);
    impl_->descriptors = {fds.connections < kMaxConnections || impl_->threads < wanted ? ServerLogLevel::warning : ServerLogLevel::info,
                          std::move(line)};
    return a.local_endpoint().port();
}

void ZeltoServer::run() {
    impl_->signals.async_wait([weak = std::weak_ptr<Impl>(impl_), this](boost::system::error_code ec, int) {
        if (!ec && weak.lock()) stop();
    });
    // Said once the listening line is out, which a supervisor reads first.
    if (!impl_->descriptors.second.empty()) impl_->tell(impl_->descriptors.first, impl_->descriptors.second);
    // The threads `listen` settled on (one without it).
    const unsigned n = impl_->threads;
    heap_hand_back_soon();
    // A context a thread, the first on this one; made before anything is accepted. One whose thread
    // can't be had is let go before it takes any work.
    std::vector<std::thread> pool;
    if (const std::size_t made = impl_->pool.size_to(n); made < n)
        impl_->tell(ServerLogLevel::warning, fmt::format("serving on {} threads, not {}: no more network contexts can be made", made, n));
    for (unsigned i = 1; i < impl_->pool.size(); ++i) {
        auto t = spawn_owned("server-io", [impl = impl_.get(), i] { impl->pool.run(i); });
        if (!t) {
            impl_->tell(ServerLogLevel::warning, fmt::format("serving on {} threads, not {}: {}", i, n, t.error()));
            impl_->pool.keep(i);
            break;
        }
        pool.push_back(std::move(*t));
    }
    impl_->threads = static_cast<unsigned>(impl_->pool.size());
    impl_->accept();
    impl_->sweep();
    impl_->sample_rates();
    if (impl_->leases) {
        // On a strand of its own: the stop's cancel goes through it too.
        impl_->lease_timer.emplace(boost::asio::make_strand(impl_->io));
        impl_->leases->serve_on(impl_->io);
        impl_->leases_answered = std::chrono::steady_clock::now().time_since_epoch().count();
        impl_->lease_watch();
    }
    impl_->pool.run(0);
    for (std::thread& t : pool) t.join();
    // A store thread waiting for a claim's answer is told the server stopped.
    if (impl_->leases) impl_->leases->stop_serving();
    impl_->request_pool.join();
    impl_->store_pool.join();
    // After the store's threads, which hand it opened large files: the welcomes still queued are dropped (the
    // server is stopping), the one being made ends, and none outlives the server.
    impl_->welcomes.join();
    {
        // Large opens still waiting their turn hold their guests' connections, which hold the server.
        std::lock_guard lock(impl_->large_opens_mutex);
        impl_->large_opens_waiting.clear();
    }
    // Whatever still waits is committed before the program ends.
    impl_->committer.stop();
}

void ZeltoServer::stop() {
    auto impl = impl_;
    if (impl->stopping.exchange(true)) return;
    boost::asio::post(impl->io, [impl]() {
        boost::system::error_code ignored;
        impl->acceptor.close(ignored);
        impl->accept_timer.cancel();
        impl->sweep_timer.cancel();
        impl->rate_timer.cancel();
        if (impl->lease_timer) boost::asio::post(impl->lease_timer->get_executor(), [impl]() { impl->lease_timer->cancel(); });
        impl->signals.cancel(ignored);
        std::vector<std::shared_ptr<SrvConn>> all;
        {
            std::lock_guard lock(impl->conns_mutex);
            for (auto& [no, weak] : impl->conns)
                if (auto c = weak.lock()) all.push_back(std::move(c));
        }
        for (auto& c : all) c->close(SrvCloseCode::service_restart, std::string(kShuttingDown));
        // Stops once every connection has closed; peers that never answer the close hold it 5 s at most.
        auto timer = std::make_shared<boost::asio::steady_timer>(impl->io);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto check = std::make_shared<std::function<void()>>();
        *check = [impl, timer, deadline, check]() {
            bool empty = false;
            {
                std::lock_guard lock(impl->conns_mutex);
                empty = impl->conns.empty();
            }
            if (empty || std::chrono::steady_clock::now() >= deadline) {
                impl->pool.stop();
                *check = nullptr;
                return;
            }
            timer->expires_after(std::chrono::milliseconds(20));
            timer->async_wait([check](boost::system::error_code) {
                if (*check) (*check)();
            });
        };
        (*check)();
    });
}

}  // namespace zelto::server
