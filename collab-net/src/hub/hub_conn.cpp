/*
 * Carries one client connection of the hub from its HTTP request to the cut of its socket. The
 * first message must be an opening; it is handed to the main loop, and later messages follow as
 * events once they pass the rate and memory limits. Frames come back through the outbox, which
 * pump empties one write at a time. Reading ends first as a rule: that closes the queue, what is
 * left still goes out, and then the socket is closed and cut. Pending handlers hold the connection
 * alive, so it goes once none is left.
 */
#include "hub_conn.hpp"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <fmt/format.h>
#include <sys/socket.h>

#include <limits>
#include <new>

#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto {

namespace {

constexpr std::string_view kHubBusy = "the server is busy: try again in a moment";

std::string hub_too_large_text(std::uint64_t limit) {
    // Whole units, rounded down: a limit of 1.5 MiB is told as 1 MiB, and one under a MiB is told
    // in KiB.
    if (limit >= net::NetLimits::kMiB)
        return fmt::format("message too large: this server takes at most {} MiB at once (a change that big can't be kept here)",
                           limit / net::NetLimits::kMiB);
    return fmt::format("message too large: this server takes at most {} KiB at once here", limit / 1024);
}

// Raises the counter by n unless that would pass `ceiling`; it never stands above it, even for a moment.
bool hub_charge_inbound(std::atomic<std::uint64_t>& counter, std::uint64_t n, std::uint64_t ceiling) {
    std::uint64_t before = counter.load();
    for (;;) {
        // A sum that wraps is taken as the largest value, so it can't slip under the ceiling as a
        // small number.
        const std::uint64_t after = before + n < before ? std::numeric_limits<std::uint64_t>::max() : before + n;
        if (after > ceiling) return false;
        // On failure the call loads the counter's present value into `before`, so the next turn
        // checks the ceiling against that.
        if (counter.compare_exchange_weak(before, after)) return true;
    }
}

// Unsigned values would wrap below zero: 5 less 8 gives 0 here.
std::uint64_t hub_sub_floor(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// The query is cut off first and only the end of the path counts, so "/live/healthz?x=1" is a
// probe as well.
bool hub_is_probe(const net::HttpRequest& req) {
    if (req.method() != boost::beast::http::verb::get) return false;
    std::string_view path(req.target().data(), req.target().size());
    path = path.substr(0, path.find('?'));
    return path.ends_with("/healthz");
}

class HubEntry final : public net::HttpEntry {
public:
    HubEntry(HubServer::State& state, HubConnStart start) : state_(state), start_(std::move(start)) {}

    // Answers a request that isn't an upgrade: a health probe gets "ok", another request an empty
    // 400. The length is set by hand, so it must be changed along with the body.
    std::shared_ptr<net::HttpPage> page(const net::HttpRequest& req) override {
        namespace http = boost::beast::http;
        auto res = std::make_shared<net::HttpPage>();
        res->version(11);
        res->keep_alive(false);
        if (hub_is_probe(req)) {
            res->result(http::status::ok);
            res->set(http::field::content_type, "text/plain");
            res->set(http::field::content_length, "3");
            res->set(http::field::cache_control, "no-store");
            res->set(http::field::connection, "close");
            res->body() = "ok\n";
        } else {
            res->result(http::status::bad_request);
            res->set(http::field::connection, "close");
            res->set(http::field::content_length, "0");
        }
        return res;
    }

    // start_ is moved out, so an entry serves one upgrade. The new connection is held by the
    // handlers that start() sets up, not by this entry.
    void upgrade(std::unique_ptr<net::WsSocket> socket, std::optional<boost::asio::ip::tcp::endpoint>,
                 const net::HttpRequest& req) override {
        std::make_shared<HubConn>(state_, std::move(start_), std::move(socket))->start(req);
    }

private:
    HubServer::State& state_;
    HubConnStart start_;
};

}  // namespace

std::unique_ptr<net::HttpEntry> hub_http_entry(HubServer::State& state, HubConnStart start) {
    return std::make_unique<HubEntry>(state, std::move(start));
}

// Runs when the connection lets go of its ticket, and undoes what its acceptance counted. The live
// count goes down and its waiters are woken before the entry leaves the list.
HubTicket::~HubTicket() {
    if (fd_ && fd_->valid()) ::shutdown(fd_->get(), SHUT_RDWR);
    state_.stats.live.fetch_sub(1);
    state_.stats.live.notify_all();
    {
        std::lock_guard lock(state_.conns_mutex);
        done_->store(true);
        // Its entry goes now, not at the next accept: the entry's handle keeps the socket's descriptor open.
        std::erase_if(state_.conns, [](const HubServer::State::Conn& c) { return c.done->load(); });
    }
    // Notified after the mutex is released, so a woken waiter doesn't at once block on it.
    state_.conns_ended.notify_all();
}

// The timers take their executor from the member socket_, since the parameter has been moved from
// by then. Members are initialised in the order of their declaration, so socket_ has to be
// declared before both timers.
HubConn::HubConn(HubServer::State& state, HubConnStart start, std::unique_ptr<net::WsSocket> socket)
    : state_(state), ticket_(std::move(start.ticket)), no_(start.conn_no), fd_(std::move(start.fd)),
      standing_(std::move(start.standing)), stranger_(std::move(start.stranger)), peer_(start.peer),
      deadline_(start.deadline), socket_(std::move(socket)), read_timer_(socket_->executor()),
      write_timer_(socket_->executor()) {}

void HubConn::start(const net::HttpRequest& req) {
    const net::NetLimits& limits = state_.limits;
    // Both sides are compared in canonical form, so that one address written in two ways still
    // matches.
    const bool from_proxy = limits.trusted_proxy && ip_canonical(*limits.trusted_proxy) == peer_;
    from_proxy_ = from_proxy;
    HttpHeaders headers;
    for (const auto& f : req) headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    std::optional<IpAddress> forwarded;
    hub_forwarded_client_addr(from_proxy, headers, forwarded);
    if (from_proxy && !forwarded)
        state_.say(fmt::format("live session: connection {} came through the proxy without X-Forwarded-For", no_));
    // From here the limits go by the client's own address. Behind the proxy that is the forwarded
    // one; without it, such clients all count as the proxy's address.
    client_ = ip_canonical(forwarded.value_or(peer_));

    // A configured limit applies to everyone, loopback included. Without one, loopback passes 0
    // and other addresses the default.
    const std::uint64_t per_address = limits.max_connections_per_address != 0 ? limits.max_connections_per_address
                                      : ip_is_loopback(client_)             ? 0
                                                                            : limits.default_connections_per_address;
    // May come back empty when the connection isn't admitted. on_accept checks it, because a
    // refusal can be sent as a message only once the handshake is done.
    guards_ = address_admit(state_.addresses, client_, per_address, limits.max_connections);
    group_ = state_.groups.join(client_);
    tracker_ = ReadTracker::make(no_, fd_->get(), state_.registry, group_.unread, state_.total_unread,
                                 limits.read_budget_per_address, limits.read_budget_total);
    outbox_ = ConnOutbox::make(limits, group_.queued, state_.hub_queued);

    // Pings, pongs and tiny fragments spend the allowance of messages once the opening is in.
    socket_->set_frame_gate([this](bool empties) {
        // Nothing is charged before the opening, as the bucket is filled only then, nor after
        // reading has ended.
        if (empties || !opening_ || read_over_) return true;
        if (messages_.take(NetClock::now())) return true;
        if (!flooded_)
            state_.say(fmt::format("live session: connection {} sends too many control frames; disconnecting it", no_));
        // Keeps the log to one line if further frames pass the gate.
        flooded_ = true;
        refuse("too many messages");
        end_reading();
        return true;
    });
    // What is read and not yet a whole message counts against the address's and the hub's budgets.
    socket_->set_piece_watch([this](std::size_t n) {
        if (read_over_) return true;
        if (tracker_->account(n)) return true;
        // Tells take() that its no_buffer_space error came from the shared read budgets, so the
        // client is told the server is busy.
        read_busy_ = true;
        return false;
    });
    // Until the opening is accepted a stranger can make the hub hold only a hello's worth;
    // on_opening raises this and the setup's message_max together.
    socket_->set_read_limit(limits.max_hello_bytes);

    net::WsAcceptSetup setup;
    // A frame whose head announces more than the limit is closed at once with 1009, not waited for.
    setup.message_max = limits.max_hello_bytes;
    // The upgrade's answer has the linger too: the library's close waits as long as its handshake.
    setup.handshake_timeout = limits.close_linger;
    // The library's idle time-out is off, since read_timer_ watches for silence here.
    setup.idle_timeout = std::chrono::milliseconds(0);
    setup.unread_max = limits.max_unread_bytes;
    setup.whole_frames = true;
    // The handler holds a shared pointer. The two callbacks above hold a bare `this`, because the
    // socket that keeps them belongs to this object and a shared pointer there would be a cycle.
    socket_->accept(req, setup, [self = shared_from_this()](boost::beast::error_code ec) { self->on_accept(ec); });
}

void HubConn::on_accept(boost::beast::error_code ec) {
    if (ec) {
        // Set first, so that the pump inside end_reading doesn't write to a socket whose handshake
        // failed.
        write_over_ = true;
        end_reading();
        return cut();
    }
    // pump does nothing before this flag is set, so it is called here for whatever was queued in
    // the meantime.
    accepted_ = true;
    pump();
    if (!guards_) {
        state_.say(fmt::format("event=refused ip={} reason=connections_per_address", ip_address_text(client_)));
        refuse("too many connections from your address: close some and try again");
        return end_reading();
    }
    // The deadline was fixed when the connection was taken, so a slow handshake uses up time meant
    // for the opening.
    read_timer_.expires_at(deadline_);
    read_timer_.async_wait([self = shared_from_this()](boost::beast::error_code e) {
        if (e || self->read_over_ || self->opening_) return;
        self->end_reading();
    });
    read_next();
}

// One read is pending at a time. reading_ tells end_writing whether a cut will still bring a read
// handler that can finish the reading.
void HubConn::read_next() {
    reading_ = true;
    socket_->read(in_, [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
        self->reading_ = false;
        self->on_read(ec);
    });
}

// Sorts the outcome of a read into three: a message with its cost, a refusal to be told to the
// client, or neither, when the connection ended or broke.
HubConn::Read HubConn::take(boost::beast::error_code ec, std::uint64_t limit) {
    if (ec == boost::asio::error::message_size) return {std::nullopt, 0, hub_too_large_text(limit)};
    if (ec == boost::asio::error::no_buffer_space && read_busy_) return {std::nullopt, 0, std::string(kReadBusyText)};
    if (ec) return {};
    if (!socket_->got_binary()) return {std::nullopt, 0, std::string("only binary messages are spoken here")};
    // The message is whole, so its bytes leave the unread budgets; from here the inbound budget
    // counts it.
    tracker_->release_message();
    const auto data = in_.cdata();
    const std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(data.data()), data.size());
    auto decoded = wire_decode_counted(payload, limit, kWireClientListBytes);
    if (!decoded) return {std::nullopt, 0, std::string(kUnreadableRefusal)};
    // What waits for the main loop is counted as it is held: a batch of tiny changes takes far more room
    // decoded than on the wire.
    return {std::move(decoded->message), payload.size() + decoded->list_bytes, std::nullopt};
}

