/*
 * Plays the server's end of WebSocket connections from prepared scripts, on one background thread
 * that takes one connection per script, in order. The step builders fill those scripts; for each
 * connection the thread does the TLS handshake if asked, answers the HTTP upgrade, then walks the
 * steps, reading and writing through a small buffered pipe. What it sees (request heads, decoded
 * messages, close frames, finished scripts) goes into members under one mutex, which the test
 * reads while the thread runs. A gate step parks the thread until the test opens the gate, and
 * joining opens it too.
 */
#include "fake_server.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "raw_frames.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto::test {

FakeStep expect_msg() { return FakeStep{FakeStep::Kind::expect, std::nullopt, {}, std::nullopt}; }
FakeStep send_msg(ServerMessage m) { return FakeStep{FakeStep::Kind::send, std::move(m), {}, std::nullopt}; }
FakeStep ping_frame() { return FakeStep{FakeStep::Kind::ping, std::nullopt, {}, std::nullopt}; }
FakeStep text_msg(std::string text) { return FakeStep{FakeStep::Kind::text, std::nullopt, std::move(text), std::nullopt}; }
FakeStep raw_msg(std::string bytes) { return FakeStep{FakeStep::Kind::raw, std::nullopt, std::move(bytes), std::nullopt}; }
// The reason travels in the step's text field. Without a code it is never sent, as the close frame
// then has an empty payload.
FakeStep close_frame(std::optional<std::uint16_t> code, std::string reason) {
    return FakeStep{FakeStep::Kind::close, std::nullopt, std::move(reason), code};
}
ServerMessage admin_answer(manage::ServerAnswer a) { return AdminAnswer{std::move(a)}; }

manage::NewLink test_new_link(std::string id, std::string token) {
    return manage::NewLink{manage::LinkInfo{std::move(id), "f1", Access::edit, "Shared", 1}, std::move(token)};
}

manage::FileInfo test_file_info() { return manage::FileInfo{"f7", "Poster", 1, 2, 3, 4, 1}; }

FakeStep hold_open() { return FakeStep{FakeStep::Kind::hold, std::nullopt, {}, std::nullopt}; }
FakeStep wait_at_gate() { return FakeStep{FakeStep::Kind::gate, std::nullopt, {}, std::nullopt}; }

