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

#include <mutex>
#include <optional>
#include <vector>

#include "lookup_threads.hpp"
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

// What the lookup's thread and the connecting thread share: the answer is posted to the connection's
// context only while the connect still waits for it.
struct PendingLookup {
    std::mutex m;
    bool abandoned = false;
    boost::asio::io_context* io = nullptr;
    std::optional<LookedUp> answer;
    std::function<void()> answered;
};

}  // namespace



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
    const auto until = std::chrono::steady_clock::now() + setup.connect_timeout;
    // The host's addresses, looked up on a thread of its own before `until`.
    const auto look_up = [&setup, until](State& st) -> std::expected<Endpoints, WsClientError> {
        auto pending = std::make_shared<PendingLookup>();
        pending->io = &st.io;
        std::optional<LookupThread> thread;
        bool finished = false;
        std::optional<WsClientError> start_failed;
        const auto give_up = [&pending] {
            std::lock_guard lock(pending->m);
            pending->abandoned = true;
        };
        const auto ec = st.run(until - std::chrono::steady_clock::now(), [&](auto done) {
            auto finish = [&finished, done](boost::beast::error_code e) mutable {
                if (finished) return;
                finished = true;
                done(e);
            };
            pending->answered = [finish]() mutable { finish({}); };
            st.cut = [give_up, finish]() mutable {
                give_up();
                finish(boost::asio::error::operation_aborted);
            };
            WsNameLookup lookup = setup.lookup ? setup.lookup : WsNameLookup(system_lookup);
            auto started = LookupThread::start([pending, lookup = std::move(lookup), host = setup.host, port = setup.port] {
                LookedUp got = lookup(host, port);
                std::lock_guard lock(pending->m);
                if (pending->abandoned) return;
                boost::asio::post(*pending->io, [pending, got = std::move(got)]() mutable {
                    pending->answer = std::move(got);
                    pending->answered();
                });
            });
            if (!started) {
                start_failed = failure(Kind::local, "no thread for the name's lookup: " + started.error());
                finish(boost::asio::error::operation_aborted);
                return;
            }
            thread.emplace(std::move(*started));
        });
        give_up();
        // Answered, it is past the resolver; else it is let go as `thread` goes.
        if (thread && pending->answer) thread->join();
        st.cut = nullptr;
        pending->answered = nullptr;
        if (start_failed) return std::unexpected(std::move(*start_failed));
        if (ec == boost::beast::error::timeout) return std::unexpected(failure(Kind::connect, "the name's lookup timed out"));
        if (!pending->answer) return std::unexpected(failure(Kind::resolve, ec ? ec.message() : "no answer"));
        if (!*pending->answer) return std::unexpected(failure(Kind::resolve, std::move(pending->answer->error())));
        Endpoints out;
        for (const WsHostAddress& a : **pending->answer) {
            boost::beast::error_code bad;
            const auto address = boost::asio::ip::make_address(a.address, bad);
            if (!bad) out.emplace_back(address, a.port);
        }
        if (out.empty()) return std::unexpected(failure(Kind::resolve, "the name stands for no address"));
        return out;
    };
    auto found = look_up(*s);
    if (!found) return std::unexpected(std::move(found.error()));
    boost::beast::error_code ec;

    TcpStream stream(s->io);
    s->cut = [&stream] { stream.close(); };
    ec = s->run(until - std::chrono::steady_clock::now(),
                [&](auto done) { stream.async_connect(*found, [done](boost::beast::error_code e, const auto&) { done(e); }); });
    if (ec == boost::beast::error::timeout) return std::unexpected(failure(Kind::connect, "connection timed out"));
    if (ec) return std::unexpected(failure(Kind::connect, ec.message()));
    // A management exchange is a few small messages, each waited for: none waits for the server's
    // delayed acknowledgement of the one before.
    stream.socket().set_option(boost::asio::ip::tcp::no_delay(true), ec);

    if (setup.tls != nullptr) {
        // The context shares the caller's SSL_CTX: its own reference, given back when the connection ends.
        SSL_CTX_up_ref(setup.tls);
        s->tls.emplace(setup.tls);
        TlsStream secure(std::move(stream), *s->tls);
        if (setup.tls_prepare && !setup.tls_prepare(secure.native_handle()))
            return std::unexpected(failure(Kind::local, "the secure connection couldn't be set up"));
        s->cut = [&secure] { boost::beast::get_lowest_layer(secure).close(); };
        ec = s->run(setup.handshake_timeout,
                    [&](auto done) { tls_handshake(secure, boost::asio::ssl::stream_base::client, done); });
        if (ec) {
            WsClientError e = failure(Kind::tls, ec == boost::beast::error::timeout ? "timed out" : ec.message());
            e.cut_short = ec == boost::beast::error::timeout;
            if (ec == boost::asio::ssl::error::stream_truncated || ec == boost::asio::error::eof) {
                e.text = "the connection ended";
                e.cut_short = true;
            }
            e.verify = SSL_get_verify_result(secure.native_handle());
            return std::unexpected(std::move(e));
        }
        s->ws = ws_socket_tls(std::move(secure));
    } else {
        s->ws = ws_socket_plain(std::move(stream));
    }

    WsSocket& ws = *s->ws;
    State& state = *s;
    state.cut = [&ws] { ws.cut(); };
    // A server that never ends the connection after its close mustn't hold a read for its whole time-out.
    state.peer_close_wait = setup.peer_close_wait;
    ws.on_peer_close([&state, wait = setup.peer_close_wait] { state.arm(wait); });
    ec = s->run(setup.handshake_timeout, [&](auto done) { ws.handshake(setup.host_field, setup.target, done); });
    if (ec == websocket::error::upgrade_declined) {
        const HttpPage& a = ws.upgrade_answer();
        WsClientError e = failure(Kind::declined, "HTTP/" + std::to_string(a.version() / 10) + "." +
                                                      std::to_string(a.version() % 10) + " " + std::to_string(a.result_int()) +
                                                      " " + std::string(a.reason()));
        e.status = a.result_int();
        e.body = a.body().substr(0, kDeclinedBodyKept);
        return std::unexpected(std::move(e));
    }
    if (ec == websocket::error::bad_sec_accept) return std::unexpected(failure(Kind::accept_key, ec.message()));
    if (ec) return std::unexpected(ws_stream_failure(ec, ws));
    ws.set_message_max(setup.message_max);
    return WsClient(std::move(s));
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