void HubConn::on_read(boost::beast::error_code ec) {
    if (read_over_) return;
    // Memory that runs out for one connection ends that connection, not the program.
    try {
        const std::uint64_t limit = opening_ ? opening_->message_limit : state_.limits.max_hello_bytes;
        Read r = take(ec, limit);
        // Only now, after take() has decoded from it: the payload there is a view into this
        // buffer.
        in_.consume(in_.size());
        if (!opening_)
            on_opening(std::move(r));
        else
            on_message(std::move(r));
    } catch (const std::bad_alloc&) {
        // consume keeps the buffer's memory for reuse; replacing the buffer gives it back.
        in_ = boost::beast::flat_buffer();
        state_.stats.failures.fetch_add(1);
        state_.say(fmt::format("event=cut conn={} reason=out_of_memory", no_));
        end_reading();
    }
}

// Checks the first message and hands the connection to the main loop. The ways out before the
// hand-over end the reading without an event, since the loop doesn't know this connection yet.
void HubConn::on_opening(Read r) {
    const net::NetLimits& limits = state_.limits;
    // Its opening is in: it either shows the token and is a member's, or is refused now.
    standing_->opened.store(true);
    stranger_.reset();
    read_timer_.cancel();
    if (r.refusal) {
        refuse(*r.refusal);
        return end_reading();
    }
    if (!r.message) return end_reading();
    // Dialled while the session ends (a guest whose connection broke as it ended): told why.
    if (state_.stopping.load()) {
        (void)outbox_.close(1001, kHubEndedText);
        return end_reading();
    }
    const std::optional<HubOpening> opening = hub_opening(*r.message, limits);
    if (!opening) {
        refuse("say hello first");
        return end_reading();
    }
    // Requests leave the last places to others: with 100 connections allowed and 10 in reserve,
    // one is refused once 91 are live. This test stands first, so a request refused by it charges
    // nothing.
    if ((opening->request && state_.stats.live.load() > hub_sub_floor(limits.max_connections, limits.request_reserve)) ||
        !hub_charge_inbound(*state_.inbound, r.bytes, limits.inbound_budget)) {
        refuse(kHubBusy);
        return end_reading();
    }
    // The cut-off function shares the descriptor's holder and doesn't touch this object, so it can
    // still be called after the connection has gone.
    HubNewConnection nc{no_, outbox_, std::move(*r.message), client_, [fd = fd_] { ::shutdown(fd->get(), SHUT_RDWR); }};
    // Behind the trusted proxy the connection's channel is the proxy's, not the member's.
    if (from_proxy_) nc.channel.reset();
    else if (const auto value = socket_->keying_material(kIdentityChannelLabel, kIdentityChannelSize))
        nc.channel = collab_identity_channel_text(*value);
    if (!hub_hand_over(*state_.events, *state_.inbound, std::move(nc), r.bytes)) return end_reading();
    state_.loop->wake();
    // From now on end_reading reports Closed. Set only after the hand-over succeeded, so the loop
    // doesn't hear of the end of a connection it was never given.
    handed_over_ = true;
    // This switches on_read to on_message and its larger limit, and lets the frame gate begin to
    // charge control frames.
    opening_ = opening;
    socket_->set_read_limit(opening->message_limit);
    socket_->set_message_max(opening->message_limit);
    messages_ = RateBucket{limits.message_rate, limits.message_burst, limits.message_burst, NetClock::now()};
    signals_ = RateBucket{limits.signal_rate, limits.signal_burst, limits.signal_burst, NetClock::now()};
    watch_silence();
    read_next();
}

