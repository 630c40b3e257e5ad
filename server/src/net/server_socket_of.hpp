#pragma once
// The transport over one stream type; included only by the units that instantiate it. Its accept, read
// and write are defined in server_socket_of_ops.hpp, so one type's operations can be instantiated in
// several units: over TLS all of them in one took over a minute. A unit that makes the transport, and so
// emits its vtable, includes only this header: with the operations in sight the vtable instantiates them all.
#include <boost/beast/websocket/stream.hpp>

#include "server_socket.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

template <class Next>
class SrvSocketOf final : public SrvSocket {
public:
    explicit SrvSocketOf(Next next) : ws_(std::move(next)), exec_(ws_.get_executor()) {}

    const boost::asio::any_io_executor& executor() const override { return exec_; }

    void accept(const boost::beast::http::request<boost::beast::http::string_body>& req, bool lease_held, Closed done) override;
    void read(boost::beast::flat_buffer& into, Done done) override;
    bool got_binary() const override { return ws_.got_binary(); }
    void set_message_max(std::uint64_t bytes) override { ws_.read_message_max(bytes); }
    void set_frame_gate(std::function<bool(bool empties)> gate) override { gate_ = std::move(gate); }
    void write(boost::asio::const_buffer bytes, Done done) override;
    void close(std::uint16_t code, const std::string& reason, Closed done) override;
    void cut() override { boost::beast::get_lowest_layer(ws_).socket().close(); }

private:
    void read_piece(boost::beast::flat_buffer& into, std::size_t so_far, Done done);
    bool gate_open() {
        if (!gate_ || gate_(false)) return true;
        cut();
        return false;
    }
    void flooded() {
        if (gate_) (void)gate_(true);
        cut();
    }

    boost::beast::websocket::stream<Next> ws_;
    boost::asio::any_io_executor exec_;
    std::function<bool(bool empties)> gate_;
};

}  // namespace zelto::server
