#pragma once
// The library's own serving side as the test peer of its clients: an echo server on a loopback port.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zelto/net/http_entry.hpp"
#include "zelto/net/ws_client.hpp"

namespace zelto::net::test {

// What the server saw of its peers' close frames.
struct CloseSeen {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::uint16_t> codes;

    void add(std::uint16_t code) {
        std::lock_guard lock(m);
        codes.push_back(code);
        cv.notify_all();
    }
    // The codes once `n` came, or what came within a minute.
    std::vector<std::uint16_t> wait(std::size_t n) {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::minutes(1), [&] { return codes.size() >= n; });
        return codes;
    }
};

// One upgraded connection of the test server: each message is echoed, except the words that make it
// close ("close"), answer more than a small limit ("big"), stay silent ("quiet") or send a message of
// 30 bytes a byte every 50 ms ("drip").
class EchoConn : public std::enable_shared_from_this<EchoConn> {
public:
    EchoConn(std::unique_ptr<WsSocket> ws, CloseSeen& closes)
        : ws_(std::move(ws)), closes_(closes), drip_timer_(ws_->executor()) {}

    void start(const HttpRequest& req) {
        WsAcceptSetup setup;
        setup.message_max = 1 << 20;
        ws_->accept(req, setup, [self = shared_from_this()](boost::beast::error_code ec) {
            if (!ec) self->read();
        });
    }

private:
    void read() {
        ws_->read(in_, [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
            if (!ec) return self->answer(boost::beast::buffers_to_string(self->in_.data()));
            if (self->ws_->peer_close().received) self->closes_.add(self->ws_->peer_close().code);
        });
    }
    // A binary frame's head (unmasked, as a server sends), then its payload byte by byte.
    void drip(std::size_t left) {
        ws_->write_raw(boost::asio::buffer(&out_[out_.size() - left], 1), [self = shared_from_this(), left](
                                                                              boost::beast::error_code ec, std::size_t) {
            if (ec) return;
            if (left == 1) return self->read();
            self->drip_timer_.expires_after(std::chrono::milliseconds(50));
            self->drip_timer_.async_wait([self, left](boost::beast::error_code e) {
                if (!e) self->drip(left - 1);
            });
        });
    }
    void answer(const std::string& text) {
        in_.clear();
        if (text == "close") return ws_->close(4000, "bye", [self = shared_from_this()](boost::beast::error_code) {});
        if (text == "quiet") return read();
        if (text == "drip") {
            out_ = std::string("\x82\x1e", 2) + std::string(30, 'd');
            return drip(out_.size());
        }
        out_ = text == "big" ? std::string(2000, 'b') : text;
        ws_->write(boost::asio::buffer(out_), [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
            if (!ec) self->read();
        });
    }

    std::unique_ptr<WsSocket> ws_;
    CloseSeen& closes_;
    boost::asio::steady_timer drip_timer_;
    boost::beast::flat_buffer in_;
    std::string out_;
};

class EchoEntry final : public HttpEntry {
public:
    explicit EchoEntry(CloseSeen& closes) : closes_(closes) {}
    std::shared_ptr<HttpPage> page(const HttpRequest&) override {
        auto res = std::make_shared<HttpPage>();
        res->result(404);
        res->prepare_payload();
        return res;
    }
    void upgrade(std::unique_ptr<WsSocket> socket, std::optional<boost::asio::ip::tcp::endpoint> peer,
                 const HttpRequest& req) override {
        EXPECT_TRUE(peer.has_value());
        std::make_shared<EchoConn>(std::move(socket), closes_)->start(req);
    }

private:
    CloseSeen& closes_;
};

// The library's own serving side on a loopback port of the system's choosing, on a thread of its own.
class EchoServer {
public:
    EchoServer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~EchoServer() {
        io_.stop();
        thread_.join();
    }
    std::string port() const { return std::to_string(acceptor_.local_endpoint().port()); }
    CloseSeen closes;

private:
    void accept() {
        acceptor_.async_accept([this](boost::beast::error_code ec, boost::asio::ip::tcp::socket s) {
            if (ec) return;
            HttpEntrySetup setup;
            setup.head_max = 4096;
            setup.timeout = std::chrono::seconds(30);
            http_entry_start(std::make_unique<EchoEntry>(closes), std::move(s), nullptr, setup);
            accept();
        });
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
};

inline WsClientSetup setup_for(const EchoServer& server) {
    WsClientSetup s;
    s.host = "127.0.0.1";
    s.port = server.port();
    s.host_field = "127.0.0.1:" + s.port;
    s.target = "/";
    s.message_max = 1000;
    return s;
}

inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::vector<std::uint8_t> owned_bytes(std::string_view text) {
    const auto b = bytes_of(text);
    return {b.begin(), b.end()};
}

inline constexpr std::chrono::seconds kPatience{30};

}  // namespace zelto::net::test