// Passes a later message to the main loop, then asks for the next. Each path either reads on or
// ends the reading; one that did neither would leave the connection idle until the silence timer
// ran out.
void HubConn::on_message(Read r) {
    const net::NetLimits& limits = state_.limits;
    if (r.refusal) {
        refuse(*r.refusal);
        return end_reading();
    }
    if (!r.message) {
        (void)outbox_.close(1000, {});
        return end_reading();
    }
    const NetInstant now = NetClock::now();
    if (!messages_.take(now)) {
        state_.say(fmt::format("live session: connection {} sends too much; disconnecting it", no_));
        refuse("too many messages");
        return end_reading();
    }
    // A signal too fast is dropped and the connection stays. It has already spent from the
    // allowance of messages, so a flood of signals still ends in a refusal.
    if (std::holds_alternative<ClientSignal>(*r.message) && !signals_.take(now)) {
        state_.say(fmt::format("live session: connection {} sends signals too fast; dropping one", no_));
        return read_next();
    }
    if (!hub_charge_inbound(*state_.inbound, r.bytes, limits.inbound_budget)) {
        state_.say(fmt::format("live session: the hub is behind; dropping connection {}", no_));
        refuse(kHubBusy);
        return end_reading();
    }
    if (!state_.loop->send(hub_event::Message{no_, std::move(*r.message), r.bytes})) {
        // The loop didn't take the message, so nothing there will give its bytes back.
        state_.inbound->fetch_sub(r.bytes);
        return end_reading();
    }
    read_next();
}

