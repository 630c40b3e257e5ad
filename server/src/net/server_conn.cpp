#include "server_conn.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket/error.hpp>

#include <fmt/format.h>

#include <algorithm>

#include "zelto/base/overload.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

namespace {

constexpr std::string_view kSrvTextFrame = "text messages aren't wire messages";
constexpr std::string_view kSrvStalled = "the connection fell too far behind";
constexpr std::string_view kSrvTooManyMessages = "too many messages";

// A close reason fits a control frame: at most 123 bytes, cut at a character boundary.
std::string srv_close_reason(std::string_view text) {
    if (text.size() <= 123) return std::string(text);
    std::size_t n = 123;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0U) == 0x80U) --n;
    return std::string(text.substr(0, n));
}

}  // namespace

SrvConn::SrvConn(std::shared_ptr<ServerImpl> srv, std::unique_ptr<net::WsSocket> socket, std::string ip, SrvUnproven unproven)
    : srv_(std::move(srv)), socket_(std::move(socket)), hello_timer_(socket_->executor()), ip_(std::move(ip)),
      no_(srv_->next_conn++), unproven_(std::move(unproven)) {
    who_.ip = ip_;
}

void SrvConn::start(const boost::beast::http::request<boost::beast::http::string_body>& req) {
    if (!srv_->leases) return accept(req);
    // The file an upgrade names is looked up and its lease taken on the store's threads.
    auto kept = std::make_shared<boost::beast::http::request<boost::beast::http::string_body>>(req);
    // In the lane of the file it names, so a slow claim of one file holds up no other's upgrades.
    const std::optional<std::string> named = srv_named_file(kept->target());
    // A lookup that throws holds nothing: the upgrade goes on, and its hello is looked up as any other.
    srv_->lanes.post(
        named ? srv_file_lane(*named) : "conn " + std::to_string(no_),
        [self = shared_from_this(), kept]() {
            self->srv_->hold_named(kept->target(), [self, kept](std::shared_ptr<SrvOpenFile> held) {
                boost::asio::post(self->socket_->executor(), [self, kept, held = std::move(held)]() mutable {
                    self->held_ = std::move(held);
                    self->accept(*kept);
                });
            });
        },
        [self = shared_from_this(), kept](const ThreadFailure&) {
            boost::asio::post(self->socket_->executor(), [self, kept]() { self->accept(*kept); });
        });
}

void SrvConn::accept(const boost::beast::http::request<boost::beast::http::string_body>& req) {
    net::WsAcceptSetup setup;
    setup.message_max = kMaxHelloBytes;
    setup.handshake_timeout = kServerNet.handshake_read_timeout;
    setup.idle_timeout = kServerNet.session_read_timeout;
    setup.unread_max = kMaxUnreadBytes;
    if (held_ != nullptr) setup.answer_fields.emplace_back(std::string(kLeaseHeader), std::string(kLeaseHeld));
    if (held_ != nullptr && !srv_->regaining)
        setup.answer_fields.emplace_back(std::string(kLeasePlaceHeader), std::string(kLeasePlaceHere));
    socket_->accept(req, setup, [self = shared_from_this()](boost::beast::error_code ec) { self->on_accept(ec); });
}

bool SrvConn::stash(SharedBytes frame) {
    std::lock_guard lock(sent_mutex_);
    sent_.push_back(std::move(frame));
    // Asked already: the frame goes with those waiting.
    return !std::exchange(take_posted_, true);
}

void SrvConn::send(SharedBytes frame) {
    if (stash(std::move(frame))) boost::asio::dispatch(socket_->executor(), [self = shared_from_this()]() { self->take_sent(); });
}

