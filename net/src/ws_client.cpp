#include "zelto/net/ws_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/error.hpp>
#include <openssl/ssl.h>

#include <boost/asio/post.hpp>

#include <charconv>
#include <mutex>
#include <optional>
#include <vector>

#include "lookup_threads.hpp"
#include "zelto/net/guarded_strand.hpp"
#include "tls_handshake.hpp"
#include "ws_client_state.hpp"

namespace zelto::net {

namespace {

using Kind = WsClientError::Kind;
namespace websocket = boost::beast::websocket;

WsClientError failure(Kind kind, std::string text) { return WsClientError{kind, std::move(text), 0, {}, false}; }

// Of a declined upgrade's body, what is kept: enough for a proxy's one-line page.
constexpr std::size_t kDeclinedBodyKept = 512;

using Endpoints = std::vector<boost::asio::ip::tcp::endpoint>;
using LookedUp = std::expected<std::vector<WsHostAddress>, std::string>;

LookedUp system_lookup(const std::string& host, const std::string& port) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::resolver resolver(io);
    boost::beast::error_code ec;
    const auto found = resolver.resolve(host, port, ec);
    if (ec) return std::unexpected(ec.message());
    std::vector<WsHostAddress> out;
    for (const auto& e : found) out.push_back({e.endpoint().address().to_string(), e.endpoint().port()});
    return out;
}

// What the lookup's thread and the opening share: the answer is handed on (posted to the connection's
// executor) only while the opening still waits for it. A thread stuck in the resolver then holds nothing
// of the context, which may be long gone when it returns.
struct PendingLookup {
    std::mutex m;
    std::function<void(LookedUp)> deliver;
};

WsClientError cancelled_failure() { return failure(Kind::io, "the opening was cancelled"); }

// One opening's steps, each an asynchronous operation on the connection's executor, none waiting there:
// the lookup and the connect together bounded by the connect time-out, the TLS handshake and the upgrade
// each by the handshake time-out. A blocking open runs them on the client's own context; `open_on`, on a
// strand of the caller's.
}  // namespace

class WsOpenSteps final : public WsOpening, public std::enable_shared_from_this<WsOpenSteps> {
public:
    using Finished = std::function<void(std::optional<WsClientError>)>;
    WsOpenSteps(WsClient::State& st, WsClientSetup setup, std::shared_ptr<HandlerGuard> guard, Finished finished)
        : st_(st), exec_(st.exec), setup_(std::move(setup)), guard_(std::move(guard)), finished_(std::move(finished)) {
        // Held until the steps go: the caller's may go before the handshake starts.
        if (setup_.tls != nullptr) SSL_CTX_up_ref(setup_.tls);
    }
    ~WsOpenSteps() override {
        if (setup_.tls != nullptr) SSL_CTX_free(setup_.tls);
    }
    WsOpenSteps(const WsOpenSteps&) = delete;
    WsOpenSteps& operator=(const WsOpenSteps&) = delete;

    // On the executor.
    void start() {
        arm(setup_.connect_timeout);
        // An address needs no lookup, so no thread for one.
        boost::beast::error_code bad;
        const auto address = boost::asio::ip::make_address(setup_.host, bad);
        std::uint16_t port = 0;
        const char* const port_end = setup_.port.data() + setup_.port.size();
        const auto [at, parsed] = std::from_chars(setup_.port.data(), port_end, port);
        if (!setup_.lookup && !bad && parsed == std::errc{} && at == port_end) return connect(Endpoints{{address, port}});
        look_up();
    }

    void cancel() override {
        boost::asio::post(exec_, [self = shared_from_this()] {
            if (self->over_) return;
            self->cancelled_ = true;
            if (self->cut_) self->cut_();
        });
    }

private:
    // The step's deadline: past it the step is cut, and its failure told as a time-out. Each arming has
    // its number, so a deadline that fired as its step ended is let be.
    void arm(std::chrono::steady_clock::duration limit) {
        const std::uint64_t n = ++armed_;
        timed_out_ = false;
        st_.guard.expires_after(limit);
        st_.guard.async_wait([self = shared_from_this(), n](boost::beast::error_code ec) {
            if (ec || n != self->armed_ || self->over_) return;
            self->timed_out_ = true;
            if (self->cut_) self->cut_();
        });
    }

    // Whether a step's end still counts, and its error as the step reads it (a cut deadline's as a time-out).
    bool ended_step(boost::beast::error_code& ec) {
        if (over_) return false;
        ++armed_;
        if (cancelled_) {
            finish(cancelled_failure());
            return false;
        }
        if (ec && timed_out_) ec = boost::beast::error::timeout;
        return true;
    }

