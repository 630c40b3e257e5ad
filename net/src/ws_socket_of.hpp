#pragma once
// The transport over one stream type; included only by the units that instantiate it. Its accept,
// handshake, read and write are defined in ws_socket_of_ops.hpp, so one type's operations can be
// instantiated in several units: over TLS all of them in one took over a minute. A unit that makes the
// transport, and so emits its vtable, includes only this header: with the operations in sight the vtable
// instantiates them all.
#include <boost/beast/websocket/stream.hpp>

#include <type_traits>

#include "zelto/net/ws_socket.hpp"

struct ssl_st;

namespace zelto::net {

// WsSocket::keying_material of a TLS connection (tls_link.cpp).
std::optional<std::vector<std::uint8_t>> tls_keying_material(ssl_st* ssl, std::string_view label, std::size_t size);

template <class Next>
class WsSocketOf final : public WsSocket {
public:
    WsSocketOf(Next next, WsPieces pieces) : ws_(std::move(next)), exec_(ws_.get_executor()), pieces_(pieces) {}

    const boost::asio::any_io_executor& executor() const override { return exec_; }

    void accept(const HttpRequest& req, const WsAcceptSetup& setup, Closed done) override;
    void handshake(const std::string& host, const std::string& target, Closed done) override;
    const HttpPage& upgrade_answer() const override { return answer_; }
    void read(boost::beast::flat_buffer& into, Done done) override;
    bool got_binary() const override { return ws_.got_binary(); }
    void set_message_max(std::uint64_t bytes) override { ws_.read_message_max(bytes); }
    void set_read_limit(std::uint64_t bytes) override { read_limit_ = bytes; }
    void set_piece_watch(std::function<bool(std::size_t)> watch) override { piece_watch_ = std::move(watch); }
    void set_frame_gate(std::function<bool(bool empties)> gate) override { gate_ = std::move(gate); }
    void write(boost::asio::const_buffer bytes, Done done) override;
    void write_raw(boost::asio::const_buffer bytes, Done done) override;
    void close(std::uint16_t code, const std::string& reason, Closed done) override;
    void set_close_wait(std::chrono::milliseconds wait) override {
        boost::beast::websocket::stream_base::timeout t{};
        ws_.get_option(t);
        t.handshake_timeout = wait;
        ws_.set_option(t);
    }
    WsPeerClose peer_close() const override {
        const auto& r = ws_.reason();
        return WsPeerClose{peer_closed_, static_cast<std::uint16_t>(r.code), std::string(r.reason.data(), r.reason.size())};
    }
    void on_peer_close(std::function<void()> seen) override { peer_close_seen_ = std::move(seen); }
    int native_handle() override { return boost::beast::get_lowest_layer(ws_).socket().native_handle(); }
    std::chrono::steady_clock::time_point last_bytes() override {
        return boost::beast::get_lowest_layer(ws_).rate_policy().last_bytes();
    }
    std::chrono::steady_clock::time_point last_sent() override {
        return boost::beast::get_lowest_layer(ws_).rate_policy().last_sent();
    }
    void cut() override {
        boost::beast::error_code ignored;
        boost::beast::get_lowest_layer(ws_).socket().close(ignored);
    }
    std::optional<std::vector<std::uint8_t>> keying_material(std::string_view label, std::size_t size) override {
        if constexpr (std::is_same_v<Next, TcpStream>) return std::nullopt;
        else return tls_keying_material(ws_.next_layer().next_layer().native_handle(), label, size);
    }

private:
    void read_piece(boost::beast::flat_buffer& into, std::size_t so_far, Done done);
    void watch_frames();
    bool gate_open() {
        if (!gate_ || gate_(false)) return true;
        cut();
        return false;
    }
    void flooded() {
        if (gate_) (void)gate_(true);
        cut();
    }
    void progressed() { boost::beast::get_lowest_layer(ws_).rate_policy().progress(); }

    boost::beast::websocket::stream<Next> ws_;
    boost::asio::any_io_executor exec_;
    WsPieces pieces_;
    std::function<bool(bool empties)> gate_;
    std::uint64_t read_limit_ = 0;
    std::function<bool(std::size_t)> piece_watch_;
    HttpPage answer_;
    bool peer_closed_ = false;
    std::function<void()> peer_close_seen_;
};

}  // namespace zelto::net
