// The files open in this process: taken with their lease, their steps stored before they go out,
// let go with the last user.
#include <boost/asio/post.hpp>
#include <tbb/task_arena.h>

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "server_conn.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/lease_proof.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_secrets.hpp"

namespace zelto::server {

SrvOpenFile::SrvOpenFile(boost::asio::io_context& io, ServerStore& store, std::string id, const ServerConfig& config, std::string_view key)
    : strand(boost::asio::make_strand(io)),
      session(store, std::move(id), srv_now_secs, kFoldLogFloorBytes, config.max_file_mb << 20),
      presence_timer(strand) {
    session.use_rejoin_key(session_rejoin_key(key, session.file()));
    session.limit_guests(config.max_guests);
    session.check_identity(config.names, !config.tls_cert.empty());
    session.use_bounds(config.bounds);
}

// A file marked as opening while its lease's claim is out, so the idle sweep leaves it be: unmarked
// once it is in the table (or not to be), under the files' lock, so the sweep sees one or the other;
// or, should the claim's answer never come to it (a claim that threw), when the last hold of it goes.
// The mark keeps the server: it may go with a handler the context drops as it ends.
struct SrvOpeningMark {
    std::shared_ptr<ServerImpl> srv;
    std::string id;
    bool marked = true;
    // Under the files' lock.
    void unmark() {
        if (!std::exchange(marked, false)) return;
        if (--srv->opening[id] == 0) srv->opening.erase(id);
    }
    ~SrvOpeningMark() {
        if (!marked) return;
        std::lock_guard lock(srv->files_mutex);
        unmark();
    }
};

void ServerImpl::acquire(const std::string& id, bool joining, Acquired done) {
    // Leases that may have lapsed take no one new, on any file: the database may have given them away.
    if (!leases_trusted()) return done(std::unexpected(ServerError{ServerErrorKind::unavailable, std::string(leases_lost_text())}));
    std::unique_lock lock(files_mutex);
    // The idle sweep may be removing it: whether it is still there is known once the sweep is through
    // with it (on the store's threads, as this is).
    swept.wait(lock, [&] { return !sweeping.contains(id); });
    if (!files.contains(id) && files.size() >= kMaxOpenFiles) {
        lock.unlock();
        return done(std::unexpected(ServerError{ServerErrorKind::capacity, std::string(kTooManyOpen)}));
    }
    if (files.contains(id) || !leases) {
        auto out = take_file(id);
        lock.unlock();
        return done(std::move(out));
    }
    ++opening[id];
    auto mark = std::make_shared<SrvOpeningMark>(shared_from_this(), id);
    lock.unlock();
    // Nothing waits for the answer: the network threads take the files' lock, and a claim may wait on a
    // slow lease query for seconds. Whatever the answer, the rest is done where it comes, briefly.
    leases->claim(id, [self = shared_from_this(), id, joining, mark, done = std::move(done)](std::expected<LeaseClaim, ServerError> held) {
        std::expected<std::shared_ptr<SrvOpenFile>, ServerError> out;
        try {
            out = self->claimed(id, joining, std::move(held), *mark);
        } catch (const std::exception& e) {
            self->say(fmt::format("file {}: opening it failed: {}", id, e.what()));
            out = std::unexpected(ServerError{ServerErrorKind::store, std::string(kServerFailed)});
        }
        done(std::move(out));
    });
}

std::expected<std::shared_ptr<SrvOpenFile>, ServerError> ServerImpl::claimed(const std::string& id, bool joining,
                                                                           std::expected<LeaseClaim, ServerError> held,
                                                                           SrvOpeningMark& mark) {
    // A second hold of the lease is given back once the files' lock is let go (declared before it).
    struct GiveBack {
        FileLeases* leases = nullptr;
        const std::string& id;
        ~GiveBack() {
            if (leases) leases->release(id);
        }
    } give_back{nullptr, id};
    std::lock_guard lock(files_mutex);
    // Unmarked however this ends, under the lock.
    struct Unmark {
        SrvOpeningMark& mark;
        ~Unmark() { mark.unmark(); }
    } unmark{mark};
    if (!held) {
        say(fmt::format("file {}: its lease can't be taken: {}", id, held.error().text));
        return std::unexpected(ServerError{ServerErrorKind::unavailable, std::string(kDatabaseRetrying)});
    }
    if (*held == LeaseClaim::elsewhere) {
        // The holder hands it over when asked again and again: with a proxy routing by the
        // file's id alone (its table lost in a reload) the file's guests keep coming here.
        if (joining) leases->want(id);
        return std::unexpected(ServerError{ServerErrorKind::elsewhere, std::string(kLeasedElsewhere)});
    }
    // Opened here meanwhile, with a claim of its own: the session holds the lease twice now.
    if (files.contains(id)) give_back.leases = leases.get();
    if (!files.contains(id) && files.size() >= kMaxOpenFiles) {
        give_back.leases = leases.get();
        return std::unexpected(ServerError{ServerErrorKind::capacity, std::string(kTooManyOpen)});
    }
    return take_file(id);
}

std::expected<std::shared_ptr<SrvOpenFile>, ServerError> ServerImpl::take_file(const std::string& id) {
    auto it = files.find(id);
    if (it == files.end()) {
        it = files.emplace(id, std::make_shared<SrvOpenFile>(pool.next(), *store, id, config, key)).first;
        if (auto doc = published.take(id)) it->second->session.offer_published(std::move(*doc));
        ++it->second->users;
        return it->second;
    }
    if (it->second->leaseless) {
        if (leases_broken) return std::unexpected(ServerError{ServerErrorKind::unavailable, std::string(kDatabaseRetrying)});
        return std::unexpected(ServerError{ServerErrorKind::elsewhere, std::string(kLeasedElsewhere)});
    }
    ++it->second->users;
    return it->second;
}

// Leases not trusted while no check has failed yet, or lost by a lapse: this process's own hold, not
// the database.
std::string_view ServerImpl::leases_lost_text() const {
    return leases_lapsed || !leases_broken ? kLeasesLapsed : kDatabaseRetrying;
}

void ServerImpl::keep_published(const std::string& id, PublishedDoc doc) {
    free_on_pool(published.keep(id, std::move(doc), std::chrono::steady_clock::now()));
}

void ServerImpl::drop_published(std::optional<std::string> id) {
    free_on_pool(published.drop(id, std::chrono::steady_clock::now()));
}

// A large document takes a while to free: not on the connection that asked.
void ServerImpl::free_on_pool(PublishedDocs::Gone gone) {
    if (!gone.empty()) boost::asio::post(io, [gone = std::move(gone)]() {});
}

std::optional<std::string> srv_named_file(std::string_view target) {
    const std::size_t q = target.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    auto pairs = parse_query_pairs(target.substr(q + 1));
    if (!pairs) return std::nullopt;
    std::optional<std::string> id = query_value(*pairs, "file");
    if (!id || id->empty() || !server_text_plain(*id)) return std::nullopt;
    return id;
}

namespace {

// The link's lease proof an upgrade's target carries (`&lease=`).
std::optional<std::string> srv_lease_proof(std::string_view target) {
    const std::size_t q = target.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    auto pairs = parse_query_pairs(target.substr(q + 1));
    if (!pairs) return std::nullopt;
    return query_value(*pairs, kLeaseProofParam);
}

}  // namespace

bool ServerImpl::proves_link(const std::string& id, std::string_view proof) {
    // Only a stored file, so an upgrade naming anything opens nothing.
    if (auto stored = store->file(id); !stored || !*stored) return false;
    auto links = store->links(id);
    auto codes = store->codes(id);
    if (!links || !codes) return false;
    // Every digest is compared, whichever matches.
    bool proved = false;
    for (const StoredLink& l : *links) proved |= secrets_equal(lease_proof_of_digest(l.digest), proof);
    for (const StoredCode& c : *codes) proved |= secrets_equal(lease_proof_of_digest(c.digest), proof);
    return proved;
}

std::shared_ptr<SrvOpenFile> ServerImpl::hold_open(const std::string& id) {
    std::lock_guard lock(files_mutex);
    auto it = files.find(id);
    if (it == files.end() || it->second->leaseless || sweeping.contains(id) || !leases_trusted()) return nullptr;
    ++it->second->users;
    return it->second;
}

void ServerImpl::hold_named(std::string_view target, Held done) {
    if (!leases) return done(nullptr);
    const std::optional<std::string> id = srv_named_file(target);
    if (!id) return done(nullptr);
    // The lease is taken only for an upgrade that proves a link of the file: a stranger's claims nothing and
    // opens nothing, and is held only to a file already open here, whose lease this process has.
    const std::optional<std::string> proof = srv_lease_proof(target);
    if (!proof || !proves_link(*id, *proof)) return done(hold_open(*id));
    acquire(*id, false, [done = std::move(done)](std::expected<std::shared_ptr<SrvOpenFile>, ServerError> open) {
        done(open ? std::move(*open) : nullptr);
    });
}

void ServerImpl::release(const std::shared_ptr<SrvOpenFile>& f, bool user) {
    bool closed = false;
    {
        std::lock_guard lock(files_mutex);
        if (user && f->users > 0) --f->users;
        if (f->users == 0 && f->pending == 0)
            if (auto it = files.find(f->session.file()); it != files.end() && it->second == f) {
                files.erase(it);
                closed = true;
                if (files.empty()) hand_back_due = true;
            }
    }
    // Out of the lock, as a release waits for its answer while the leases aren't served. A claim made
    // meanwhile stacks on this session's hold: the two cancel out in either order.
    if (closed && leases) leases->release(f->session.file());
    // A presence timer still set holds the closed file, and all its memory, until it fires seconds later,
    // past the idle hand-back's turns.
    if (closed)
        boost::asio::post(f->strand, [f] {
            f->presence_timer.cancel();
            f->presence_at.reset();
        });
}

std::shared_ptr<SrvOpenFile> ServerImpl::open_file(const std::string& id) {
    std::lock_guard lock(files_mutex);
    auto it = files.find(id);
    return it == files.end() ? nullptr : it->second;
}

std::uint32_t ServerImpl::people(const std::string& id) {
    std::lock_guard lock(files_mutex);
    auto it = files.find(id);
    return it == files.end() ? 0 : static_cast<std::uint32_t>(it->second->users);
}

void ServerImpl::admit(const std::shared_ptr<SrvOpenFile>& f, SrvJoining j) {
    if (f->session.loaded() && !f->welcoming && !f->session.welcome_due()) return enter(f, std::move(j));
    f->joining.push_back(std::move(j));
    if (f->session.loaded()) {
        if (!std::exchange(f->welcoming, true)) welcome_apart(f);
        return;
    }
    if (std::exchange(f->loading, true)) return;
    open_on_store(f, f->session.opening(), false);
}

namespace {

// `work` on the calling thread alone, its parallel parts one after another: a store thread's work takes
// one core, however large its file, and leaves the others to the network threads.
template <class F>
void srv_on_this_core(F&& work) {
    tbb::task_arena alone(1);
    alone.execute(std::forward<F>(work));
}

}  // namespace

void ServerImpl::open_on_store(const std::shared_ptr<SrvOpenFile>& f, SessionOpening how, bool slotted) {
    // Read, decoded and its log replayed on the store's threads: a large file's open holds up no other file's work.
    // An open that throws is answered as one that failed, so its guests aren't left waiting.
    auto slot = std::make_shared<std::atomic<bool>>(slotted);
    lanes.post(
        srv_file_lane(f->session.file()),
        [self = shared_from_this(), f, how = std::move(how), slot]() mutable {
            const std::string& id = f->session.file();
            if (!slot->load()) {
                // Its row alone first: a large file waits, its thread free, while the others' places are taken.
                auto row = self->store->file(id);
                if (row && *row && (*row)->bytes >= kLargeOpenBytes) {
                    if (!self->large_open_enter(f, how)) return;
                    slot->store(true);
                }
            }
            auto stored = session_read_stored(*self->store, id, how.published.has_value(), srv_now_secs());
            if (stored && self->before_build) self->before_build(id);
            const bool offered = how.published.has_value();
            // On this thread alone: spread over every core, a large file's build starved the network threads,
            // and every other file's join waited behind it.
            auto state = std::make_shared<std::expected<SessionState, ServerError>>(std::unexpected(ServerError{}));
            srv_on_this_core([&] {
                *state = stored ? session_build_state(std::move(*stored), std::move(how)) : std::unexpected(stored.error());
            });
            if (slot->exchange(false)) self->large_open_leave();
            // Once: a welcome job that failed after it posted answers nobody twice.
            const auto open = [self, f, state, posted = std::make_shared<bool>(false)]() {
                if (std::exchange(*posted, true)) return;
                boost::asio::post(f->strand, [self, f, state]() { self->opened(f, std::move(*state)); });
            };
            // Its first welcome made apart before it opens, as every newcomer of a file opened for it needs one;
            // a publisher's own join (its file offered as published) takes none.
            if (!*state || offered || (*state)->hub.doc.doc.nodes.size() < kWelcomeApartLayers) return open();
            // Its waiters are answered whatever happens: without the welcome, the join makes it (or is refused).
            // A server stopping makes none.
            self->welcomes.post(
                [self, id = std::string(id), state, open]() {
                    if (!self->stopping) {
                        if (self->before_welcome) self->before_welcome(id);
                        session_ready_welcome(**state);
                    }
                    open();
                },
                [self, id = std::string(id), state, open](const ThreadFailure& why) {
                    (*state)->welcome_form.reset();
                    self->say(fmt::format("file {}: its welcome can't be made apart: {}", id, why.what));
                    open();
                });
        },
        [self = shared_from_this(), f, slot](const ThreadFailure& why) {
            if (slot->exchange(false)) self->large_open_leave();
            std::expected<SessionState, ServerError> state =
                std::unexpected(ServerError{ServerErrorKind::store, fmt::format("its open failed: {}: {}", why.kind, why.what)});
            boost::asio::post(f->strand, [self, f, state = std::move(state)]() mutable { self->opened(f, std::move(state)); });
        });
}

void ServerImpl::welcome_apart(const std::shared_ptr<SrvOpenFile>& f) {
    // The copy is a fraction of what writing every layer's properties takes.
    auto work = std::make_shared<SessionWelcomeWork>(f->session.welcome_work());
    // Back on the strand, made or not. A file closed meanwhile has nobody waiting (each join held it open); one
    // changed meanwhile takes none (take_welcome). A server stopping takes none: its connections are closing.
    using Made = std::shared_ptr<std::optional<WireSnapshotForm>>;
    auto back = [self = shared_from_this(), f, seq = work->seq](Made form) {
        if (self->stopping) return;
        boost::asio::post(f->strand, [self, f, seq, form = std::move(form)]() {
            f->welcoming = false;
            if (*form) f->session.take_welcome(seq, std::move(**form));
            // Changed meanwhile, or not made: each is welcomed as it would be without, on the strand.
            std::vector<SrvJoining> waiting = std::exchange(f->joining, {});
            if (!f->session.loaded()) {
                for (SrvJoining& w : waiting) self->admit(f, std::move(w));
                return;
            }
            for (SrvJoining& w : waiting) self->enter(f, std::move(w));
        });
    };
    welcomes.post(
        [self = shared_from_this(), f, work, back]() {
            auto form = std::make_shared<std::optional<WireSnapshotForm>>();
            if (!self->stopping) {
                if (self->before_welcome) self->before_welcome(f->session.file());
                *form = session_make_welcome(*work);
            }
            back(std::move(form));
        },
        [self = shared_from_this(), f, back](const ThreadFailure& why) {
            self->say(fmt::format("file {}: its welcome can't be made apart: {}", f->session.file(), why.what));
            back(std::make_shared<std::optional<WireSnapshotForm>>());
        });
}

bool ServerImpl::large_open_enter(const std::shared_ptr<SrvOpenFile>& f, SessionOpening& how) {
    std::lock_guard lock(large_opens_mutex);
    const std::size_t places = std::max<std::size_t>(1, config.store_threads - 1);
    if (large_opens_running < places) {
        ++large_opens_running;
        return true;
    }
    large_opens_waiting.emplace_back(f, std::move(how));
    return false;
}

void ServerImpl::large_open_leave() {
    std::optional<std::pair<std::shared_ptr<SrvOpenFile>, SessionOpening>> next;
    {
        std::lock_guard lock(large_opens_mutex);
        if (large_opens_waiting.empty()) {
            --large_opens_running;
            return;
        }
        next.emplace(std::move(large_opens_waiting.front()));
        large_opens_waiting.pop_front();
    }
    open_on_store(next->first, std::move(next->second), true);
}

void ServerImpl::opened(const std::shared_ptr<SrvOpenFile>& f, std::expected<SessionState, ServerError> state) {
    f->loading = false;
    std::vector<SrvJoining> waiting = std::exchange(f->joining, {});
    if (state) {
        f->session.take_state(std::move(*state));
        tell(ServerLogLevel::info, fmt::format("file {} opened from storage", f->session.file()));
        for (SrvJoining& w : waiting) enter(f, std::move(w));
        return;
    }
    const ServerError& error = state.error();
    // Gone from the store since the join looked it up (the idle sweep took it meanwhile): there is no such
    // file, as there would be for a join a moment later.
    if (error.kind == ServerErrorKind::missing) {
        tell(ServerLogLevel::info, fmt::format("file {} is gone from the store", f->session.file()));
        for (SrvJoining& w : waiting) {
            metrics.refuse(SrvRefusal::token);
            w.conn->send(srv_frame(Refused{std::string(kNoSuchFile)}));
            w.conn->close(SrvCloseCode::policy_error, std::string(kNoSuchFile));
        }
        return;
    }
    metrics.store_failures++;
    say(fmt::format("file {} can't be opened: {}", f->session.file(), error.text));
    // The database away for now: the guests come back, and the file is read once it is. Else the guests
    // are told, and the next join reads it again.
    const bool away = error.kind == ServerErrorKind::unavailable;
    for (SrvJoining& w : waiting) {
        metrics.refuse(SrvRefusal::store);
        tell(ServerLogLevel::warning, fmt::format("file {}: connection {} from {} {}: {}", f->session.file(), w.conn->no(), w.ip,
                                                  away ? "sent to join again" : "refused", away ? kDatabaseRetrying : kFileUnopened));
        if (away) {
            w.conn->close(SrvCloseCode::service_restart, std::string(kDatabaseRetrying));
            continue;
        }
        w.conn->send(srv_frame(Refused{std::string(kFileUnopened)}));
        w.conn->close(SrvCloseCode::internal_error, std::string(kFileUnopened));
    }
}

void ServerImpl::enter(const std::shared_ptr<SrvOpenFile>& f, SrvJoining j) {
    // A connection that ended while the file was read has left already.
    if (!f->conns.contains(j.conn->no())) return;
    if (j.member) {
        auto known = f->session.known_member(j.member->proof, j.member->nonce, j.here);
        if (!known) {
            metrics.refuse(SrvRefusal::code);
            tell(ServerLogLevel::warning, fmt::format("file {}: connection {} from {} refused ({}): {}", f->session.file(), j.conn->no(),
                                                      j.ip, known.error(), kCodeMembersOnly));
            f->conns.erase(j.conn->no());
            j.conn->send(srv_frame(Refused{std::string(kCodeMembersOnly)}));
            j.conn->close(SrvCloseCode::policy_error, std::string(kCodeMembersOnly));
            return;
        }
        tell(ServerLogLevel::info, fmt::format("file {}: connection {} from {} came back by an expired join code, proved by key {}",
                                               f->session.file(), j.conn->no(), j.ip, *known));
    }
    metrics.guests++;
    // The session says the join, under the name it gave, once it is stored; a refused one is logged as
    // refused, and one sent to join again (its place held a moment longer) as that.
    step(f, f->session.admit(j.conn->no(), j.hello, j.access, j.link, j.ip, NetClock::now(), std::move(j.here)));
    arm_presence(f);
}

namespace {

// The counter of a session's refusal at joining.
SrvRefusal srv_join_refusal(RefusalKind kind) {
    switch (kind) {
        case RefusalKind::full:
        case RefusalKind::no_ids_left: return SrvRefusal::capacity;
        case RefusalKind::wrong_token:
        case RefusalKind::other_file:
        case RefusalKind::identity: return SrvRefusal::token;
        case RefusalKind::snapshot: return SrvRefusal::store;
        case RefusalKind::other:
        case RefusalKind::protocol:
        case RefusalKind::long_name: break;
    }
    return SrvRefusal::protocol;
}

}  // namespace

void ServerImpl::deliver(const std::shared_ptr<SrvOpenFile>& f, SessionOutput out) {
    f->members = f->session.members();
    for (const std::string& line : out.said) tell(ServerLogLevel::info, fmt::format("file {}: {}", f->session.file(), line));
    for (const auto& [no, kind] : out.refused) {
        metrics.refuse(srv_join_refusal(kind));
        const auto closed = std::find_if(out.close.begin(), out.close.end(), [no = no](const auto& c) { return c.first == no; });
        const auto it = f->conns.find(no);
        const auto c = it == f->conns.end() ? nullptr : it->second.lock();
        tell(ServerLogLevel::warning, fmt::format("file {}: connection {} from {} refused: {}", f->session.file(), no, c ? c->ip() : "",
                                                  closed == out.close.end() ? std::string_view{} : std::string_view(closed->second)));
    }
    std::vector<std::pair<std::shared_ptr<SrvConn>, SharedBytes>> sends;
    sends.reserve(out.sends.size());
    for (SessionSend& s : out.sends) {
        if (auto it = f->conns.find(s.conn); it != f->conns.end())
            if (auto c = it->second.lock()) sends.emplace_back(std::move(c), std::move(s.frame));
    }
    SrvConn::send_all(std::move(sends));
    for (auto& [no, reason] : out.close) {
        if (auto it = f->conns.find(no); it != f->conns.end())
            if (auto c = it->second.lock())
                c->close(out.broken ? SrvCloseCode::internal_error : SrvCloseCode::policy_error, reason);
    }
    for (auto& [no, reason] : out.again) {
        if (auto it = f->conns.find(no); it != f->conns.end())
            if (auto c = it->second.lock()) c->close(SrvCloseCode::service_restart, reason);
    }
    if (out.broken) {
        metrics.store_failures++;
        metrics.refuse(SrvRefusal::store);
        say(fmt::format("file {}: {}", f->session.file(), *out.broken));
    }
}

void ServerImpl::step(const std::shared_ptr<SrvOpenFile>& f, SessionStep st) {
    // Reports are kept on the store's threads and answered to their senders from there.
    if (!st.reports.empty()) {
        auto reports = std::make_shared<const std::vector<SessionReport>>(std::move(st.reports));
        lanes.post(
            srv_file_lane(f->session.file()),
            [self = shared_from_this(), f, reports]() {
                SessionOutput answers;
                const StoreTeller told = self->teller(fmt::format("file {}: a report can't be kept", f->session.file()));
                for (const SessionReport& r : *reports) answers.sends.push_back(session_keep_report(*self->store, self->config.bounds, r, told));
                boost::asio::post(f->strand, [self, f, answers = std::move(answers)]() mutable { self->deliver(f, std::move(answers)); });
            },
            // Each sender is told its report wasn't kept (one kept before the failure is told so too: it may
            // send it again).
            [self = shared_from_this(), f, reports](const ThreadFailure&) {
                SessionOutput answers;
                self->metrics.store_failures++;
                for (const SessionReport& r : *reports)
                    answers.sends.push_back({r.conn, srv_frame(Reported{std::string(kServerFailed)})});
                boost::asio::post(f->strand, [self, f, answers = std::move(answers)]() mutable { self->deliver(f, std::move(answers)); });
            });
    }
    // A lease that may have lapsed (the process was frozen, or the database stopped answering) may be
    // another process's by now: nothing more is accepted here, and the guests join again wherever the
    // file is served.
    if (st.commit && !leases_trusted()) {
        {
            std::lock_guard lock(files_mutex);
            f->leaseless = true;
        }
        tell(ServerLogLevel::warning, fmt::format("file {}: its lease may have lapsed: its guests join again", f->session.file()));
        return deliver(f, f->session.drop(std::string(leases_lost_text())));
    }
    if (!st.commit && f->pending == 0) {
        f->session.joins_settled();
        return deliver(f, std::move(st.out));
    }
    ++f->pending;
    StoreAppend part = st.commit ? std::move(*st.commit) : StoreAppend{f->session.file(), {}, 0, {}, 0, {}, {}, {}, {}};
    committer.submit(std::move(part), st.generation,
                     [weak = weak_from_this(), f, out = std::make_shared<SessionOutput>(std::move(st.out)),
                      generation = st.generation](StoreResult<void> stored) {
                         boost::asio::post(f->strand, [weak, f, out, generation, stored = std::move(stored)]() {
                             if (--f->pending == 0) f->session.joins_settled();
                             auto srv = weak.lock();
                             if (!srv) return;
                             // A step of a state dropped after a failure has nobody left to tell.
                             if (generation == f->session.generation()) {
                                 if (stored)
                                     srv->deliver(f, std::move(*out));
                                 else if (stored.error().kind == ServerErrorKind::unavailable)
                                     srv->store_away(f, stored.error());
                                 else
                                     srv->deliver(f, f->session.fail(stored.error().text));
                             }
                             srv->release(f, false);
                         });
                     });
}

void ServerImpl::store_away(const std::shared_ptr<SrvOpenFile>& f, const ServerError& error) {
    metrics.store_failures++;
    metrics.refuse(SrvRefusal::store);
    say(fmt::format("file {}: a change can't be stored: {}; its guests join again", f->session.file(), error.text));
    deliver(f, f->session.drop(std::string(kDatabaseRetrying)));
}

void ServerImpl::arm_presence(const std::shared_ptr<SrvOpenFile>& f) {
    const auto due = f->session.presence_deadline(NetClock::now());
    if (!due || (f->presence_at && *f->presence_at <= *due)) return;
    f->presence_at = due;
    f->presence_timer.expires_at(*due);
    f->presence_timer.async_wait([weak = weak_from_this(), f](boost::system::error_code ec) {
        if (ec) return;
        f->presence_at.reset();
        auto srv = weak.lock();
        if (!srv) return;
        srv->step(f, f->session.take_due_presence(NetClock::now()));
        srv->arm_presence(f);
    });
}

void ServerImpl::close_file(const std::string& id, std::string reason, std::uint16_t code) {
    auto f = open_file(id);
    if (!f) return;
    boost::asio::post(f->strand, [f, reason = std::move(reason), code]() {
        for (auto& [no, weak] : f->conns)
            if (auto c = weak.lock()) c->close(code, reason);
    });
}

// A lease connection that stops answering may have lost every lease: each open file is closed
// (its guests join again, wherever the file is served now), takes no one new until its last guest
// is gone, and the connection starts over.
void ServerImpl::lease_watch() {
    lease_timer->expires_after(kLeaseCheckEvery);
    lease_timer->async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec || self->stopping) return;
        // The store's connection is tried again only once found broken, so no check waits on its
        // commits; on the store's thread, as a new connection may take a while.
        // One at a time: a store thread held up longer than a check's period doesn't gather them.
        if (!self->store->reachable() && !self->probing.exchange(true))
            self->lanes.post(
                "probe",
                [self]() {
                    self->store->probe();
                    self->probing = false;
                },
                [self](const ThreadFailure&) { self->probing = false; });
        // Answered on the network context without holding a thread of it; the next check is set once
        // this one is answered, or has failed at its deadline.
        self->leases->check([self](std::expected<void, ServerError> ok) {
            boost::asio::post(self->lease_timer->get_executor(), [self, ok = std::move(ok)]() { self->lease_checked(ok); });
        });
    });
}

