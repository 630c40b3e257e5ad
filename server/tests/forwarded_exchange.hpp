#pragma once
// Messages on a connection whose upgrade carries an X-Forwarded-For of the test's choosing, as a
// client behind a proxy (or one pretending to be) sends them.
#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto::server::test {

// `messages` on one connection to `target` whose upgrade carries `forwarded` as its X-Forwarded-For
// (none when empty), an answer read after each; what came back, up to the first that didn't.
inline std::vector<ServerMessage> forwarded_exchange(std::uint16_t port, const std::string& forwarded,
                                              const std::vector<ClientMessage>& messages, const std::string& target = "/") {
    namespace beast = boost::beast;
    namespace asio = boost::asio;
    asio::io_context io;
    beast::websocket::stream<asio::ip::tcp::socket> ws(io);
    beast::error_code ec;
    ws.next_layer().connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return {};
    // A server that never answers fails the test rather than hanging it.
    const timeval wait{30, 0};
    ::setsockopt(ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ws.set_option(beast::websocket::stream_base::decorator([&](beast::websocket::request_type& r) {
        if (!forwarded.empty()) r.set("X-Forwarded-For", forwarded);
    }));
    ws.handshake("127.0.0.1", target, ec);
    if (ec) return {};
    ws.binary(true);
    std::vector<ServerMessage> got;
    for (const ClientMessage& m : messages) {
        const auto request = wire_encode_client_msg(m);
        ws.write(asio::buffer(*request), ec);
        beast::flat_buffer in;
        ws.read(in, ec);
        if (ec) break;
        auto answer = wire_decode_server_msg(
            std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(in.cdata().data()), in.size()), in.size());
        if (!answer) break;
        got.push_back(std::move(*answer));
    }
    return got;
}

// A join-code lookup: the sentence the server refuses it with.
inline std::string forwarded_resolve(std::uint16_t port, const std::string& forwarded) {
    const auto got = forwarded_exchange(port, forwarded, {Resolve{2, "test", "ABCDEFGHJ"}});
    const auto* refused = got.empty() ? nullptr : std::get_if<Refused>(&got.back());
    return refused ? refused->reason : "no refusal came";
}

}  // namespace zelto::server::test
