#include "zelto/net/ws_link.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "ws_client_state.hpp"
#include "zelto/base/spawn_owned.hpp"

namespace zelto::net {

namespace {

using Clock = std::chrono::steady_clock;
using boost::beast::error_code;

// One posted operation's end, waited for by the thread that posted it.
struct Waited {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::optional<WsClientError> error;

    void finish(std::optional<WsClientError> e) {
        std::lock_guard lock(m);
        error = std::move(e);
        done = true;
        cv.notify_one();
    }
    // Past `until` the operation is given up: a close waiting on a read the peer never answers may not
    // end even once its socket is cut.
    std::optional<std::optional<WsClientError>> wait_until(Clock::time_point until) {
        std::unique_lock lock(m);
        if (!cv.wait_until(lock, until, [&] { return done; })) return std::nullopt;
        return std::move(error);
    }
};

// How long past its own limit an operation may take to end once its socket is cut.
constexpr std::chrono::seconds kEndAfterCut{5};

}  // namespace

struct WsLink::Impl {
    explicit Impl(std::unique_ptr<WsClient::State> state)
        : s(std::move(state)), work(s->io.get_executor()), read_timer(s->io), write_timer(s->io) {}

    std::unique_ptr<WsClient::State> s;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work;
    boost::asio::steady_timer read_timer;
    boost::asio::steady_timer write_timer;
    // Each arming of a timer has its number: a timer that fired as its operation ended is let be.
    std::uint64_t read_armed = 0;
    std::uint64_t write_armed = 0;
    bool read_timed_out = false;
    bool write_timed_out = false;
    bool peer_closing = false;
    WsReadWait wait;
    Take take;
    Ended ended;
    // Set as the thread's run of the context returns.
    static constexpr std::chrono::seconds kEndAfterCutWait = kEndAfterCut;
    std::mutex ran_m;
    std::condition_variable ran_cv;
    bool ran_out = false;
    std::thread thread;

    // On the link's thread only: the WebSocket's own closing closes the socket there, and its number
    // may then be another connection's. A shutdown rather than a close, so what was sent still goes
    // out ahead of the end, and the operations waiting on the socket end.
    void cut() {
        const int fd = s->ws->native_handle();
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }

    void arm_read() {
        const std::uint64_t n = ++read_armed;
        read_timed_out = false;
        read_timer.expires_at(wait.until ? *wait.until : Clock::now() + wait.silence);
        read_timer.async_wait([this, n](error_code ec) {
            if (!ec && n == read_armed) read_due(n);
        });
    }

    // A read waiting for silence goes on while bytes still come.
    void read_due(std::uint64_t n) {
        if (!wait.until && !peer_closing) {
            const auto next = s->ws->last_bytes() + wait.silence;
            if (next > Clock::now()) {
                read_timer.expires_at(next);
                read_timer.async_wait([this, n](error_code ec) {
                    if (!ec && n == read_armed) read_due(n);
                });
                return;
            }
        }
        read_timed_out = true;
        cut();
    }

    void read_next() {
        s->in.clear();
        arm_read();
        s->ws->read(s->in, [this](error_code ec, std::size_t) {
            ++read_armed;
            read_timer.cancel();
            if (ec) {
                ended(ws_stream_failure(read_timed_out ? error_code(boost::beast::error::timeout) : ec, *s->ws));
                return;
            }
            const auto* at = static_cast<const std::uint8_t*>(s->in.cdata().data());
            WsClientMessage m{s->ws->got_binary(), std::vector<std::uint8_t>(at, at + s->in.size())};
            if (!take(m, wait)) {
                ended(std::nullopt);
                return;
            }
            read_next();
        });
    }

    // After the peer's close frame the read answers it and waits for the peer to end the connection:
    // one that never does is cut after a short while.
    void on_peer_close() {
        peer_closing = true;
        const std::uint64_t n = ++read_armed;
        read_timer.expires_after(s->peer_close_wait);
        read_timer.async_wait([this, n](error_code ec) {
            if (!ec && n == read_armed) cut();
        });
    }

