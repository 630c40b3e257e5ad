#include "zelto/server/zelto_server.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/library_service.hpp"
#include "zelto/server/management.hpp"
#include "zelto/server/operator_service.hpp"
#include "zelto/server/plugin_service.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/store_committer.hpp"

namespace zelto::server {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace http = boost::beast::http;
namespace asio = boost::asio;
using tcp = boost::asio::ip::tcp;
using SrvTls = beast::ssl_stream<beast::tcp_stream>;
// A connection's first bytes arrive over plain TCP, or over TLS when the server has a certificate.
using SrvStream = std::variant<beast::tcp_stream, SrvTls>;
using SrvWs = std::variant<websocket::stream<beast::tcp_stream>, websocket::stream<SrvTls>>;

namespace {

constexpr std::string_view kSrvWrongKey = "the server key is wrong";
constexpr std::string_view kSrvNoLibraries = "this server keeps no team libraries yet";
constexpr std::string_view kSrvNoPlugins = "this server has no plugin directory yet";
constexpr std::string_view kSrvBadCode = "no file has that join code (check it, or ask for a new one)";
constexpr std::string_view kSrvWrongToken = "wrong session token";
constexpr std::string_view kSrvHelloFirst = "say hello first";
constexpr std::string_view kSrvTextFrame = "text messages aren't wire messages";
constexpr std::string_view kSrvStalled = "the connection fell too far behind";
constexpr std::string_view kSrvTooManyConnections = "the server has too many connections: try again later";

std::uint64_t srv_now_secs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// A close reason fits a control frame: at most 123 bytes, cut at a character boundary.
std::string srv_close_reason(std::string_view text) {
    if (text.size() <= 123) return std::string(text);
    std::size_t n = 123;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0U) == 0x80U) --n;
    return std::string(text.substr(0, n));
}