    // The system's lookup can't be cut short, nor can Asio's: its resolver's thread is joined as its
    // context goes, so a lookup stuck there would hold the context and the program's exit. A lookup of
    // our own thread is let go instead (LookupThread).
    void look_up() {
        pending_ = std::make_shared<PendingLookup>();
        pending_->deliver = [exec = exec_, weak = weak_from_this()](LookedUp got) {
            boost::asio::post(exec, [weak, got = std::move(got)]() mutable {
                if (auto self = weak.lock()) self->looked_up(std::move(got));
            });
        };
        cut_ = [this] {
            finish(timed_out_ ? failure(Kind::connect, "the name's lookup timed out") : cancelled_failure());
        };
        WsNameLookup lookup = setup_.lookup ? setup_.lookup : WsNameLookup(system_lookup);
        auto started = LookupThread::start([pending = pending_, lookup = std::move(lookup), host = setup_.host, port = setup_.port] {
            LookedUp got = lookup(host, port);
            std::lock_guard lock(pending->m);
            if (pending->deliver) pending->deliver(std::move(got));
        });
        if (!started) return finish(failure(Kind::local, "no thread for the name's lookup: " + started.error()));
        lookup_thread_.emplace(std::move(*started));
    }

    void looked_up(LookedUp answer) {
        if (over_) return;
        // Answered, it is past the resolver.
        lookup_thread_->join();
        if (!answer) return finish(failure(Kind::resolve, std::move(answer.error())));
        Endpoints out;
        for (const WsHostAddress& a : *answer) {
            boost::beast::error_code bad;
            const auto address = boost::asio::ip::make_address(a.address, bad);
            if (!bad) out.emplace_back(address, a.port);
        }
        if (out.empty()) return finish(failure(Kind::resolve, "the name stands for no address"));
        connect(std::move(out));
    }

    void connect(Endpoints endpoints) {
        tcp_.emplace(exec_);
        cut_ = [this] { tcp_->close(); };
        tcp_->async_connect(endpoints, [self = shared_from_this()](boost::beast::error_code ec, const auto&) {
            self->connected(ec);
        });
    }

    void connected(boost::beast::error_code ec) {
        if (!ended_step(ec)) return;
        if (ec == boost::beast::error::timeout) return finish(failure(Kind::connect, "connection timed out"));
        if (ec) return finish(failure(Kind::connect, ec.message()));
        // A management exchange is a few small messages, each waited for: none waits for the server's
        // delayed acknowledgement of the one before.
        tcp_->socket().set_option(boost::asio::ip::tcp::no_delay(true), ec);
        if (guard_) guard_->watch(tcp_->socket().native_handle());
        if (setup_.tls == nullptr) {
            st_.ws = ws_socket_plain(std::move(*tcp_));
            return upgrade();
        }
        // The context shares the caller's SSL_CTX: its own reference, given back when the connection ends.
        SSL_CTX_up_ref(setup_.tls);
        st_.tls.emplace(setup_.tls);
        tls_.emplace(std::move(*tcp_), *st_.tls);
        if (setup_.tls_prepare && !setup_.tls_prepare(tls_->native_handle()))
            return finish(failure(Kind::local, "the secure connection couldn't be set up"));
        cut_ = [this] { boost::beast::get_lowest_layer(*tls_).close(); };
        arm(setup_.handshake_timeout);
        tls_handshake(*tls_, boost::asio::ssl::stream_base::client, [self = shared_from_this()](boost::beast::error_code e) {
            self->secured(e);
        });
    }

    void secured(boost::beast::error_code ec) {
        if (!ended_step(ec)) return;
        if (ec) {
            WsClientError e = failure(Kind::tls, ec == boost::beast::error::timeout ? "timed out" : ec.message());
            e.cut_short = ec == boost::beast::error::timeout;
            if (ec == boost::asio::ssl::error::stream_truncated || ec == boost::asio::error::eof) {
                e.text = "the connection ended";
                e.cut_short = true;
            }
            e.verify = SSL_get_verify_result(tls_->native_handle());
            return finish(std::move(e));
        }
        st_.ws = ws_socket_tls(std::move(*tls_));
        upgrade();
    }

    void upgrade() {
        WsSocket& ws = *st_.ws;
        WsClient::State& state = st_;
        cut_ = [&ws] { ws.cut(); };
        state.cut = [&ws] { ws.cut(); };
        // A server that never ends the connection after its close mustn't hold a read for its whole time-out.
        state.peer_close_wait = setup_.peer_close_wait;
        ws.on_peer_close([&state, wait = setup_.peer_close_wait] { state.arm(wait); });
        arm(setup_.handshake_timeout);
        ws.handshake(setup_.host_field, setup_.target, [self = shared_from_this()](boost::beast::error_code ec) {
            self->upgraded(ec);
        });
    }

    void upgraded(boost::beast::error_code ec) {
        if (!ended_step(ec)) return;
        WsSocket& ws = *st_.ws;
        if (ec == websocket::error::upgrade_declined) {
            const HttpPage& a = ws.upgrade_answer();
            WsClientError e = failure(Kind::declined, "HTTP/" + std::to_string(a.version() / 10) + "." +
                                                          std::to_string(a.version() % 10) + " " +
                                                          std::to_string(a.result_int()) + " " + std::string(a.reason()));
            e.status = a.result_int();
            e.body = a.body().substr(0, kDeclinedBodyKept);
            return finish(std::move(e));
        }
        if (ec == websocket::error::bad_sec_accept) return finish(failure(Kind::accept_key, ec.message()));
        if (ec) return finish(ws_stream_failure(ec, ws));
        ws.set_message_max(setup_.message_max);
        finish(std::nullopt);
    }

