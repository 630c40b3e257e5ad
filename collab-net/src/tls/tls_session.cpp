#include "zelto/collab_net/tls/tls_session.hpp"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "tls/tls_buffer_bio.hpp"
#include "tls/tls_context.hpp"
#include "tls/tls_peer.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/collab_net/transport/conn_stream.hpp"

namespace zelto {

class TlsSession {
public:
    TlsSession(std::shared_ptr<const TlsContext> ctx, SSL* s) : context(std::move(ctx)), ssl(s) {}
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;
    ~TlsSession() { SSL_free(ssl); }  // frees its BIO too

    std::mutex mutex;
    std::shared_ptr<const TlsContext> context;
    SSL* ssl;
    // Records both ways; only under `mutex`.
    TlsBuffers buffers;
    // The records of one piece on their way to the socket, swapped out of `buffers.out` under
    // `mutex` and sent under the socket lock; both keep their size from piece to piece.
    std::vector<std::uint8_t> sending;
};

namespace {

constexpr std::size_t kTlsWritePiece = 256 * 1024;

// The records made so far, swapped into `out` (whose room the session's buffer takes over).
void take_outgoing(TlsSession& s, std::vector<std::uint8_t>& out) {
    out.clear();
    out.swap(s.buffers.out);
}

std::vector<std::uint8_t> take_outgoing(TlsSession& s) {
    std::vector<std::uint8_t> out;
    take_outgoing(s, out);
    return out;
}

// One receive straight into the session's buffer; 0 bytes marks the end of the stream.
std::expected<void, SocketError> feed_incoming(TlsSession& s, int fd) {
    TlsBuffers& b = s.buffers;
    // The session takes all it was given before it asks for more; whatever it left moves first.
    if (b.in_begin != 0) {
        std::memmove(b.in->data(), b.in->data() + b.in_begin, b.in_end - b.in_begin);
        b.in_end -= b.in_begin;
        b.in_begin = 0;
    }
    if (b.in_end == b.in->size()) return {};
    auto got = socket_recv(fd, std::span(*b.in).subspan(b.in_end));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) {
        b.in_ended = true;
        return {};
    }
    b.in_end += *got;
    return {};
}

std::string socket_failure_text(const SocketError& e) { return e.timed_out ? "timed out" : e.text; }

// Every failure past the start is the connection's: it failed, ended, or the peer didn't prove itself.
std::expected<void, std::string> run_handshake(TlsSession& s, int fd, std::string_view host_port) {
    for (;;) {
        ERR_clear_error();
        const int r = SSL_do_handshake(s.ssl);
        const int err = r == 1 ? SSL_ERROR_NONE : SSL_get_error(s.ssl, r);
        // Sent before a failure is reported too: the alert tells the server why.
        if (const auto out = take_outgoing(s); !out.empty()) {
            if (auto sent = socket_send_all(fd, out); !sent && err != SSL_ERROR_SSL)
                return std::unexpected(fmt::format("no secure connection to {} ({})", host_port, socket_failure_text(sent.error())));
        }
        if (r == 1) return {};
        if (err == SSL_ERROR_WANT_READ) {
            if (s.buffers.in_ended)
                return std::unexpected(fmt::format("no secure connection to {} (the connection ended)", host_port));
            if (auto fed = feed_incoming(s, fd); !fed)
                return std::unexpected(fmt::format("no secure connection to {} ({})", host_port, socket_failure_text(fed.error())));
            continue;
        }
        if (err == SSL_ERROR_WANT_WRITE) continue;
        const long verify = SSL_get_verify_result(s.ssl);
        if (verify != X509_V_OK) {
            ERR_clear_error();
            return std::unexpected(fmt::format("the certificate of {} {}", host_port, tls_certificate_phrase(verify)));
        }
        if (s.buffers.in_ended) {
            ERR_clear_error();
            return std::unexpected(fmt::format("no secure connection to {} (the connection ended)", host_port));
        }
        return std::unexpected(
            fmt::format("no secure connection to {} ({}); is a TLS server answering there?", host_port, tls_error_reason()));
    }
}

}  // namespace

std::string tls_server_name(std::string_view host_port) {
    const std::size_t colon = host_port.rfind(':');
    std::string_view name = colon == std::string_view::npos ? host_port : host_port.substr(0, colon);
    while (!name.empty() && name.front() == '[') name.remove_prefix(1);
    while (!name.empty() && name.back() == ']') name.remove_suffix(1);
    return std::string(name);
}

std::expected<std::shared_ptr<TlsSession>, NetError> tls_connect(int fd, std::string_view host_port) {
    return tls_connect(fd, host_port, tls_client_config());
}