SharedBytes srv_frame(const ServerMessage& m) {
    auto bytes = wire_encode_server_msg(m);
    if (!bytes) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

// Why something was refused, as /metrics counts it.
enum class SrvRefusal : std::uint8_t { protocol, key, token, code, rate, capacity, store, request, size, count };
constexpr std::array<std::string_view, static_cast<std::size_t>(SrvRefusal::count)> kSrvRefusalNames{
    "protocol", "key", "token", "code", "rate", "capacity", "store", "request", "size"};

struct SrvMetrics {
    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint64_t> guests{0};
    std::atomic<std::uint64_t> bytes_in{0};
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(SrvRefusal::count)> refused{};
    std::atomic<std::uint64_t> store_failures{0};
    void refuse(SrvRefusal why) { ++refused[static_cast<std::size_t>(why)]; }
};

// Counters sampled once a second, so /metrics can give rates over the last ten seconds.
struct SrvRateSample {
    std::chrono::steady_clock::time_point at;
    std::uint64_t batches = 0;
    std::uint64_t bytes_in = 0;
};

class SrvConn;

// One file while it is open: its session and the connections in it, all touched on its strand.
struct SrvOpenFile {
    SrvOpenFile(asio::io_context& io, ServerStore& store, std::string id, std::uint64_t max_file_mb, std::string_view key)
        : strand(asio::make_strand(io)), session(store, std::move(id), srv_now_secs, kCompactEveryBatches, max_file_mb << 20),
          presence_timer(strand) {
        session.use_rejoin_key(session_rejoin_key(key, session.file()));
    }
    asio::strand<asio::io_context::executor_type> strand;
    FileSession session;
    // Wakes the strand when a held presence is due; `presence_at` is what it is set for.
    asio::steady_timer presence_timer;
    std::optional<NetInstant> presence_at;
    std::map<std::uint64_t, std::weak_ptr<SrvConn>> conns;
    std::uint64_t users = 0;  // under the registry's lock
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

}  // namespace

struct ZeltoServer::Impl : std::enable_shared_from_this<ZeltoServer::Impl> {
    Impl(ServerConfig c, std::unique_ptr<ServerStore> s, std::string k, ServerLog l)
        : config(std::move(c)), store(std::move(s)), key(std::move(k)), log(std::move(l)), committer(*store), acceptor(io),
          sweep_timer(io), rate_timer(io), signals(io, SIGINT, SIGTERM) {}

    ServerConfig config;
    std::unique_ptr<ServerStore> store;
    std::unique_ptr<TeamStore> team;
    std::unique_ptr<FileLeases> leases;
    std::optional<asio::steady_timer> lease_timer;
    std::string key;
    ServerLog log;
    asio::io_context io;
    // After the context it posts to, so it ends first.
    StoreCommitter committer;
    std::optional<asio::ssl::context> tls;
    tcp::acceptor acceptor;
    asio::steady_timer sweep_timer;
    asio::steady_timer rate_timer;
    asio::signal_set signals;
    SrvMetrics metrics;
    std::mutex rates_mutex;
    std::deque<SrvRateSample> rates;
    std::atomic<std::uint64_t> next_conn{1};
    std::atomic<bool> stopping{false};

    std::mutex files_mutex;
    std::map<std::string, std::shared_ptr<SrvOpenFile>> files;

    std::mutex conns_mutex;
    std::map<std::uint64_t, std::weak_ptr<SrvConn>> conns;

    std::mutex resolve_mutex;
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> resolves;

    void say(std::string_view line) const {
        if (log) log(line);
    }

    std::expected<std::shared_ptr<SrvOpenFile>, std::string> acquire(const std::string& id) {
        std::lock_guard lock(files_mutex);
        auto it = files.find(id);
        if (it == files.end()) {
            if (files.size() >= kMaxOpenFiles) return std::unexpected(std::string(kTooManyOpen));
            if (leases) {
                auto held = leases->claim(id);
                if (!held) {
                    say(fmt::format("file {}: its lease can't be taken: {}", id, held.error()));
                    return std::unexpected(std::string(kLeasedElsewhere));
                }
                if (!*held) return std::unexpected(std::string(kLeasedElsewhere));
            }
            it = files.emplace(id, std::make_shared<SrvOpenFile>(io, *store, id, config.max_file_mb, key)).first;
        }
        ++it->second->users;
        return it->second;
    }
    void release(const std::shared_ptr<SrvOpenFile>& f, bool user) {
        std::lock_guard lock(files_mutex);
        if (user && f->users > 0) --f->users;
        if (f->users == 0 && f->pending == 0)
            if (auto it = files.find(f->session.file()); it != files.end() && it->second == f) {
                files.erase(it);
                if (leases) leases->release(f->session.file());
            }
    }
    std::shared_ptr<SrvOpenFile> open_file(const std::string& id) {
        std::lock_guard lock(files_mutex);
        auto it = files.find(id);
        return it == files.end() ? nullptr : it->second;
    }

    bool resolve_allowed(const std::string& ip) {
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

    std::uint32_t people(const std::string& id) {
        std::lock_guard lock(files_mutex);
        auto it = files.find(id);
        return it == files.end() ? 0 : static_cast<std::uint32_t>(it->second->users);
    }
    // An operator's block, checked when a team store keeps them; a failing check lets nothing by.
    std::optional<std::string> blocked(std::string_view entry, std::string_view text) {
        if (!team) return std::nullopt;
        auto b = team->is_blocked(entry);
        if (!b) return b.error();
        if (*b) return std::string(text);
        return std::nullopt;
    }

    void deliver(const std::shared_ptr<SrvOpenFile>& f, SessionOutput out);
    // On the file's strand: the step's output goes out once its commit is stored, after every step before it.
    void step(const std::shared_ptr<SrvOpenFile>& f, SessionStep st);
    // On the file's strand: the timer set for the next held presence, if it isn't already.
    void arm_presence(const std::shared_ptr<SrvOpenFile>& f);
    void lease_watch();
    void close_file(const std::string& id, std::string reason, std::uint16_t code);
    void accept();
    void sweep();
    std::vector<std::string> sweep_idle(std::uint64_t now);
    void sample_rates();
    std::string metrics_text();
};

namespace {

using ServerImpl = ZeltoServer::Impl;

class SrvConn : public std::enable_shared_from_this<SrvConn> {
public:
    SrvConn(std::shared_ptr<ServerImpl> srv, SrvStream stream, std::string ip)
        : srv_(std::move(srv)), ws_(srv_ws_of(std::move(stream))),
          exec_(std::visit([](auto& w) -> asio::any_io_executor { return w.get_executor(); }, ws_)), hello_timer_(exec_),
          ip_(std::move(ip)), no_(srv_->next_conn++) {
        who_.ip = ip_;
    }

    std::uint64_t no() const { return no_; }

    void start(http::request<http::string_body> req) {
        std::visit(
            [&](auto& ws) {
                ws.set_option(websocket::stream_base::timeout{std::chrono::seconds(30), std::chrono::seconds(120), true});
                ws.read_message_max(kMaxMessageBytes);
                ws.binary(true);
                ws.async_accept(req, beast::bind_front_handler(&SrvConn::on_accept, shared_from_this()));
            },
            ws_);
    }

    // Any thread: the frame goes out after those before it.
    void send(SharedBytes frame) {
        asio::dispatch(executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
            self->queue(std::move(frame));
        });
    }
    // Any thread: what is queued goes out, then the close.
    void close(std::uint16_t code, std::string reason) {
        asio::dispatch(executor(), [self = shared_from_this(), code, reason = std::move(reason)]() mutable {
            self->close_after_writes(code, std::move(reason));
        });
    }

private:
    static SrvWs srv_ws_of(SrvStream stream) {
        if (auto* plain = std::get_if<beast::tcp_stream>(&stream))
            return SrvWs(std::in_place_index<0>, std::move(*plain));
        return SrvWs(std::in_place_index<1>, std::move(std::get<SrvTls>(stream)));
    }
    // Set once at construction, so other threads may post to the connection's strand through it.
    const asio::any_io_executor& executor() const { return exec_; }

    void on_accept(beast::error_code ec) {
        if (ec) return finish();
        hello_timer_.expires_after(kHelloTimeout);
        hello_timer_.async_wait([weak = weak_from_this()](beast::error_code e) {
            if (e) return;
            if (auto self = weak.lock(); self && self->kind_ == Kind::none)
                self->close_after_writes(websocket::close_code::policy_error, "no hello came");
        });
        read();
    }

    void read() {
        std::visit([&](auto& ws) { ws.async_read(in_, beast::bind_front_handler(&SrvConn::on_read, shared_from_this())); },
                   ws_);
    }

    void on_read(beast::error_code ec, std::size_t bytes) {
        if (ec) return finish();
        srv_->metrics.bytes_in += bytes;
        if (!std::visit([](auto& ws) { return ws.got_binary(); }, ws_)) {
            in_.consume(in_.size());
            return refuse_close(kSrvTextFrame, websocket::close_code::bad_payload, SrvRefusal::protocol);
        }
        const auto data = in_.cdata();
        std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(data.data()), data.size());
        auto decoded = wire_decode_counted(payload, kMaxMessageBytes, kWireClientListBytes);
        if (!decoded) {
            in_.consume(in_.size());
            return refuse_close(collab_error_text(decoded.error()), websocket::close_code::policy_error, SrvRefusal::protocol);
        }
        // The bytes stay until the message is handled: a publish keeps them as the file's snapshot.
        handle(std::move(decoded->message), payload);
        in_.consume(in_.size());
        if (!closing_) read();
    }

    void handle(ClientMessage m, std::span<const std::uint8_t> payload) {
        switch (kind_) {
            case Kind::none: return first(std::move(m));
            case Kind::manage: return manage(std::move(m), payload);
            case Kind::library: return library(std::move(m), payload.size());
            case Kind::plugins: return plugins(std::move(m));
            case Kind::member: {
                if (!file_) return;
                bool post = false;
                {
                    std::lock_guard lock(file_->inbox_mutex);
                    file_->inbox.emplace_back(no_, std::move(m));
                    post = !std::exchange(file_->drain_posted, true);
                }
                if (post)
                    asio::post(file_->strand, [srv = srv_, f = file_]() {
                        std::vector<std::pair<std::uint64_t, ClientMessage>> taken;
                        {
                            std::lock_guard lock(f->inbox_mutex);
                            taken.swap(f->inbox);
                            f->drain_posted = false;
                        }
                        srv->step(f, f->session.handle(std::move(taken)));
                        srv->arm_presence(f);
                    });
                return;
            }
            case Kind::done: return;
        }
    }

    void first(ClientMessage m) {
        hello_timer_.cancel();
        if (!std::holds_alternative<AdminHello>(m))
            if (auto no = srv_->blocked(std::string(kBlockIp) + ip_, kBlockedAddress))
                return refuse_close(*no, websocket::close_code::policy_error);
        if (auto* h = std::get_if<AdminHello>(&m)) {
            if (!secrets_equal(secret_digest(h->key), secret_digest(srv_->key)))
                return refuse_close(kSrvWrongKey, websocket::close_code::policy_error, SrvRefusal::key);
            who_.admin = true;
            kind_ = Kind::manage;
            return answer(manage::answer::Ready{});
        }
        if (auto* h = std::get_if<PublishHello>(&m)) {
            who_.file = h->file;
            who_.owner_ok = manage_owner_matches(*srv_->store, h->file, h->owner);
            kind_ = Kind::manage;
            return queue(srv_frame(Hosting{server_host_info(srv_->config)}));
        }
        if (auto* h = std::get_if<LibraryHello>(&m); h && srv_->team) {
            if (auto no = srv_->blocked(std::string(kBlockFile) + h->file, kBlockedFile))
                return refuse_close(*no, websocket::close_code::policy_error);
            auto opened = library_open(*srv_->store, *h);
            if (!opened) {
                kind_ = Kind::done;
                queue(srv_frame(LibraryReply{manage::library::Failed{opened.error()}}));
                return close_after_writes(websocket::close_code::normal, "");
            }
            library_ = std::move(*opened);
            kind_ = Kind::library;
            return queue(srv_frame(LibraryReply{manage::library::Ready{library_.access}}));
        }
        if (auto* h = std::get_if<PluginsHello>(&m); h && srv_->team) {
            plugins_ = plugins_open(*srv_->team, srv_->key, h->key);
            kind_ = Kind::plugins;
            return queue(srv_frame(PluginsReply{manage::plugins::Ready{plugins_.publisher}}));
        }
        if (std::holds_alternative<LibraryHello>(m)) {
            kind_ = Kind::done;
            queue(srv_frame(LibraryReply{manage::library::Failed{std::string(kSrvNoLibraries)}}));
            return close_after_writes(websocket::close_code::normal, "");
        }
        if (std::holds_alternative<PluginsHello>(m)) {
            kind_ = Kind::done;
            queue(srv_frame(PluginsReply{manage::plugins::Failed{std::string(kSrvNoPlugins)}}));
            return close_after_writes(websocket::close_code::normal, "");
        }
        if (auto* r = std::get_if<Resolve>(&m)) return resolve(*r);
        if (auto* h = std::get_if<Hello>(&m)) return join(std::move(*h));
        refuse_close(kSrvHelloFirst, websocket::close_code::policy_error, SrvRefusal::protocol);
    }

    void resolve(const Resolve& r) {
        kind_ = Kind::done;
        if (!srv_->resolve_allowed(ip_)) return refuse_close(kTooManyResolves, websocket::close_code::try_again_later, SrvRefusal::rate);
        auto code = srv_->store->code(r.code);
        if (!code) return refuse_close(code.error(), websocket::close_code::internal_error, SrvRefusal::store);
        if (!*code) return refuse_close(kSrvBadCode, websocket::close_code::policy_error, SrvRefusal::code);
        queue(srv_frame(Resolved{(*code)->file, join_code_token(srv_->key, (*code)->code)}));
        close_after_writes(websocket::close_code::normal, "");
    }

    void library(ClientMessage m, std::uint64_t size) {
        auto* call = std::get_if<LibraryCall>(&m);
        if (call == nullptr) return refuse_close("a library connection carries only library requests", websocket::close_code::policy_error);
        LibraryContext ctx{*srv_->store, *srv_->team, srv_->config, srv_now_secs()};
        queue(srv_frame(LibraryReply{library_answer(ctx, library_, std::move(call->request), size)}));
    }

    void plugins(ClientMessage m) {
        auto* call = std::get_if<PluginsCall>(&m);
        if (call == nullptr) return refuse_close("a plugin directory connection carries only its requests", websocket::close_code::policy_error);
        queue(srv_frame(PluginsReply{plugins_answer(*srv_->team, plugins_, std::move(call->request), srv_now_secs())}));
    }

    void join(Hello h) {
        if (auto no = srv_->blocked(std::string(kBlockFile) + h.file, kBlockedFile))
            return refuse_close(*no, websocket::close_code::policy_error);
        auto f = srv_->store->file(h.file);
        if (!f) return refuse_close(f.error(), websocket::close_code::internal_error, SrvRefusal::store);
        if (!*f) return refuse_close(kNoSuchFile, websocket::close_code::policy_error, SrvRefusal::token);
        auto links = srv_->store->links(h.file);
        auto codes = srv_->store->codes(h.file);
        if (!links || !codes) return refuse_close("the server's database failed", websocket::close_code::internal_error, SrvRefusal::store);
        // Every digest is compared, whichever matches.
        const std::string digest = secret_digest(h.token);
        std::optional<StoredLink> by;
        for (const StoredLink& l : *links)
            if (secrets_equal(l.digest, digest)) by = l;
        for (const StoredCode& c : *codes)
            if (secrets_equal(c.digest, digest))
                for (const StoredLink& l : *links)
                    if (l.id == c.link) by = l;
        if (!by) return refuse_close(kSrvWrongToken, websocket::close_code::policy_error, SrvRefusal::token);
        auto open = srv_->acquire(h.file);
        if (!open)
            return refuse_close(open.error(), open.error() == kLeasedElsewhere ? websocket::close_code::service_restart
                                                                                : websocket::close_code::try_again_later,
                                SrvRefusal::capacity);
        file_ = *open;
        kind_ = Kind::member;
        const Access access = by->view ? Access::view : Access::edit;
        asio::post(file_->strand, [srv = srv_, f = file_, self = shared_from_this(), h = std::move(h), access,
                                   link = by->id]() mutable {
            f->conns[self->no()] = self;
            if (!f->session.loaded())
                if (auto ok = f->session.load(); !ok) {
                    srv->metrics.store_failures++;
                    srv->say(fmt::format("file {} can't be opened: {}", f->session.file(), ok.error()));
                    // The connection's own state is touched on its own strand only.
                    self->send(srv_frame(Refused{ok.error()}));
                    self->close(websocket::close_code::internal_error, ok.error());
                    return;
                }
            srv->metrics.guests++;
            srv->step(f, SessionStep{f->session.join(self->no(), h, access, link, self->ip_), {}, f->session.generation()});
        });
    }

    void manage(ClientMessage m, std::span<const std::uint8_t> payload) {
        auto* call = std::get_if<AdminCall>(&m);
        if (call == nullptr) return refuse_close("a management connection carries only requests", websocket::close_code::policy_error,
                                                    SrvRefusal::protocol);
        ManageContext ctx{*srv_->store, srv_->config, srv_->key, srv_now_secs,
                          [srv = srv_](const std::string& file, std::string_view why) {
                              srv->close_file(file, std::string(why), websocket::close_code::going_away);
                          },
                          [srv = srv_](const std::string& file, const std::string& link) {
                              if (auto f = srv->open_file(file))
                                  asio::post(f->strand, [srv, f, link]() {
                                      srv->deliver(f, f->session.close_link(link, std::string(kLinkRevoked)));
                                  });
                          },
                          srv_->team.get(), [srv = srv_](const std::string& file) { return srv->people(file); }};
        answer(manage_answer(ctx, who_, std::move(call->request), payload));
    }

    void answer(manage::ServerAnswer a) {
        if (std::holds_alternative<manage::answer::Failed>(a)) srv_->metrics.refuse(SrvRefusal::request);
        queue(srv_frame(AdminAnswer{std::move(a)}));
    }

    void refuse_close(std::string_view text, websocket::close_code code, SrvRefusal why = SrvRefusal::protocol) {
        srv_->metrics.refuse(why);
        kind_ = Kind::done;
        queue(srv_frame(Refused{std::string(text)}));
        close_after_writes(code, std::string(text));
    }

private:
    void queue(SharedBytes frame) {
        if (!frame || closing_) return;
        queued_bytes_ += frame->size();
        if (queued_bytes_ > kMaxQueuedBytes) {
            out_.clear();
            queued_bytes_ = 0;
            closing_ = true;
            std::visit([](auto& ws) { beast::get_lowest_layer(ws).socket().close(); }, ws_);
            srv_->say(fmt::format("connection {} cut: {}", no_, kSrvStalled));
            return;
        }
        out_.push_back(std::move(frame));
        if (!writing_) write_next();
    }

    void write_next() {
        if (out_.empty()) {
            writing_ = false;
            if (close_code_) do_close();
            return;
        }
        writing_ = true;
        std::visit(
            [&](auto& ws) {
                ws.async_write(asio::buffer(*out_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    self->queued_bytes_ -= self->out_.front()->size();
                    self->out_.pop_front();
                    if (ec) {
                        self->out_.clear();
                        self->queued_bytes_ = 0;
                        self->writing_ = false;
                        return;
                    }
                    self->write_next();
                });
            },
            ws_);
    }

    void close_after_writes(std::uint16_t code, std::string reason) {
        if (close_code_ || closing_) return;
        close_code_ = code;
        close_reason_ = srv_close_reason(reason);
        if (!writing_) do_close();
    }

    void do_close() {
        if (closing_) return;
        closing_ = true;
        std::visit(
            [&](auto& ws) {
                ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(*close_code_), close_reason_),
                               [self = shared_from_this()](beast::error_code) {});
            },
            ws_);
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        hello_timer_.cancel();
        {
            std::lock_guard lock(srv_->conns_mutex);
            srv_->conns.erase(no_);
        }
        srv_->metrics.connections--;
        if (file_) {
            asio::post(file_->strand, [srv = srv_, f = file_, no = no_]() {
                f->conns.erase(no);
                if (f->session.loaded()) srv->step(f, SessionStep{f->session.leave(no), {}, f->session.generation()});
                srv->release(f, true);
            });
        }
    }

    enum class Kind : std::uint8_t { none, manage, member, library, plugins, done };

    std::shared_ptr<ServerImpl> srv_;
    SrvWs ws_;
    asio::any_io_executor exec_;
    asio::steady_timer hello_timer_;
    std::string ip_;
    std::uint64_t no_;
    beast::flat_buffer in_;
    std::deque<SharedBytes> out_;
    std::uint64_t queued_bytes_ = 0;
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
    std::optional<std::uint16_t> close_code_;
    std::string close_reason_;
    Kind kind_ = Kind::none;
    ManageIdentity who_;
    LibraryIdentity library_;
    PluginsIdentity plugins_;
    std::shared_ptr<SrvOpenFile> file_;
};