    // `start` runs on the link's thread; its operation ends by calling `done` there.
    template <class Start>
    std::optional<WsClientError> posted(std::chrono::milliseconds limit, Start start) {
        auto w = std::make_shared<Waited>();
        const auto until = Clock::now() + limit + kEndAfterCut;
        boost::asio::post(s->io, [this, w, limit, start = std::move(start)]() mutable {
            const std::uint64_t n = ++write_armed;
            write_timed_out = false;
            write_timer.expires_after(limit);
            write_timer.async_wait([this, n](error_code ec) {
                if (ec || n != write_armed) return;
                write_timed_out = true;
                cut();
            });
            start([this, w](error_code ec, auto&&...) {
                ++write_armed;
                write_timer.cancel();
                if (!ec) return w->finish(std::nullopt);
                w->finish(ws_stream_failure(write_timed_out ? error_code(boost::beast::error::timeout) : ec, *s->ws));
            });
        });
        if (auto ended_as = w->wait_until(until)) return std::move(*ended_as);
        boost::asio::post(s->io, [this] { cut(); });
        WsClientError gave_up;
        gave_up.kind = WsClientError::Kind::timed_out;
        gave_up.text = "the connection did not end its last operation";
        return gave_up;
    }
};

WsLink::WsLink(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WsLink::WsLink(WsLink&&) noexcept = default;
WsLink& WsLink::operator=(WsLink&&) noexcept = default;

WsLink::~WsLink() {
    if (!impl_) return;
    Impl& i = *impl_;
    boost::asio::post(i.s->io, [&i] {
        i.cut();
        ++i.read_armed;
        ++i.write_armed;
        i.read_timer.cancel();
        i.write_timer.cancel();
    });
    i.work.reset();
    if (!i.thread.joinable()) return;
    // The thread ends once nothing waits on the socket; an operation that never ends after the cut (a
    // close left waiting on the peer) is dropped with the context instead of holding the join.
    {
        std::unique_lock lock(i.ran_m);
        if (!i.ran_cv.wait_for(lock, Impl::kEndAfterCutWait, [&] { return i.ran_out; })) i.s->io.stop();
    }
    i.thread.join();
}

std::expected<WsLink, std::string> WsLink::start(WsClient client, const std::string& name, WsReadWait wait, Take take,
                                                 Ended ended) {
    auto impl = std::make_unique<Impl>(std::move(client.s_));
    Impl& i = *impl;
    i.wait = wait;
    i.take = std::move(take);
    i.ended = std::move(ended);
    i.s->guard.cancel();
    i.s->ws->on_peer_close([&i] { i.on_peer_close(); });
    boost::asio::post(i.s->io, [&i] { i.read_next(); });
    i.s->io.restart();
    auto thread = spawn_owned(name, [&i, name] {
        // A handler that throws (what `take` made of a message) ends the connection, not the program.
        (void)run_owned(name, [&i] { i.s->io.run(); }, [&i](const ThreadFailure& f) {
            i.cut();
            WsClientError failed;
            failed.kind = WsClientError::Kind::local;
            failed.text = "the connection's thread failed: " + f.what;
            if (i.ended) i.ended(std::move(failed));
        });
        std::lock_guard lock(i.ran_m);
        i.ran_out = true;
        i.ran_cv.notify_all();
    });
    if (!thread) {
        i.work.reset();
        return std::unexpected(std::move(thread.error()));
    }
    i.thread = std::move(*thread);
    return WsLink(std::move(impl));
}

std::expected<void, WsClientError> WsLink::write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
    WsSocket& ws = *impl_->s->ws;
    auto failed = impl_->posted(timeout, [&](auto done) { ws.write(boost::asio::buffer(bytes.data(), bytes.size()), done); });
    if (failed) return std::unexpected(std::move(*failed));
    return {};
}

void WsLink::close(std::uint16_t code, std::chrono::milliseconds linger) {
    WsSocket& ws = *impl_->s->ws;
    (void)impl_->posted(linger, [&](auto done) { ws.close(code, std::string(), done); });
    cut();
}

void WsLink::cut() {
    Impl& i = *impl_;
    boost::asio::post(i.s->io, [&i] { i.cut(); });
}

}  // namespace zelto::net