    // Once. From here on nothing touches the connection's state, which the caller may have taken.
    void finish(std::optional<WsClientError> e) {
        over_ = true;
        ++armed_;
        st_.guard.cancel();
        cut_ = nullptr;
        if (pending_) {
            std::lock_guard lock(pending_->m);
            pending_->deliver = nullptr;
        }
        Finished f = std::move(finished_);
        f(std::move(e));
    }

    WsClient::State& st_;
    const boost::asio::any_io_executor exec_;
    const WsClientSetup setup_;
    const std::shared_ptr<HandlerGuard> guard_;
    Finished finished_;
    std::function<void()> cut_;
    std::uint64_t armed_ = 0;
    bool timed_out_ = false;
    bool cancelled_ = false;
    bool over_ = false;
    std::optional<TcpStream> tcp_;
    std::optional<TlsStream> tls_;
    std::shared_ptr<PendingLookup> pending_;
    // Let go as the steps go, if still in the resolver.
    std::optional<LookupThread> lookup_thread_;
};



WsClientError ws_stream_failure(const boost::beast::error_code& ec, const WsSocket& ws) {
    if (ws.peer_close().received) {
        WsClientError e = failure(Kind::closed, "closed");
        e.close = ws.peer_close();
        return e;
    }
    if (ec == websocket::error::message_too_big) return failure(Kind::too_large, "message too large");
    if (ec == boost::beast::error::timeout) return failure(Kind::timed_out, "timed out");
    return failure(Kind::io, ec.message());
}

WsClient::WsClient(std::unique_ptr<State> s) : s_(std::move(s)) {}
WsClient::WsClient(WsClient&&) noexcept = default;
WsClient& WsClient::operator=(WsClient&&) noexcept = default;
WsClient::~WsClient() = default;

std::expected<WsClient, WsClientError> WsClient::open(const WsClientSetup& setup) {
    auto s = std::make_unique<State>();
    std::optional<WsClientError> failed;
    auto steps = std::make_shared<WsOpenSteps>(*s, setup, nullptr, [&failed](std::optional<WsClientError> e) { failed = std::move(e); });
    boost::asio::post(s->exec, [steps] { steps->start(); });
    s->own->restart();
    s->own->run();
    if (failed) return std::unexpected(std::move(*failed));
    return WsClient(std::move(s));
}

std::shared_ptr<WsOpening> WsClient::open_on(boost::asio::io_context& io, WsClientSetup setup, WsOpened done) {
    auto guard = std::make_shared<HandlerGuard>();
    auto s = std::make_unique<State>(guarded_strand(io, guard));
    State& st = *s;
    auto steps = std::make_shared<WsOpenSteps>(
        st, std::move(setup), std::move(guard),
        [held = std::make_shared<std::unique_ptr<State>>(std::move(s)), done = std::move(done)](std::optional<WsClientError> e) {
            if (!e) return done(WsClient(std::move(*held)));
            const std::unique_ptr<State> dropped = std::move(*held);
            done(std::unexpected(std::move(*e)));
        });
    boost::asio::post(st.exec, [steps] { steps->start(); });
    return steps;
}

std::expected<WsClientMessage, WsClientError> WsClient::read(std::chrono::milliseconds timeout) {
    WsSocket& ws = *s_->ws;
    s_->in.clear();
    const auto ec = s_->run(timeout, [&](auto done) { ws.read(s_->in, done); });
    if (ec) return std::unexpected(ws_stream_failure(ec, ws));
    const auto* at = static_cast<const std::uint8_t*>(s_->in.cdata().data());
    return WsClientMessage{ws.got_binary(), std::vector<std::uint8_t>(at, at + s_->in.size())};
}

std::expected<void, WsClientError> WsClient::write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
    WsSocket& ws = *s_->ws;
    const auto ec = s_->run(timeout, [&](auto done) { ws.write(boost::asio::buffer(bytes.data(), bytes.size()), done); });
    if (ec) return std::unexpected(ws_stream_failure(ec, ws));
    return {};
}

std::expected<void, WsClientError> WsClient::write_raw(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
    WsSocket& ws = *s_->ws;
    const auto ec = s_->run(timeout, [&](auto done) { ws.write_raw(boost::asio::buffer(bytes.data(), bytes.size()), done); });
    if (ec) return std::unexpected(ws_stream_failure(ec, ws));
    return {};
}

void WsClient::close(std::chrono::milliseconds linger, std::uint16_t code) {
    if (s_->closed) return;
    s_->closed = true;
    WsSocket& ws = *s_->ws;
    (void)s_->run(linger, [&](auto done) { ws.close(code, std::string(), done); });
    ws.cut();
}

int WsClient::native_handle() const { return s_->ws->native_handle(); }

std::optional<std::vector<std::uint8_t>> WsClient::keying_material(std::string_view label, std::size_t size) {
    return s_->ws->keying_material(label, size);
}

}  // namespace zelto::net