// The first request of a connection (after the TLS handshake when there is one): a WebSocket
// upgrade, or one of the two plain HTTP pages.
class SrvHttp : public std::enable_shared_from_this<SrvHttp> {
public:
    SrvHttp(std::shared_ptr<ServerImpl> srv, tcp::socket socket)
        : srv_(std::move(srv)),
          stream_(srv_->tls ? SrvStream(std::in_place_index<1>, std::move(socket), *srv_->tls)
                            : SrvStream(std::in_place_index<0>, std::move(socket))) {}

    void start() {
        lowest().expires_after(kHelloTimeout);
        if (auto* tls = std::get_if<SrvTls>(&stream_)) {
            tls->async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
                if (ec) return;
                self->read();
            });
            return;
        }
        read();
    }

private:
    beast::tcp_stream& lowest() {
        return std::visit([](auto& st) -> beast::tcp_stream& { return beast::get_lowest_layer(st); }, stream_);
    }

    void read() {
        std::visit(
            [&](auto& st) { http::async_read(st, buf_, req_, beast::bind_front_handler(&SrvHttp::on_read, shared_from_this())); },
            stream_);
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec) return;
        if (websocket::is_upgrade(req_)) {
            std::string ip = client_address();
            if (srv_->metrics.connections.load() >= kMaxConnections) {
                srv_->metrics.refuse(SrvRefusal::capacity);
                srv_->say(std::string(kSrvTooManyConnections));
                return;
            }
            srv_->metrics.connections++;
            lowest().expires_never();
            auto conn = std::make_shared<SrvConn>(srv_, std::move(stream_), std::move(ip));
            {
                std::lock_guard lock(srv_->conns_mutex);
                srv_->conns[conn->no()] = conn;
            }
            conn->start(std::move(req_));
            return;
        }
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(req_.version());
        res->keep_alive(false);
        res->set(http::field::content_type, "text/plain; charset=utf-8");
        if (req_.target() == "/healthz") {
            res->result(http::status::ok);
            res->body() = "ok\n";
        } else if (req_.target() == "/metrics") {
            res->result(http::status::ok);
            res->set(http::field::content_type, "text/plain; version=0.0.4");
            res->body() = srv_->metrics_text();
        } else {
            res->result(http::status::not_found);
            res->body() = "This is a Zelto collaboration server: point the app at its ws:// address.\n";
        }
        res->prepare_payload();
        std::visit(
            [&](auto& st) {
                http::async_write(st, *res, [self = shared_from_this(), res](beast::error_code, std::size_t) {
                    beast::error_code ignored;
                    self->lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
                });
            },
            stream_);
    }

    // The peer's address, or the one its X-Forwarded-For names when the peer is a trusted proxy.
    std::string client_address() {
        beast::error_code ec;
        const auto peer = lowest().socket().remote_endpoint(ec);
        if (ec) return {};
        auto at = parse_ip_address(peer.address().to_string());
        if (!at) return peer.address().to_string();
        const IpAddress seen = ip_canonical(*at);
        const auto& proxies = srv_->config.trusted_proxies;
        const bool from_proxy = std::ranges::find(proxies, seen) != proxies.end();
        std::optional<IpAddress> forwarded;
        if (from_proxy) {
            HttpHeaders headers;
            for (auto [it, end] = req_.equal_range("X-Forwarded-For"); it != end; ++it)
                headers.emplace_back("X-Forwarded-For", std::string(it->value()));
            hub_forwarded_client_addr(true, headers, forwarded);
        }
        return ip_address_text(ip_canonical(forwarded.value_or(seen)));
    }

    std::shared_ptr<ServerImpl> srv_;
    SrvStream stream_;
    beast::flat_buffer buf_;
    http::request<http::string_body> req_;
};

}  // namespace