void SrvConn::send_all(std::vector<std::pair<std::shared_ptr<SrvConn>, SharedBytes>> sends) {
    // By context, in the order they come: a file has few contexts and many members.
    std::vector<std::pair<boost::asio::io_context*, std::vector<std::shared_ptr<SrvConn>>>> groups;
    for (auto& [conn, frame] : sends) {
        if (!conn->stash(std::move(frame))) continue;
        auto* io = &static_cast<boost::asio::io_context&>(boost::asio::query(conn->socket_->executor(), boost::asio::execution::context));
        auto g = std::ranges::find(groups, io, &decltype(groups)::value_type::first);
        if (g == groups.end()) g = groups.insert(g, {io, {}});
        g->second.push_back(std::move(conn));
    }
    // Each taken on its own executor: a close asked meanwhile takes what was stashed before it first.
    const auto take_all = [](const std::vector<std::shared_ptr<SrvConn>>& conns) {
        for (const auto& c : conns) boost::asio::dispatch(c->socket_->executor(), [c]() { c->take_sent(); });
    };
    for (auto& [io, conns] : groups) {
        if (io->get_executor().running_in_this_thread())
            take_all(conns);
        else
            boost::asio::post(*io, [conns = std::move(conns), take_all]() { take_all(conns); });
    }
}

void SrvConn::take_sent() {
    std::vector<SharedBytes> frames;
    {
        std::lock_guard lock(sent_mutex_);
        frames.swap(sent_);
        take_posted_ = false;
    }
    for (SharedBytes& f : frames) queue(std::move(f));
}

void SrvConn::close(std::uint16_t code, std::string reason) {
    boost::asio::dispatch(socket_->executor(), [self = shared_from_this(), code, reason = std::move(reason)]() mutable {
        // What was sent before the close goes out before it.
        self->take_sent();
        self->close_after_writes(code, std::move(reason));
    });
}

void SrvConn::on_accept(boost::beast::error_code ec) {
    if (ec) return finish();
    accepted_ = true;
    // Pings, pongs and tiny fragments spend the allowance the app's hub gives a connection's messages.
    socket_->set_frame_gate([this](bool empties) {
        if (!empties && frames_.take(NetClock::now())) return true;
        if (!flooded_) srv_->say(fmt::format("connection {} sends too many control frames or fragments; disconnecting it", no_));
        flooded_ = true;
        srv_->metrics.refuse(SrvRefusal::rate);
        return false;
    });
    if (close_code_) return do_close();
    hello_timer_.expires_after(kHelloTimeout);
    hello_timer_.async_wait([weak = weak_from_this()](boost::beast::error_code e) {
        if (e) return;
        if (auto self = weak.lock(); self && self->kind_ == Kind::none)
            self->close_after_writes(SrvCloseCode::policy_error, "no hello came");
    });
    read();
}

void SrvConn::read() {
    socket_->read(in_, [self = shared_from_this()](boost::beast::error_code ec, std::size_t bytes) { self->on_read(ec, bytes); });
}

void SrvConn::on_read(boost::beast::error_code ec, std::size_t bytes) {
    if (ec == boost::beast::websocket::error::message_too_big) {
        srv_->metrics.refuse(SrvRefusal::size);
        srv_->tell(ServerLogLevel::warning, fmt::format("connection {} from {} refused: a message over its size limit", no_, ip_));
    }
    if (ec) return finish();
    srv_->metrics.bytes_in += bytes;
    if (!socket_->got_binary()) {
        in_.consume(in_.size());
        return refuse_close(kSrvTextFrame, SrvCloseCode::bad_payload, SrvRefusal::protocol);
    }
    const auto data = in_.cdata();
    std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(data.data()), data.size());
    auto decoded = wire_decode_counted(payload, kMaxMessageBytes, kWireClientListBytes);
    if (!decoded) {
        in_.consume(in_.size());
        return refuse_close(collab_error_text(decoded.error()), SrvCloseCode::policy_error, SrvRefusal::protocol);
    }
    // The bytes stay until the message is handled: a publish keeps them as the file's snapshot.
    handle(std::move(decoded->message), payload);
    if (waiting_) return;
    in_.consume(in_.size());
    if (!closing_ && kind_ != Kind::joining) read();
}

