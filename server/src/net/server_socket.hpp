#pragma once
// A WebSocket connection's transport, over plain TCP or TLS, behind one interface: each stream type's
// asynchronous operations are instantiated in a unit of their own, not in every file that uses them.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace boost::beast {
template <class NextLayer>
class ssl_stream;
}

namespace zelto::server {

// The bytes a connection's socket reads, counted beneath the WebSocket layer: that layer reads an empty
// fragment that isn't a message's last one and goes on to the next without a word, so only its bytes
// tell a flood of them.
class SrvReadCount {
public:
    // `flood` runs once, when more than `budget` bytes are read between two pieces of progress.
    void watch(std::uint64_t budget, std::function<void()> flood) {
        budget_ = budget;
        flood_ = std::move(flood);
        since_ = 0;
    }
    // A piece of a message, or a control frame, came of the bytes read.
    void progress() { since_ = 0; }

private:
    friend class boost::beast::rate_policy_access;
    static std::size_t available_read_bytes() { return std::numeric_limits<std::size_t>::max(); }
    static std::size_t available_write_bytes() { return std::numeric_limits<std::size_t>::max(); }
    void transfer_read_bytes(std::size_t n) {
        since_ += n;
        if (flood_ && since_ > budget_) std::exchange(flood_, nullptr)();
    }
    static void transfer_write_bytes(std::size_t) {}
    static void on_timer() {}

    std::uint64_t budget_ = 0;
    std::uint64_t since_ = 0;
    std::function<void()> flood_;
};

using SrvTcp = boost::beast::basic_stream<boost::asio::ip::tcp, boost::asio::any_io_executor, SrvReadCount>;
using SrvTls = boost::beast::ssl_stream<SrvTcp>;

class SrvSocket {
public:
    using Done = std::function<void(boost::beast::error_code, std::size_t)>;
    using Closed = std::function<void(boost::beast::error_code)>;
    virtual ~SrvSocket() = default;
    // The connection's strand: every call below is made on it, and every completion runs on it.
    virtual const boost::asio::any_io_executor& executor() const = 0;
    // The upgrade answered, with the server's message limit and time-outs set, saying the file's
    // lease is held here when `lease_held`.
    virtual void accept(const boost::beast::http::request<boost::beast::http::string_body>& req, bool lease_held, Closed done) = 0;
    virtual void read(boost::beast::flat_buffer& into, Done done) = 0;
    // Asked before each ping or pong is answered and each small piece of a message that isn't whole
    // yet (a flood of tiny fragments): false cuts the connection, and the read ends with an error.
    // Told with `empties` set when the bytes read make no progress (a flood of empty fragments): the
    // connection is cut whatever it answers.
    virtual void set_frame_gate(std::function<bool(bool empties)> gate) = 0;
    // The largest message a read takes from now on (the accept sets the hello's).
    virtual void set_message_max(std::uint64_t bytes) = 0;
    virtual bool got_binary() const = 0;
    // `bytes` stays alive until `done`.
    virtual void write(boost::asio::const_buffer bytes, Done done) = 0;
    virtual void close(std::uint16_t code, const std::string& reason, Closed done) = 0;
    // The socket shut at once, without a close frame.
    virtual void cut() = 0;
};

std::unique_ptr<SrvSocket> srv_socket_plain(SrvTcp stream);
std::unique_ptr<SrvSocket> srv_socket_tls(SrvTls stream);

}  // namespace zelto::server