void ServerImpl::deliver(const std::shared_ptr<SrvOpenFile>& f, SessionOutput out) {
    f->members = f->session.members();
    for (SessionSend& s : out.sends) {
        if (auto it = f->conns.find(s.conn); it != f->conns.end())
            if (auto c = it->second.lock()) c->send(std::move(s.frame));
    }
    for (auto& [no, reason] : out.close) {
        if (auto it = f->conns.find(no); it != f->conns.end())
            if (auto c = it->second.lock())
                c->close(out.broken ? websocket::close_code::internal_error : websocket::close_code::policy_error, reason);
    }
    if (out.broken) {
        metrics.store_failures++;
        metrics.refuse(SrvRefusal::store);
        say(fmt::format("file {}: {}", f->session.file(), *out.broken));
    }
}

void ServerImpl::step(const std::shared_ptr<SrvOpenFile>& f, SessionStep st) {
    if (!st.commit && f->pending == 0) return deliver(f, std::move(st.out));
    ++f->pending;
    StoreAppend part = st.commit ? std::move(*st.commit) : StoreAppend{f->session.file(), {}, 0, {}, 0};
    committer.submit(std::move(part), st.generation,
                     [weak = weak_from_this(), f, out = std::make_shared<SessionOutput>(std::move(st.out)),
                      generation = st.generation](StoreResult<void> stored) {
                         asio::post(f->strand, [weak, f, out, generation, stored = std::move(stored)]() {
                             --f->pending;
                             auto srv = weak.lock();
                             if (!srv) return;
                             // A step of a state dropped after a failure has nobody left to tell.
                             if (generation == f->session.generation())
                                 srv->deliver(f, stored ? std::move(*out) : f->session.fail(stored.error()));
                             srv->release(f, false);
                         });
                     });
}