void ServerImpl::lease_checked(const std::expected<void, ServerError>& ok) {
    if (stopping) return;
    // A check that comes too late (the process was frozen) finds the leases lapsed, even when the
    // database answers it on the same session.
    const bool was_broken = leases_broken.load();
    const bool was_lost = was_broken || leases_lapsed.load();
    const bool lapsed = !was_broken && !leases_trusted();
    leases_broken = !ok;
    if (lapsed) leases_lapsed = true;
    if (!ok && !lapsed && !was_broken) leases_lapsed = false;
    if (ok && !lapsed) leases_lapsed = false;
    if (ok) leases_answered = std::chrono::steady_clock::now().time_since_epoch().count();
    if (ok && !lapsed) {
        if (was_lost) {
            regained_at = std::chrono::steady_clock::now();
            regaining = true;
            given_back.clear();
        }
        hand_over(leases->wanted());
        rebalance();
    }
    if (!ok || lapsed) {
        // Told once, not at every check while the database is away.
        if (!was_broken) say(fmt::format("the file leases were lost: {}", ok ? std::string("they lapsed") : ok.error().text));
        std::vector<std::string> open;
        {
            std::lock_guard lock(files_mutex);
            for (const auto& [id, f] : files) {
                f->leaseless = true;
                open.push_back(id);
            }
        }
        // The sentence says which: this process's own leases lapsed (the process was frozen: the
        // database may have ended their session meanwhile, so the check fails too), or the database away.
        for (const std::string& id : open) close_file(id, std::string(leases_lost_text()), SrvCloseCode::service_restart);
    }
    lease_watch();
}