std::expected<std::shared_ptr<TlsSession>, NetError> tls_connect(int fd, std::string_view host_port,
                                                                 const TlsConfig& config) {
    const auto here = [](std::string text) { return std::unexpected(NetError{NetErrorKind::local, std::move(text)}); };
    if (!config) return std::unexpected(config.error());
    ERR_clear_error();
    SSL* ssl = SSL_new((*config)->ctx);
    if (ssl == nullptr) return here(tls_error_reason());
    auto session = std::make_shared<TlsSession>(*config, ssl);
    if (auto ok = tls_expect_peer(ssl, host_port); !ok) return std::unexpected(ok.error());
    BIO* pipe = tls_buffer_bio(session->buffers);
    if (pipe == nullptr) return here(tls_error_reason());
    // One BIO both ways: the session takes the one reference.
    SSL_set_bio(ssl, pipe, pipe);
    SSL_set_connect_state(ssl);
    if (auto ok = run_handshake(*session, fd, host_port); !ok)
        return std::unexpected(NetError{NetErrorKind::connection, std::move(ok.error())});
    return session;
}

std::expected<std::size_t, SocketError> tls_read(TlsSession& session, int own_fd, SharedSocket& shared,
                                                 std::span<std::uint8_t> buf) {
    for (;;) {
        bool send_queued = false;
        std::optional<std::size_t> ready;
        {
            std::lock_guard lock(session.mutex);
            if (buf.empty()) return 0;
            ERR_clear_error();
            std::size_t got = 0;
            const int r = SSL_read_ex(session.ssl, buf.data(), buf.size(), &got);
            if (r == 1) {
                ready = got;
            } else {
                const int err = SSL_get_error(session.ssl, r);
                if (err == SSL_ERROR_ZERO_RETURN) return 0;
                if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE)
                    return std::unexpected(SocketError{tls_error_reason()});
                if ((SSL_get_shutdown(session.ssl) & SSL_RECEIVED_SHUTDOWN) != 0) return 0;
                if (session.buffers.in_ended) return std::unexpected(SocketError{"unexpected eof while reading"});
            }
            send_queued = !session.buffers.out.empty();
        }
        // A reply the session made while reading (a key update, an alert) goes out first.
        if (send_queued) {
            if (auto sent = tls_write(session, shared, {}); !sent) return std::unexpected(sent.error());
        }
        if (ready) return *ready;
        // Waits without the lock so that writers go on while the connection is idle.
        std::array<std::uint8_t, 1> probe{};
        if (auto peeked = socket_peek(own_fd, probe); !peeked) return std::unexpected(peeked.error());
        std::lock_guard lock(session.mutex);
        if ((SSL_get_shutdown(session.ssl) & SSL_RECEIVED_SHUTDOWN) == 0 && !session.buffers.in_ended) {
            if (auto fed = feed_incoming(session, own_fd); !fed) return std::unexpected(fed.error());
        }
    }
}

std::expected<void, SocketError> tls_write(TlsSession& session, SharedSocket& shared, std::span<const std::uint8_t> bytes) {
    // The socket lock is held from the first record to the last, so two writers' records never
    // interleave; a large message goes out in pieces so the peer decrypts while we encrypt.
    std::lock_guard socket_lock(shared.mutex);
    std::size_t done = 0;
    do {
        const std::size_t piece = std::min(bytes.size() - done, kTlsWritePiece);
        std::size_t records = 0;
        {
            std::lock_guard lock(session.mutex);
            ERR_clear_error();
            std::size_t taken = 0;
            while (taken < piece) {
                std::size_t wrote = 0;
                if (SSL_write_ex(session.ssl, bytes.data() + done + taken, piece - taken, &wrote) != 1)
                    return std::unexpected(SocketError{tls_error_reason()});
                if (wrote == 0) return std::unexpected(SocketError{"the secure session took no bytes"});
                taken += wrote;
            }
            take_outgoing(session, session.sending);
            records = session.sending.size();
        }
        done += piece;
        if (records != 0)
            if (auto sent = socket_send_all(shared.fd.get(), std::span(session.sending).first(records)); !sent) return sent;
    } while (done < bytes.size());
    return {};
}

void tls_close_notify(TlsSession& session, SharedSocket& shared) {
    {
        std::lock_guard lock(session.mutex);
        ERR_clear_error();
        SSL_shutdown(session.ssl);
        ERR_clear_error();
    }
    (void)tls_write(session, shared, {});
}

}  // namespace zelto