void ServerImpl::arm_presence(const std::shared_ptr<SrvOpenFile>& f) {
    const auto due = f->session.presence_deadline(NetClock::now());
    if (!due || (f->presence_at && *f->presence_at <= *due)) return;
    f->presence_at = due;
    f->presence_timer.expires_at(*due);
    f->presence_timer.async_wait([weak = weak_from_this(), f](beast::error_code ec) {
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
    asio::post(f->strand, [f, reason = std::move(reason), code]() {
        for (auto& [no, weak] : f->conns)
            if (auto c = weak.lock()) c->close(code, reason);
    });
}

// A lease connection that stops answering may have lost every lease: each open file is closed
// (its guests join again, wherever the file is served now) and the connection starts over.
void ServerImpl::lease_watch() {
    lease_timer->expires_after(std::chrono::seconds(2));
    lease_timer->async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->stopping) return;
        if (auto ok = self->leases->check(); !ok) {
            self->say(fmt::format("the file leases were lost: {}", ok.error()));
            std::vector<std::string> open;
            {
                std::lock_guard lock(self->files_mutex);
                for (const auto& [id, f] : self->files) open.push_back(id);
            }
            for (const std::string& id : open)
                self->close_file(id, std::string(kLeasedElsewhere), websocket::close_code::service_restart);
        }
        self->lease_watch();
    });
}