// A read ends after the opening's time-out without a byte, however slowly a message comes.
void HubConn::watch_silence() {
    const auto wait = opening_->read_timeout;
    read_timer_.expires_at(socket_->last_bytes() + wait);
    read_timer_.async_wait([self = shared_from_this(), wait](boost::beast::error_code e) {
        if (e || self->read_over_) return;
        // Bytes came since the timer was set, so it is set again from the last one. With a wait of
        // 30 s and a byte at 20 s, the timer fires at 30, sees 10 s of silence and moves to 50.
        if (std::chrono::steady_clock::now() - self->socket_->last_bytes() < wait) return self->watch_silence();
        (void)self->outbox_.close(1000, {});
        self->end_reading();
    });
}

void HubConn::refuse(std::string_view text) { outbox_.refuse(text); }

// The one way reading ends, whether by refusal, error, time-out or a finished writer. It gives
// back the places and budgets of the address at once, without waiting for the last frames to go
// out.
void HubConn::end_reading() {
    if (read_over_) return;
    // Set before anything else, as the pump below can come back here through end_writing.
    read_over_ = true;
    read_timer_.cancel();
    standing_->opened.store(true);
    stranger_.reset();
    // The loop is told once, and after this connection's messages, because nothing is read from
    // here on.
    if (handed_over_) (void)state_.loop->send(hub_event::Closed{no_});
    guards_.reset();
    group_ = {};
    if (tracker_) tracker_->release_message();
    // What is queued still goes out: a refusal and its close, or the close after the last frame.
    outbox_.queue->close();
    pump();
}

