#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>

#include <memory>
#include <string>
#include <thread>

#include "zelto/net/http_entry.hpp"
#include "zelto/net/ws_client.hpp"

namespace zelto::net {
namespace {

// One upgraded connection of the test server: each message is echoed, except the words that make it
// close ("close"), answer more than a small limit ("big") or stay silent ("quiet").
class EchoConn : public std::enable_shared_from_this<EchoConn> {
public:
    explicit EchoConn(std::unique_ptr<WsSocket> ws) : ws_(std::move(ws)) {}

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
            if (!ec) self->answer(boost::beast::buffers_to_string(self->in_.data()));
        });
    }
    void answer(const std::string& text) {
        in_.clear();
        if (text == "close") return ws_->close(4000, "bye", [self = shared_from_this()](boost::beast::error_code) {});
        if (text == "quiet") return read();
        out_ = text == "big" ? std::string(2000, 'b') : text;
        ws_->write(boost::asio::buffer(out_), [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
            if (!ec) self->read();
        });
    }

    std::unique_ptr<WsSocket> ws_;
    boost::beast::flat_buffer in_;
    std::string out_;
};

class EchoEntry final : public HttpEntry {
public:
    std::shared_ptr<HttpPage> page(const HttpRequest&) override {
        auto res = std::make_shared<HttpPage>();
        res->result(404);
        res->prepare_payload();
        return res;
    }
    void upgrade(std::unique_ptr<WsSocket> socket, std::optional<boost::asio::ip::tcp::endpoint> peer,
                 const HttpRequest& req) override {
        EXPECT_TRUE(peer.has_value());
        std::make_shared<EchoConn>(std::move(socket))->start(req);
    }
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

private:
    void accept() {
        acceptor_.async_accept([this](boost::beast::error_code ec, boost::asio::ip::tcp::socket s) {
            if (ec) return;
            HttpEntrySetup setup;
            setup.head_max = 4096;
            setup.timeout = std::chrono::seconds(30);
            http_entry_start(std::make_unique<EchoEntry>(), std::move(s), nullptr, setup);
            accept();
        });
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
};

WsClientSetup setup_for(const EchoServer& server) {
    WsClientSetup s;
    s.host = "127.0.0.1";
    s.port = server.port();
    s.host_field = "127.0.0.1:" + s.port;
    s.target = "/";
    s.message_max = 1000;
    return s;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::chrono::seconds kPatience{30};

TEST(WsClient, MessagesGoBothWaysAndTheCloseIsAnswered) {
    EchoServer server;
    auto c = WsClient::open(setup_for(server));
    ASSERT_TRUE(c) << c.error().text;
    for (const std::string_view text : {"one", "two"}) {
        ASSERT_TRUE(c->write(bytes_of(text), kPatience));
        auto got = c->read(kPatience);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_TRUE(got->binary);
        EXPECT_EQ(std::string(got->payload.begin(), got->payload.end()), text);
    }
    c->close(kPatience);
    c->close(kPatience);  // once per connection
}

// Each way a read ends is told apart by its kind.
TEST(WsClient, AReadEndsWithTheKindOfItsFailure) {
    struct Case {
        const char* ask;
        WsClientError::Kind want;
        std::chrono::milliseconds wait;
    };
    for (const Case& c : {Case{"close", WsClientError::Kind::closed, kPatience},
                          Case{"big", WsClientError::Kind::too_large, kPatience},
                          Case{"quiet", WsClientError::Kind::timed_out, std::chrono::milliseconds(50)}}) {
        SCOPED_TRACE(c.ask);
        EchoServer server;
        auto client = WsClient::open(setup_for(server));
        ASSERT_TRUE(client) << client.error().text;
        ASSERT_TRUE(client->write(bytes_of(c.ask), kPatience));
        auto got = client->read(c.wait);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind, c.want) << got.error().text;
        if (c.want == WsClientError::Kind::closed) {
            EXPECT_EQ(got.error().close.code, 4000);
            EXPECT_EQ(got.error().close.reason, "bye");
        }
        // Whatever ended the connection, closing it again ends at once.
        client->close(kPatience);
    }
}

TEST(WsClient, NoListenerIsAConnectFailure) {
    std::string port;
    {
        EchoServer gone;
        port = gone.port();
    }
    WsClientSetup s;
    s.host = "127.0.0.1";
    s.port = port;
    s.host_field = "127.0.0.1:" + port;
    s.target = "/";
    auto c = WsClient::open(s);
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().kind, WsClientError::Kind::connect) << c.error().text;
}

}  // namespace
}  // namespace zelto::net
