#pragma once
// A WebSocket connection's transport, over plain TCP or TLS, for either side, behind one interface: each
// stream type's asynchronous operations are instantiated in a unit of their own, not in every file that
// uses them.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/core/rate_policy.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "zelto/net/net_limits.hpp"
#include "zelto/net/ws_peer_close.hpp"

namespace boost::beast {
template <class NextLayer>
class ssl_stream;
}

namespace zelto::net {

// The bytes a connection's socket reads, counted beneath the WebSocket layer: that layer reads an empty
// fragment that isn't a message's last one and goes on to the next without a word, so only its bytes
// tell a flood of them.
class ReadCount {
public:
    // `flood` runs once, when more than `budget` bytes are read between two pieces of progress.
    void watch(std::uint64_t budget, std::function<void()> flood) {
        budget_ = budget;
        flood_ = std::move(flood);
        since_ = 0;
    }
    // A piece of a message, or a control frame, came of the bytes read.
    void progress() { since_ = 0; }
    // When the socket last gave bytes: a client's read waits out silence, not a slow message.
    std::chrono::steady_clock::time_point last_bytes() const { return last_bytes_; }
    // When the socket last took bytes: a write is stuck when none went for a while, not when it is long.
    std::chrono::steady_clock::time_point last_sent() const { return last_sent_; }

private:
    friend class boost::beast::rate_policy_access;
    static std::size_t available_read_bytes() { return std::numeric_limits<std::size_t>::max(); }
    static std::size_t available_write_bytes() { return std::numeric_limits<std::size_t>::max(); }
    void transfer_read_bytes(std::size_t n) {
        last_bytes_ = std::chrono::steady_clock::now();
        since_ += n;
        if (flood_ && since_ > budget_) std::exchange(flood_, nullptr)();
    }
    void transfer_write_bytes(std::size_t) { last_sent_ = std::chrono::steady_clock::now(); }
    static void on_timer() {}

    std::uint64_t budget_ = 0;
    std::uint64_t since_ = 0;
    std::function<void()> flood_;
    std::chrono::steady_clock::time_point last_bytes_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_sent_ = std::chrono::steady_clock::now();
};

using TcpStream = boost::beast::basic_stream<boost::asio::ip::tcp, boost::asio::any_io_executor, ReadCount>;
using TlsStream = boost::beast::ssl_stream<TcpStream>;
using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpPage = boost::beast::http::response<boost::beast::http::string_body>;

// How a read takes a message: in pieces of at most `piece_bytes` (0: as Beast chooses), and each piece
// under `small_bytes` of a message that isn't whole yet asks the frame gate (a flood of tiny fragments).
struct WsPieces {
    std::size_t piece_bytes = 0;
    std::size_t small_bytes = 0;
};

// How the serving side answers an upgrade.
struct WsAcceptSetup {
    // The largest message a read takes until set_message_max says otherwise.
    std::uint64_t message_max = 0;
    std::chrono::milliseconds handshake_timeout{NetLimits::server_profile().handshake_read_timeout};
    // Past this long without a byte the peer is pinged (halfway), and cut if it doesn't answer; 0: never
    // (the caller watches the silence itself).
    std::chrono::milliseconds idle_timeout{NetLimits::server_profile().session_read_timeout};
    // Past this many bytes read with no piece of a message or control frame coming of them (a flood of
    // empty fragments) the frame gate is told and the connection cut; 0: not watched.
    std::uint64_t unread_max = 0;
    // Fields added to the upgrade's answer.
    std::vector<std::pair<std::string, std::string>> answer_fields;
    // Each message goes out as one frame, however large.
    bool whole_frames = false;
};

class WsSocket {
public:
    using Done = std::function<void(boost::beast::error_code, std::size_t)>;
    using Closed = std::function<void(boost::beast::error_code)>;
    virtual ~WsSocket() = default;
    // The connection's executor (a strand where several threads run the context): every call below is
    // made on it, and every completion runs on it.
    virtual const boost::asio::any_io_executor& executor() const = 0;
    // Serving side: the upgrade answered with `setup`'s limit, time-outs and fields.
    virtual void accept(const HttpRequest& req, const WsAcceptSetup& setup, Closed done) = 0;
    // Asking side: the upgrade for `target` asked of `host` (the Host field), nothing added; the server's
    // answer is kept (`upgrade_answer`), whatever it was. No time-out of its own: the caller bounds it.
    virtual void handshake(const std::string& host, const std::string& target, Closed done) = 0;
    virtual const HttpPage& upgrade_answer() const = 0;
    virtual void read(boost::beast::flat_buffer& into, Done done) = 0;
    // Asked before each ping or pong is answered and each small piece of a message that isn't whole
    // yet: false cuts the connection, and the read ends with an error. Told with `empties` set when the
    // bytes read make no progress (WsAcceptSetup::unread_max): the connection is cut whatever it answers.
    virtual void set_frame_gate(std::function<bool(bool empties)> gate) = 0;
    // The largest message a read takes from now on.
    virtual void set_message_max(std::uint64_t bytes) = 0;
    // Past `bytes` a read ends with boost::asio::error::message_size at the first byte over, the
    // connection left open so the caller can say why; 0: no such limit. Unlike set_message_max, which
    // closes the connection itself.
    virtual void set_read_limit(std::uint64_t bytes) = 0;
    // Told the size of each piece a read takes; false ends the read with
    // boost::asio::error::no_buffer_space, the connection left open.
    virtual void set_piece_watch(std::function<bool(std::size_t)> watch) = 0;
    virtual bool got_binary() const = 0;
    // `bytes` stays alive until `done`.
    virtual void write(boost::asio::const_buffer bytes, Done done) = 0;
    // Bytes as they are, past the WebSocket framing (for peers that try a server with hostile frames);
    // `bytes` stays alive until `done`.
    virtual void write_raw(boost::asio::const_buffer bytes, Done done) = 0;
    // The close frame sent, and the peer's awaited.
    virtual void close(std::uint16_t code, const std::string& reason, Closed done) = 0;
    // How long a close from now on may take, its frame's write and the peer's answer together (the
    // accept's handshake time-out until then).
    virtual void set_close_wait(std::chrono::milliseconds wait) = 0;
    // What the peer's close frame said, once a read met one: the read goes on to answer it and to wait
    // for the peer to end the connection, so it ends with websocket::error::closed or that wait's end.
    virtual WsPeerClose peer_close() const = 0;
    // Called as the peer's close frame comes, before the read answers it.
    virtual void on_peer_close(std::function<void()> seen) = 0;
    virtual int native_handle() = 0;
    // When the socket last gave bytes, and last took some.
    virtual std::chrono::steady_clock::time_point last_bytes() = 0;
    virtual std::chrono::steady_clock::time_point last_sent() = 0;
    // The socket shut at once, without a close frame.
    virtual void cut() = 0;
    // `size` bytes of the TLS session's exporter under `label` (no context), the same on both ends of
    // one connection and on no other; none over plain TCP or before the handshake.
    virtual std::optional<std::vector<std::uint8_t>> keying_material(std::string_view label, std::size_t size) = 0;
};

std::unique_ptr<WsSocket> ws_socket_plain(TcpStream stream, WsPieces pieces = {});
std::unique_ptr<WsSocket> ws_socket_tls(TlsStream stream, WsPieces pieces = {});

}  // namespace zelto::net
