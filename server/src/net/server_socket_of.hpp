#pragma once
// The transport over one stream type; included only by the unit that instantiates it.
#include <boost/beast/websocket.hpp>

#include "server_socket.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

template <class Next>
class SrvSocketOf final : public SrvSocket {
public:
    explicit SrvSocketOf(Next next) : ws_(std::move(next)), exec_(ws_.get_executor()) {}

    const boost::asio::any_io_executor& executor() const override { return exec_; }

    void accept(const boost::beast::http::request<boost::beast::http::string_body>& req, bool lease_held, Closed done) override {
        namespace websocket = boost::beast::websocket;
        ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(30), std::chrono::seconds(120), true});
        if (lease_held)
            ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
                res.set(std::string(kLeaseHeader), std::string(kLeaseHeld));
            }));
        ws_.read_message_max(kMaxMessageBytes);
        ws_.binary(true);
        ws_.async_accept(req, std::move(done));
    }
    void read(boost::beast::flat_buffer& into, Done done) override { ws_.async_read(into, std::move(done)); }
    bool got_binary() const override { return ws_.got_binary(); }
    void write(boost::asio::const_buffer bytes, Done done) override { ws_.async_write(bytes, std::move(done)); }
    void close(std::uint16_t code, const std::string& reason, Closed done) override {
        namespace websocket = boost::beast::websocket;
        ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason), std::move(done));
    }
    void cut() override { boost::beast::get_lowest_layer(ws_).socket().close(); }

private:
    boost::beast::websocket::stream<Next> ws_;
    boost::asio::any_io_executor exec_;
};

}  // namespace zelto::server