void SrvConn::on_store(std::function<SrvThen()> work, SrvThen failed) {
    waiting_ = true;
    // A connection's requests (publishing, management, libraries, plugins) in order, in its own lane on the
    // requests' threads: another connection's large publish holds up none of them, and no publish holds up
    // joins. The server's bounds are checked and written under a lock of their own (ServerImpl::bounds).
    const auto answer = [](const std::shared_ptr<SrvConn>& self, SrvThen then) {
        boost::asio::post(self->socket_->executor(), [self, then = std::move(then)]() {
            self->waiting_ = false;
            if (!self->closing_ && !self->finished_ && then) then(*self);
            self->in_.consume(self->in_.size());
            if (!self->closing_ && !self->finished_ && self->kind_ != Kind::joining) self->read();
        });
    };
    srv_->request_lanes.post(
        "conn " + std::to_string(no_), [self = shared_from_this(), work = std::move(work), answer]() { answer(self, work()); },
        [self = shared_from_this(), failed = std::move(failed), answer](const ThreadFailure& why) {
            self->srv_->metrics.store_failures++;
            self->srv_->say(fmt::format("connection {} from {}: a request failed: {}: {}", self->no_, self->ip_, why.kind, why.what));
            answer(self, failed);
        });
}

SrvConn::SrvThen SrvConn::request_failed(ConnKind kind) {
    switch (kind) {
        case ConnKind::library:
            return [](SrvConn& c) { c.queue(srv_frame(LibraryReply{manage::library::Failed{std::string(kServerFailed)}})); };
        case ConnKind::plugins:
            return [](SrvConn& c) { c.queue(srv_frame(PluginsReply{manage::plugins::Failed{std::string(kServerFailed)}})); };
        case ConnKind::admin:
        case ConnKind::publish:
        case ConnKind::live:
        case ConnKind::resolve: break;
    }
    return [](SrvConn& c) { c.answer(manage::answer::Failed{std::string(kServerFailed)}); };
}

SrvConn::SrvThen SrvConn::hello_failed() {
    return [](SrvConn& c) { c.refuse_close(kServerFailed, SrvCloseCode::internal_error, SrvRefusal::store); };
}

void SrvConn::hello_taken() {
    if (kind_ == Kind::open) socket_->set_message_max(kMaxMessageBytes);
    unproven_.reset();
}

void SrvConn::handle(ClientMessage m, std::span<const std::uint8_t> payload) {
    if (kind_ == Kind::none) {
        first(std::move(m));
        // Only a taken hello opens the connection to messages of a session's or a publish's size; a
        // guest's, or one the store answers, once the store has taken it.
        if (kind_ == Kind::joining || waiting_) return;
        return hello_taken();
    }
    if (kind_ == Kind::done) return;
    // A wire ping costs what a control frame does, on every kind of connection: a flood of them is cut.
    if (std::holds_alternative<Ping>(m) && !frames_.take(NetClock::now())) {
        if (!flooded_) srv_->say(fmt::format("connection {} sends too many pings; disconnecting it", no_));
        flooded_ = true;
        return refuse_close(kSrvTooManyMessages, SrvCloseCode::policy_error, SrvRefusal::rate);
    }
    // Before its proof a members-only guest says only that (pings aside), and is told no more.
    if (kind_ == Kind::proving) {
        return visit_every(m, Overload{
            [&](Identify& proof) { proved(std::move(proof)); },
            [](const Ping&) {},
            alike<Hello, ClientChanges, ClientPresence, Ack, ClientSignal, AdminHello, AdminCall, LibraryHello, LibraryCall,
                  PluginsHello, PluginsCall, PublishHello, Report, Resolve>([&](const auto&) {
                refuse_close(kCodeMembersOnly, SrvCloseCode::policy_error, SrvRefusal::code);
            }),
        });
    }
    // A member's messages are the session's to answer, each with its own sentence.
    if (conn_kind_ == ConnKind::live) return to_session(std::move(m));
    if (!wire_allowed_on(conn_kind_, m)) return refuse_close(srv_only_requests(conn_kind_), SrvCloseCode::policy_error);
    // What the connection's kind allows: its calls, and pings.
    visit_every(m, Overload{
        [&](const Ping&) { queue(srv_frame(Pong{})); },
        [&](AdminCall& call) { manage(std::move(call), payload); },
        [&](LibraryCall& call) { library(std::move(call), payload.size()); },
        [&](PluginsCall& call) { plugins(std::move(call)); },
        alike<Hello, ClientChanges, ClientPresence, Ack, ClientSignal, AdminHello, LibraryHello, PluginsHello, PublishHello,
              Report, Resolve, Identify>([](const auto&) {}),
    });
}