void ServerImpl::accept() {
    acceptor.async_accept(asio::make_strand(io), [self = shared_from_this()](beast::error_code ec, tcp::socket s) {
        if (ec) {
            if (!self->stopping && ec != asio::error::operation_aborted) self->accept();
            return;
        }
        std::make_shared<SrvHttp>(self, std::move(s))->start();
        self->accept();
    });
}

void ServerImpl::sweep() {
    sweep_timer.expires_after(kSweepEvery);
    sweep_timer.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->stopping) return;
        (void)self->sweep_idle(srv_now_secs());
        self->sweep();
    });
}

std::vector<std::string> ServerImpl::sweep_idle(std::uint64_t now) {
    std::vector<std::string> removed;
    auto idle = store->idle_files(now);
    if (!idle) {
        say(fmt::format("the idle sweep failed: {}", idle.error()));
        return removed;
    }
    for (const std::string& id : *idle) {
        // Under the files' lock nobody here opens it meanwhile; under its lease no other process does.
        std::lock_guard lock(files_mutex);
        if (files.contains(id)) continue;
        if (leases) {
            auto held = leases->claim(id);
            if (!held) say(fmt::format("the idle sweep couldn't take the lease of file {}: {}", id, held.error()));
            if (!held || !*held) continue;
        }
        // Opened since the list was read, by this process or another: not idle any more.
        auto f = store->file(id);
        StoreResult<bool> gone = false;
        if (!f)
            gone = std::unexpected(f.error());
        else if (*f && (*f)->opened + (*f)->idle_secs <= now)
            gone = store->remove_file(id);
        if (leases) leases->release(id);
        if (!gone)
            say(fmt::format("the idle sweep couldn't remove a file: {}", gone.error()));
        else if (*gone)
            removed.push_back(id);
    }
    return removed;
}