namespace {

// The server's side of one connection, plain or TLS.
class FakePipe {
public:
    // Borrows both handles: serve() frees the SSL object and closes the descriptor after the
    // script ends. A null ssl means plain TCP.
    FakePipe(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
    bool read_some(std::vector<std::uint8_t>& into) {
        std::uint8_t chunk[65536];
        const long n = ssl_ != nullptr ? SSL_read(ssl_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
        // Zero is the peer's orderly end and a negative value an error; callers treat both as the
        // connection being over.
        if (n <= 0) return false;
        into.insert(into.end(), chunk, chunk + n);
        return true;
    }
    bool write(std::span<const std::uint8_t> bytes) {
        // On a blocking socket in OpenSSL's default mode, SSL_write returns only once all bytes
        // are written or it fails, so it needs no loop. A plain send() may take just part of the
        // bytes, hence the loop below.
        if (ssl_ != nullptr) return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
        std::size_t done = 0;
        while (done < bytes.size()) {
            const long n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Blocks until the buffer holds at least n bytes from its start, or returns false if the
    // connection ends first. It may read past n; the surplus stays in buf for the next frame.
    bool need(std::size_t n) {
        while (buf.size() < n)
            if (!read_some(buf)) return false;
        return true;
    }
    // Bytes received but not yet consumed. Whoever parses them erases them from the front, so
    // index 0 is always the start of the next unread item.
    std::vector<std::uint8_t> buf;

private:
    int fd_;
    SSL* ssl_;
};

// The op values tested in this code are the WebSocket opcodes 8 (close), 9 (ping) and 10 (pong).
struct ClientFrame {
    unsigned op = 0;
    std::vector<std::uint8_t> payload;
};

// One masked client frame (the client's messages here are never fragmented).
std::optional<ClientFrame> read_frame(FakePipe& p) {
    if (!p.need(2)) return std::nullopt;
    const unsigned op = p.buf[0] & 0x0FU;
    const unsigned len7 = p.buf[1] & 0x7FU;
    // Lengths up to 125 sit in the seven bits themselves; 126 announces two more length bytes and
    // 127 eight. The further 4 bytes needed are the mask key.
    const std::size_t ext = len7 == 126 ? 2 : len7 == 127 ? 8 : 0;
    if (!p.need(2 + ext + 4)) return std::nullopt;
    std::uint64_t len = len7;
    if (ext > 0) {
        len = 0;
        // The extended length is big-endian: bytes 0x01 0x2C give 1, then 1 * 256 + 44 = 300. The
        // head is then 2 + 2 + 4 = 8 bytes long.
        for (std::size_t i = 0; i < ext; ++i) len = (len << 8) | p.buf[2 + i];
    }
    const std::size_t head = 2 + ext + 4;
    if (!p.need(head + len)) return std::nullopt;
    ClientFrame f{op, {}};
    // The mask key is the last four bytes of the head, applied in rotation: payload byte 5 is
    // XORed with key byte 1.
    for (std::size_t i = 0; i < len; ++i) f.payload.push_back(p.buf[head + i] ^ p.buf[head - 4 + i % 4]);
    p.buf.erase(p.buf.begin(), p.buf.begin() + static_cast<std::ptrdiff_t>(head + len));
    return f;
}

}  // namespace

FakeServer::FakeServer(std::vector<FakeScript> scripts, const TestCert* leaf) : scripts_(std::move(scripts)) {
    listener_ = loopback_listener(port_);
    if (leaf != nullptr) {
        secure_ = true;
        ctx_ = SSL_CTX_new(TLS_server_method());
        // OpenSSL takes its own references to the certificate and key, so the context doesn't
        // depend on leaf after construction.
        SSL_CTX_use_certificate(ctx_, leaf->cert.get());
        SSL_CTX_use_PrivateKey(ctx_, leaf->key.get());
    }
    // Started last, because serve() reads the listener, the TLS context and the secure flag
    // without the lock.
    thread_ = std::thread([this] { serve(); });
}

bool FakeServer::at_gate() {
    std::lock_guard lock(mutex_);
    // Stays true once a gate step has been reached, even after the gate opens.
    return at_gate_;
}

void FakeServer::open_gate() {
    {
        std::lock_guard lock(mutex_);
        // Never reset, so opening before a script arrives at its gate also works: the wait there
        // returns at once.
        gate_open_ = true;
    }
    gate_cv_.notify_all();
}

void FakeServer::join() {
    if (!thread_.joinable()) return;
    // A script parked at its gate would never end and the join below would hang. The listener's
    // shutdown then wakes a blocked accept. A script already running still goes on until its steps
    // and its client are through.
    open_gate();
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
}

FakeServer::~FakeServer() {
    // The thread uses the listener and the TLS context, so it must have ended before either is
    // released. A second join after an explicit one returns at once.
    join();
    ::close(listener_);
    SSL_CTX_free(ctx_);
}

ServerAddress FakeServer::address(std::string path) const {
    return ServerAddress{"127.0.0.1:" + std::to_string(port_), std::move(path), secure_};
}

std::vector<ClientMessage> FakeServer::received() {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, since the server thread may still be appending.
    return received_;
}
std::vector<std::string> FakeServer::request_heads() {
    std::lock_guard lock(mutex_);
    return heads_;
}
int FakeServer::closes_seen() {
    std::lock_guard lock(mutex_);
    return closes_;
}
int FakeServer::connections_done() {
    std::lock_guard lock(mutex_);
    return done_;
}

void FakeServer::serve() {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    // SSL_write has no counterpart to MSG_NOSIGNAL, so writing to a client that hung up would
    // raise SIGPIPE and kill the test process. Blocked on this thread, it shows up as a failed
    // write instead.
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    for (const FakeScript& script : scripts_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        SSL* ssl = nullptr;
        if (secure_) {
            ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) != 1) {
                SSL_free(ssl);
                ::close(fd);
                // A failed handshake uses up its script: the next connection gets the next one.
                continue;
            }
        }
        FakePipe p(fd, ssl);
        // A lambda, so that each early return still reaches the TLS and socket cleanup below.
        // False means the script broke off and isn't counted as done.
        auto run = [&]() -> bool {
            std::size_t end = std::string::npos;
            // Searches the whole buffer after each read, as the blank line ending the head may
            // arrive split across two reads.
            while ((end = std::string(p.buf.begin(), p.buf.end()).find("\r\n\r\n")) == std::string::npos)
                if (!p.read_some(p.buf)) return false;
            const std::string head(p.buf.begin(), p.buf.begin() + static_cast<std::ptrdiff_t>(end + 4));
            // Removes only the head; frame bytes that came in with it stay for read_frame.
            p.buf.erase(p.buf.begin(), p.buf.begin() + static_cast<std::ptrdiff_t>(end + 4));
            {
                std::lock_guard lock(mutex_);
                heads_.push_back(head);
            }
            const std::size_t k = head.find("Sec-WebSocket-Key: ");
            // 19 is the length of "Sec-WebSocket-Key: ", so the key runs from there to the end of
            // its line.
            const std::string key = head.substr(k + 19, head.find("\r\n", k) - k - 19);
            const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                       "Sec-WebSocket-Accept: " + ws_accept_key(key) + "\r\n\r\n";
            if (!p.write(std::span(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()))) return false;
            for (const FakeStep& s : script) {
                using K = FakeStep::Kind;
                switch (s.kind) {
                    case K::expect: {
                        auto f = read_frame(p);
                        while (f && (f->op == 9 || f->op == 10)) f = read_frame(p);  // answers to our pings
                        if (!f) return false;
                        if (f->op == 8) {
                            std::lock_guard lock(mutex_);
                            ++closes_;
                            // A close where a message was expected ends the script as unfinished,
                            // and the close goes unanswered.
                            return false;
                        }
                        auto m = wire_decode(f->payload, std::uint64_t{1} << 30);
                        if (!m) return false;
                        std::lock_guard lock(mutex_);
                        received_.push_back(std::move(*m));
                        break;
                    }
                    case K::send: {
                        auto bytes = wire_encode_server_msg(*s.message);
                        if (!bytes || !p.write(ws_frame(WsOpcode::binary, *bytes))) return false;
                        break;
                    }
                    case K::ping: {
                        const std::uint8_t data[] = {'p'};
                        if (!p.write(ws_frame(WsOpcode::ping, data))) return false;
                        break;
                    }
                    case K::text:
                    case K::raw:
                        if (!p.write(ws_frame(s.kind == K::text ? WsOpcode::text : WsOpcode::binary,
                                              std::span(reinterpret_cast<const std::uint8_t*>(s.text.data()), s.text.size()))))
                            return false;
                        break;
                    case K::close:
                        if (!p.write(ws_frame(WsOpcode::close, s.code ? ws_close_payload(*s.code, s.text) : std::vector<std::uint8_t>{})))
                            return false;
                        break;
                    case K::gate: {
                        std::unique_lock lock(mutex_);
                        at_gate_ = true;
                        // Waiting releases the mutex, so the test can still call at_gate(),
                        // open_gate() and the other readers meanwhile.
                        gate_cv_.wait(lock, [this] { return gate_open_; });
                        break;
                    }
                    case K::hold:
                        while (auto f = read_frame(p)) {
                            if (f->op == 8) {
                                std::lock_guard lock(mutex_);
                                ++closes_;
                            }
                        }
                        // Steps placed after a hold never run, yet the connection counts as done.
                        return true;
                }
            }
            // An orderly end: the client's close answered.
            while (auto f = read_frame(p)) {
                if (f->op == 8) {
                    {
                        std::lock_guard lock(mutex_);
                        ++closes_;
                    }
                    (void)p.write(ws_frame(WsOpcode::close, {}));
                    break;
                }
            }
            // Also reached when the client hangs up without a close frame: the steps all ran, so
            // the script counts as finished.
            return true;
        };
        const bool finished = run();
        if (ssl != nullptr) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(fd);
        std::lock_guard lock(mutex_);
        // Counted after the socket is closed, so a test that sees the count rise knows the
        // server's end is gone.
        if (finished) ++done_;
    }
}

}  // namespace zelto::test