// Takes the next item from the queue and starts its write; the handler of that write calls it
// again. It returns at once while a write is under way, so frames go out whole and in order.
void HubConn::pump() {
    if (!accepted_ || writing_ || write_over_) return;
    // Memory that runs out while sending ends this connection, not the program.
    try {
        std::optional<WriterItem> item = outbox_.queue->try_receive();
        if (!item) {
            // Closed and empty with no closing item met: the connection ends with an ordinary
            // 1000.
            if (outbox_.queue->closed()) return send_close(1000, {});
            // One wake-up is registered at a time; a second call while the queue is empty must not
            // add another.
            if (waiting_) return;
            waiting_ = true;
            // Posts to the socket's executor, so that whoever fills the queue doesn't run the pump
            // itself. The weak pointer keeps a waiting queue from holding a finished connection
            // alive.
            auto again = [weak = weak_from_this(), exec = socket_->executor()] {
                boost::asio::post(exec, [weak] {
                    if (auto self = weak.lock()) {
                        self->waiting_ = false;
                        self->pump();
                    }
                });
            };
            // When the queue doesn't keep the callback, it is run here instead. It posts, so the
            // pump is tried again without calling itself.
            if (!outbox_.queue->when_ready(again)) again();
            return;
        }
        if (auto* f = std::get_if<writer_item::Frame>(&*item)) {
            SharedFrame bytes = f->bytes;
            // Holds the item, and with it the byte charges, until written() takes it: bytes being
            // sent still count as queued.
            sending_ = std::move(item);
            return write_frame(std::move(bytes));
        }
        auto& close = std::get<writer_item::Close>(*item);
        // The last frame goes first; written() then finds the same item in sending_ and sends its
        // close code.
        if (close.last) {
            SharedFrame last = close.last;
            sending_ = std::move(item);
            return write_frame(std::move(last));
        }
        if (close.code) return send_close(*close.code, close.reason);
        // A closing item without a code ends the connection with no closing handshake.
        end_writing();
    } catch (const std::bad_alloc&) {
        sending_.reset();
        state_.stats.failures.fetch_add(1);
        end_writing();
    }
}