void SrvConn::queue(SharedBytes frame) {
    if (!frame || closing_) return;
    queued_bytes_ += frame->size();
    if (queued_bytes_ > kMaxQueuedBytes) {
        out_.clear();
        queued_bytes_ = 0;
        closing_ = true;
        socket_->cut();
        srv_->say(fmt::format("connection {} cut: {}", no_, kSrvStalled));
        return;
    }
    out_.push_back(std::move(frame));
    if (!writing_) write_next();
}

void SrvConn::write_next() {
    if (out_.empty()) {
        writing_ = false;
        if (close_code_) do_close();
        return;
    }
    writing_ = true;
    socket_->write(boost::asio::buffer(*out_.front()), [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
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
}

void SrvConn::close_after_writes(std::uint16_t code, std::string reason) {
    if (close_code_ || closing_) return;
    close_code_ = code;
    close_reason_ = srv_close_reason(reason);
    if (!writing_ && accepted_) do_close();
}

void SrvConn::do_close() {
    if (closing_) return;
    closing_ = true;
    // The close ends the connection itself: a message read just before it (or a refused hello) leaves
    // no read waiting to end it, and its file would never be let go.
    socket_->close(*close_code_, close_reason_, [self = shared_from_this()](boost::beast::error_code) { self->finish(); });
}

void SrvConn::finish() {
    if (finished_) return;
    finished_ = true;
    hello_timer_.cancel();
    unproven_.reset();
    // The join waiting for a proof holds this connection.
    proving_.reset();
    {
        std::lock_guard lock(srv_->conns_mutex);
        srv_->conns.erase(no_);
    }
    srv_->metrics.connections--;
    if (held_) srv_->release(std::exchange(held_, nullptr), true);
    if (file_) {
        boost::asio::post(file_->strand, [srv = srv_, f = file_, no = no_]() {
            f->conns.erase(no);
            if (!f->session.loaded()) return srv->release(f, true);
            const std::size_t before = f->session.members();
            srv->step(f, SessionStep{f->session.leave(no), {}, f->session.generation(), {}});
            if (before == 0 || f->session.members() != 0) return srv->release(f, true);
            // The last one gone: the idle sweep counts from now, marked on the store's threads while the
            // file is still open, so the sweep can't find it unopened meanwhile.
            ++f->pending;
            srv->release(f, true);
            // Let go whether the mark is stored, failed or threw.
            const auto let_go = [srv, f]() {
                boost::asio::post(f->strand, [srv, f]() {
                    --f->pending;
                    srv->release(f, false);
                });
            };
            srv->lanes.post(
                srv_file_lane(f->session.file()),
                [srv, f, let_go]() {
                    if (auto ok = srv->store->set_opened(f->session.file(), srv_now_secs()); !ok)
                        srv->say(fmt::format("file {}: {}", f->session.file(), ok.error().text));
                    let_go();
                },
                [let_go](const ThreadFailure&) { let_go(); });
        });
    }
}

}  // namespace zelto::server
