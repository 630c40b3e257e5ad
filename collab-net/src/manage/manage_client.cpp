/*
 * Opens WebSocket connections to a server, either blocking or on an io_context, and moves messages
 * over the blocking kind. Both ways of opening build the same setup and end in the same step,
 * which turns a failure into text for the user and a flag telling whether the HTTP upgrade had
 * been reached. A slot shared with the TLS callback carries out the reason when the peer check
 * refuses. Once open, ManageClient reads and writes with the time-outs it copied, and reports a
 * lost connection as one kind of error.
 */
#include "zelto/collab_net/manage/manage_client.hpp"

#include <fmt/format.h>
#include <openssl/x509.h>

#include <optional>

#include "tls/tls_context.hpp"
#include "tls/tls_peer.hpp"

namespace zelto {

namespace {

using ClientFailure = net::WsClientError::Kind;

NetError ws_client_lost(const net::WsClientError& e) { return NetError{NetErrorKind::connection, e.text}; }

// The failure as the user reads it, naming the server where the connection is at fault.
WsOpenFailure ws_open_failure(const net::WsClientError& e, const ServerAddress& server) {
    using enum NetErrorKind;
    const std::string& at = server.host_port;
    // The flag is false for failures before the upgrade (local, name lookup, connect, TLS) and
    // true from there on. manage_open uses it to choose its wording: with false the text stands as
    // it is, with true it is put into a sentence saying that the server doesn't answer as
    // expected.
    switch (e.kind) {
        case ClientFailure::local: return {NetError{local, e.text}, false};
        case ClientFailure::resolve: return {NetError{connection, fmt::format("can't find {}: {}", at, e.text)}, false};
        case ClientFailure::connect: return {NetError{connection, fmt::format("no answer from {}: {}", at, e.text)}, false};
        case ClientFailure::tls:
            // Tested first because a failed verification names the exact fault of the certificate.
            if (e.verify != X509_V_OK)
                return {NetError{connection, fmt::format("the certificate of {} {}", at, tls_certificate_phrase(e.verify))}, false};
            // A handshake that was cut short gets the plain text, without the question whether a
            // TLS server is there.
            if (e.cut_short)
                return {NetError{connection, fmt::format("no secure connection to {} ({})", at, e.text)}, false};
            return {NetError{connection, fmt::format("no secure connection to {} ({}); is a TLS server answering there?", at, e.text)},
                    false};
        // The server picks this text, so it is cut to 200 bytes: 250 become the first 200, and 80
        // stay 80. Status and body go along for the caller to use.
        case ClientFailure::declined:
            return {NetError{answer, fmt::format("the server answered \"{}\" instead of switching to WebSocket",
                                                 std::string_view(e.text).substr(0, 200))},
                    true, std::string(std::string_view(e.text).substr(0, 200)), e.status, e.body};
        case ClientFailure::accept_key: return {NetError{answer, "the server's Sec-WebSocket-Accept doesn't match"}, true};
        case ClientFailure::closed: return {NetError{connection, "the server closed the connection"}, true};
        // These have no sentence of their own and leave the switch for the shared return, which
        // keeps the client's text. No default label stands here, so a compiler that checks enum
        // switches can point out a new kind.
        case ClientFailure::timed_out:
        case ClientFailure::too_large:
        case ClientFailure::io: break;
    }
    return {ws_client_lost(e), true};
}

}  // namespace

// Only the two time-outs are copied; the limits object may go away afterwards.
ManageClient::ManageClient(net::WsClient ws, const net::NetLimits& limits)
    : ws_(std::move(ws)), read_timeout_(limits.session_read_timeout), write_timeout_(limits.write_timeout) {}

namespace {

// A TLS peer the check refused: why, for the opening's failure (the check runs on the connection's strand).
using WsRefused = std::shared_ptr<std::optional<NetError>>;

// Does all that can fail before a connection exists. The refused slot must be the one later given
// to ws_opened, or the reason for a refused peer is lost.
std::expected<net::WsClientSetup, WsOpenFailure> ws_open_setup(const ServerAddress& server,
                                                               std::chrono::milliseconds connect_timeout,
                                                               const net::NetLimits& limits, const TlsConfig* tls,
                                                               const WsRefused& refused) {
    net::WsClientSetup setup;
    // The last colon is the one before the port, as an IPv6 address has colons of its own:
    // "[::1]:8443" gives "8443". With no colon the port is left empty.
    const std::size_t colon = server.host_port.rfind(':');
    setup.host = tls_server_name(server.host_port);
    setup.port = colon == std::string::npos ? std::string() : server.host_port.substr(colon + 1);
    setup.host_field = server.host_port;
    setup.target = server.path;
    setup.connect_timeout = connect_timeout;
    setup.handshake_timeout = limits.handshake_read_timeout;
    setup.message_max = limits.server_message_max;
    if (server.secure) {
        // Null means the default client settings. Either way the config may itself hold an error,
        // which ends the opening before anything is sent.
        const TlsConfig& config = tls != nullptr ? *tls : tls_client_config();
        if (!config) return std::unexpected(WsOpenFailure{config.error(), false});
        setup.tls = (*config)->ctx;
        // Runs later, during the handshake, so it owns its copy of host_port and a share in the
        // slot; the server reference may be gone by then.
        setup.tls_prepare = [refused, host_port = server.host_port](SSL* ssl) {
            auto ok = tls_expect_peer(ssl, host_port);
            // Returning false can't say why, so the reason is put into the slot first.
            if (!ok) *refused = std::move(ok.error());
            return ok.has_value();
        };
    }
    return setup;
}

std::expected<net::WsClient, WsOpenFailure> ws_opened(std::expected<net::WsClient, net::WsClientError> ws,
                                                      const std::optional<NetError>& refused, const ServerAddress& server) {
    // Looked at before ws: after a refused peer ws holds just the general TLS failure, and the
    // stored reason says more.
    if (refused) return std::unexpected(WsOpenFailure{*refused, false});
    if (!ws) return std::unexpected(ws_open_failure(ws.error(), server));
    return std::move(*ws);
}

}  // namespace

std::expected<net::WsClient, WsOpenFailure> ws_open(const ServerAddress& server, std::chrono::milliseconds connect_timeout,
                                                    const net::NetLimits& limits, const TlsConfig* tls) {
    const auto refused = std::make_shared<std::optional<NetError>>();
    auto setup = ws_open_setup(server, connect_timeout, limits, tls, refused);
    if (!setup) return std::unexpected(std::move(setup.error()));
    // The slot is passed by reference and read inside ws_opened, after open has returned, so it
    // shows what the TLS callback stored meanwhile.
    return ws_opened(net::WsClient::open(*setup), *refused, server);
}

// Reports through done and returns the opening's handle.
std::shared_ptr<net::WsOpening> ws_open_on(boost::asio::io_context& io, const ServerAddress& server,
                                           std::chrono::milliseconds connect_timeout, const net::NetLimits& limits,
                                           const TlsConfig* tls, WsOpenDone done) {
    const auto refused = std::make_shared<std::optional<NetError>>();
    auto setup = ws_open_setup(server, connect_timeout, limits, tls, refused);
    if (!setup) {
        // Here done runs before this function returns, and the result is null. Callers must be
        // ready for both.
        done(std::unexpected(std::move(setup.error())));
        return nullptr;
    }
    // The address is copied and the slot shared because the handler can run after this call is
    // over.
    return net::WsClient::open_on(io, std::move(*setup), [refused, server, done = std::move(done)](auto ws) {
        done(ws_opened(std::move(ws), *refused, server));
    });
}

std::expected<ManageClient, WsOpenFailure> ManageClient::open(const ServerAddress& server, std::chrono::milliseconds connect_timeout,
                                                      const net::NetLimits& limits, const TlsConfig* tls) {
    auto ws = ws_open(server, connect_timeout, limits, tls);
    if (!ws) return std::unexpected(std::move(ws.error()));
    return ManageClient(std::move(*ws), limits);
}

// A close by the server is a message here, not an error, so the waiting code can read its code and
// reason. Other failures, a time-out among them, count as a lost connection.
std::expected<WsIncoming, NetError> ManageClient::read_next() {
    using K = WsIncoming::Kind;
    auto got = ws_.read(read_timeout_);
    if (got) return WsIncoming{got->binary ? K::binary : K::text, std::move(got->payload), std::nullopt};
    if (got.error().kind != ClientFailure::closed) return std::unexpected(ws_client_lost(got.error()));
    const net::WsPeerClose& said = got.error().close;
    WsIncoming close{K::close, {}, said.reason};
    if (said.code != 0) {
        // Rebuilds the payload as a close frame carries it: the code in two bytes, high byte
        // first, then the reason. Code 1000 is 0x03e8 and gives 0x03, 0xe8. Code 0 means that none
        // came, and the payload stays empty.
        close.payload = {static_cast<std::uint8_t>(said.code >> 8), static_cast<std::uint8_t>(said.code & 0xff)};
        close.payload.insert(close.payload.end(), said.reason.begin(), said.reason.end());
    }
    return close;
}

std::expected<void, NetError> ManageClient::send_binary(std::span<const std::uint8_t> payload) {
    if (auto ok = ws_.write(payload, write_timeout_); !ok) return std::unexpected(ws_client_lost(ok.error()));
    return {};
}

// Hands the bytes to write_raw instead of the message write, under the client's own write
// time-out. The writer refers to the client, which must outlive it.
std::expected<void, NetError> ManageClient::RawWriter::write(std::span<const std::uint8_t> bytes) {
    if (auto ok = c_.ws_.write_raw(bytes, c_.write_timeout_); !ok) return std::unexpected(ws_client_lost(ok.error()));
    return {};
}

void ManageClient::close(std::chrono::milliseconds linger) { ws_.close(linger); }

}  // namespace zelto