void HubConn::write_frame(SharedFrame bytes) {
    writing_ = true;
    arm_write_timer();
    // The handler's copy of `bytes` keeps the frame alive until the write is done, since the
    // buffer only points into it.
    socket_->write(boost::asio::buffer(*bytes), [self = shared_from_this(), bytes](boost::beast::error_code ec, std::size_t) {
        self->written(ec);
    });
}

// Finishes a write and picks what follows: the end after an error, the close handshake after a
// closing item's last frame, or else the next item.
void HubConn::written(boost::beast::error_code ec) {
    writing_ = false;
    write_timer_.cancel();
    // The charges go back whether or not it went out.
    std::optional<WriterItem> done = std::exchange(sending_, std::nullopt);
    if (ec) return end_writing();
    if (done) {
        if (auto* close = std::get_if<writer_item::Close>(&*done)) {
            if (close->code) return send_close(*close->code, std::move(close->reason));
            return end_writing();
        }
    }
    pump();
}

void HubConn::send_close(std::uint16_t code, std::string reason) {
    // writing_ stays set during the handshake and write_over_ for good, so pump starts nothing
    // after the close frame.
    writing_ = true;
    write_over_ = true;
    // The session's end: a member slow to read it gets the end linger to answer, not the usual moment.
    if (state_.stopping.load()) socket_->set_close_wait(state_.limits.end_linger);
    socket_->close(code, reason, [self = shared_from_this()](boost::beast::error_code) {
        self->writing_ = false;
        self->end_writing();
    });
}

// A write is cut once no byte of it went for the write time-out, however long the frame.
void HubConn::arm_write_timer(bool again) {
    // The first timer of a write counts from now, as last_sent() may lie far back after a quiet
    // time. A repeated one counts from the last byte that went.
    const auto wait = state_.limits.write_timeout;
    if (again)
        write_timer_.expires_at(socket_->last_sent() + wait);
    else
        write_timer_.expires_after(wait);
    write_timer_.async_wait([weak = weak_from_this(), wait](boost::beast::error_code e) {
        if (e) return;
        auto self = weak.lock();
        if (!self || !self->writing_) return;
        if (std::chrono::steady_clock::now() - self->socket_->last_sent() < wait) return self->arm_write_timer(true);
        // The cut makes the pending write end with an error, and written() finishes from there.
        self->cut();
    });
}

// Nothing can be sent after this, so the socket is cut and the reading goes with it. end_reading
// may call here through pump and be called back; its own flag stops the circle.
void HubConn::end_writing() {
    write_over_ = true;
    write_timer_.cancel();
    cut();
    // A cut socket ends the read pending on it; with none pending the reading ends here.
    if (!reading_) end_reading();
}

// Called from several places and perhaps more than once. The shutdown acts on the descriptor
// itself, so the peer's side ends even while other handles keep it open.
void HubConn::cut() {
    socket_->cut();
    ::shutdown(fd_->get(), SHUT_RDWR);
}

}  // namespace zelto