void ServerImpl::sample_rates() {
    {
        std::lock_guard lock(rates_mutex);
        rates.push_back(SrvRateSample{std::chrono::steady_clock::now(), committer.stats().batches, metrics.bytes_in.load()});
        while (rates.size() > 11) rates.pop_front();
    }
    rate_timer.expires_after(std::chrono::seconds(1));
    rate_timer.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec && !self->stopping) self->sample_rates();
    });
}

std::string ServerImpl::metrics_text() {
    std::size_t open = 0;
    std::uint64_t members = 0;
    {
        std::lock_guard lock(files_mutex);
        open = files.size();
        for (const auto& [id, f] : files) members += f->members.load();
    }
    const CommitterStats c = committer.stats();
    double batch_rate = 0;
    double byte_rate = 0;
    {
        std::lock_guard lock(rates_mutex);
        if (rates.size() >= 2) {
            const double secs = std::chrono::duration<double>(rates.back().at - rates.front().at).count();
            if (secs > 0) {
                batch_rate = static_cast<double>(rates.back().batches - rates.front().batches) / secs;
                byte_rate = static_cast<double>(rates.back().bytes_in - rates.front().bytes_in) / secs;
            }
        }
    }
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
        open, metrics.connections.load(), members, metrics.guests.load(), c.batches, c.batch_bytes,
        metrics.bytes_in.load(), batch_rate, byte_rate, c.commits, metrics.store_failures.load());
    out += "# TYPE zelto_refusals_total counter\n";
    for (std::size_t i = 0; i < kSrvRefusalNames.size(); ++i)
        out += fmt::format("zelto_refusals_total{{reason=\"{}\"}} {}\n", kSrvRefusalNames[i], metrics.refused[i].load());
    // How long a change waits from its handling to its commit on disk.
    out += "# HELP zelto_store_commit_seconds Time from a change's handling to its commit.\n"
           "# TYPE zelto_store_commit_seconds histogram\n";
    std::uint64_t below = 0;
    for (std::size_t i = 0; i < std::size(kCommitLatencyBoundsUs); ++i) {
        below += c.latency_counts[i];
        out += fmt::format("zelto_store_commit_seconds_bucket{{le=\"{}\"}} {}\n",
                           static_cast<double>(kCommitLatencyBoundsUs[i]) / 1e6, below);
    }
    below += c.latency_counts.back();
    out += fmt::format("zelto_store_commit_seconds_bucket{{le=\"+Inf\"}} {}\nzelto_store_commit_seconds_sum {:.6f}\n"
                       "zelto_store_commit_seconds_count {}\n",
                       below, static_cast<double>(c.latency_sum_us) / 1e6, below);
    return out;
}