// A file asked for at another process goes there: no one new joins it here, its guests are closed to
// join again, and its lease goes with the last of them (after its commits), for the other to take.
void ServerImpl::hand_over(const std::vector<std::string>& wanted) {
    const auto now = std::chrono::steady_clock::now();
    for (const std::string& id : wanted) {
        {
            std::lock_guard lock(files_mutex);
            auto it = files.find(id);
            if (it == files.end() || it->second->leaseless || now - it->second->opened_at < kLeaseKeptAtLeast) continue;
            // Once is a request the proxy retried onto a process just back (it routes by the table
            // still): the file moves only when asked again within the window.
            SrvOpenFile& f = *it->second;
            if (f.asked == 0 || now - f.asked_at > kAskedWithin) {
                f.asked = 1;
                f.asked_at = now;
                continue;
            }
            it->second->leaseless = true;
        }
        tell(ServerLogLevel::info, fmt::format("file {} moves to the process it was asked for at", id));
        close_file(id, std::string(kFileMoves), SrvCloseCode::service_restart);
    }
}

void ServerImpl::rebalance() {
    if (!regained_at || counting) return;
    const auto since = std::chrono::steady_clock::now() - *regained_at;
    if (since > kRebalanceWithin) {
        regained_at.reset();
        regaining = false;
        given_back.clear();
        return;
    }
    // The peers are given the time the proxy takes to see them back, and the guests theirs to return.
    if (since < kLeaseKeptAtLeast) return;
    counting = true;
    leases->census([self = shared_from_this()](std::expected<LeaseCensus, ServerError> c) {
        boost::asio::post(self->lease_timer->get_executor(), [self, c = std::move(c)]() {
            self->counting = false;
            if (!c) return self->tell(ServerLogLevel::warning, fmt::format("the file leases can't be counted: {}", c.error().text));
            self->give_back(*c);
        });
    });
}

// Well over its share, the process gives back each file it took since the outage, once: its guests
// join again through the proxy, whose table still names the process each file was with before (a
// file's table entry is never moved by a process that only took it over), so each goes there, or
// comes back here where that is this process.
void ServerImpl::give_back(const LeaseCensus& c) {
    if (c.processes < 2 || c.settling > 0 || stopping) return;
    const std::uint64_t share = (c.leases + c.processes - 1) / c.processes;
    if (c.mine <= share + share / 2) return;
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::string> ids;
    {
        std::lock_guard lock(files_mutex);
        for (const auto& [id, f] : files) {
            // One that came just now stays a while, as a file asked for elsewhere does.
            if (f->leaseless || given_back.contains(id) || now - f->opened_at < kLeaseKeptAtLeast) continue;
            f->leaseless = true;
            given_back.insert(id);
            ids.push_back(id);
        }
    }
    if (ids.empty()) return;
    tell(ServerLogLevel::info, fmt::format("after the database outage this process holds {} of the {} leases of {} processes: "
                                           "{} files go back where they were",
                                           c.mine, c.leases, c.processes, ids.size()));
    for (const std::string& id : ids) close_file(id, std::string(kFileMoves), SrvCloseCode::service_restart);
}

}  // namespace zelto::server