ZeltoServer::ZeltoServer(ServerConfig config, std::unique_ptr<ServerStore> store, std::string key, ServerLog log)
    : impl_(std::make_shared<Impl>(std::move(config), std::move(store), std::move(key), std::move(log))) {}

ZeltoServer::~ZeltoServer() {
    stop();
}

void ZeltoServer::attach_team(std::unique_ptr<TeamStore> team) { impl_->team = std::move(team); }
void ZeltoServer::attach_leases(std::unique_ptr<FileLeases> leases) { impl_->leases = std::move(leases); }

std::vector<std::string> ZeltoServer::sweep_idle(std::uint64_t now) { return impl_->sweep_idle(now); }

std::expected<std::uint16_t, std::string> ZeltoServer::listen() {
    beast::error_code ec;
    if (!impl_->config.tls_cert.empty()) {
        asio::ssl::context ctx(asio::ssl::context::tls_server);
        ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
        ctx.use_certificate_chain_file(impl_->config.tls_cert, ec);
        if (ec) return std::unexpected(fmt::format("can't read the certificate {}: {}", impl_->config.tls_cert, ec.message()));
        ctx.use_private_key_file(impl_->config.tls_key, asio::ssl::context::pem, ec);
        if (ec) return std::unexpected(fmt::format("can't read the private key {}: {}", impl_->config.tls_key, ec.message()));
        impl_->tls.emplace(std::move(ctx));
    }
    const auto address = asio::ip::make_address(impl_->config.bind, ec);
    if (ec) return std::unexpected(fmt::format("{} isn't an IP address to listen on", impl_->config.bind));
    const tcp::endpoint at(address, impl_->config.port);
    auto& a = impl_->acceptor;
    a.open(at.protocol(), ec);
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(at, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return std::unexpected(fmt::format("can't listen on {}:{}: {}", impl_->config.bind, impl_->config.port, ec.message()));
    return a.local_endpoint().port();
}

void ZeltoServer::run() {
    impl_->signals.async_wait([weak = std::weak_ptr<Impl>(impl_), this](beast::error_code ec, int) {
        if (!ec && weak.lock()) stop();
    });
    impl_->accept();
    impl_->sweep();
    impl_->sample_rates();
    if (impl_->leases) {
        // On a strand of its own: the stop's cancel goes through it too.
        impl_->lease_timer.emplace(asio::make_strand(impl_->io));
        impl_->lease_watch();
    }
    unsigned n = impl_->config.threads != 0 ? impl_->config.threads : std::max(1U, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < n; ++i) pool.emplace_back([io = &impl_->io] { io->run(); });
    impl_->io.run();
    for (std::thread& t : pool) t.join();
    // Whatever still waits is committed before the program ends.
    impl_->committer.stop();
}

void ZeltoServer::stop() {
    auto impl = impl_;
    if (impl->stopping.exchange(true)) return;
    asio::post(impl->io, [impl]() {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        impl->sweep_timer.cancel();
        impl->rate_timer.cancel();
        if (impl->lease_timer) asio::post(impl->lease_timer->get_executor(), [impl]() { impl->lease_timer->cancel(); });
        impl->signals.cancel(ignored);
        std::vector<std::shared_ptr<SrvConn>> all;
        {
            std::lock_guard lock(impl->conns_mutex);
            for (auto& [no, weak] : impl->conns)
                if (auto c = weak.lock()) all.push_back(std::move(c));
        }
        for (auto& c : all) c->close(websocket::close_code::going_away, std::string(kShuttingDown));
        // Stops once every connection has closed; peers that never answer the close hold it 5 s at most.
        auto timer = std::make_shared<asio::steady_timer>(impl->io);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto check = std::make_shared<std::function<void()>>();
        *check = [impl, timer, deadline, check]() {
            bool empty = false;
            {
                std::lock_guard lock(impl->conns_mutex);
                empty = impl->conns.empty();
            }
            if (empty || std::chrono::steady_clock::now() >= deadline) {
                impl->io.stop();
                *check = nullptr;
                return;
            }
            timer->expires_after(std::chrono::milliseconds(20));
            timer->async_wait([check](beast::error_code) {
                if (*check) (*check)();
            });
        };
        (*check)();
    });
}

}  // namespace zelto::server
