#include "zelto/net/ws_link.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <sys/socket.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "ws_client_state.hpp"
#include "zelto/base/spawn_owned.hpp"

namespace zelto::net {

namespace {

using Clock = std::chrono::steady_clock;
using boost::beast::error_code;

// How long the thread may take to end once its socket is cut.
constexpr std::chrono::seconds kEndAfterCut{5};

struct Queued {
    std::vector<std::uint8_t> bytes;
    std::chrono::milliseconds timeout;
    WsLink::Sent sent;
};

}  // namespace

struct WsLink::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(std::unique_ptr<WsClient::State> state)
        : s(std::move(state)), read_timer(s->exec), write_timer(s->exec), close_timer(s->exec) {
        if (s->own) work.emplace(s->own->get_executor());
    }

    std::unique_ptr<WsClient::State> s;
    // A link of its own context holds it running on the link's thread, which is joined as the link goes.
    // One on the caller's (WsClient::open_on) has no thread: each of its handlers holds it (`keep`), so it
    // goes once the last has run, and the caller's `take` and `ended` are let go as the link is dropped.
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    boost::asio::steady_timer read_timer;
    boost::asio::steady_timer write_timer;
    boost::asio::steady_timer close_timer;
    // Each arming of a timer has its number: a timer that fired as its operation ended is let be.
    std::uint64_t read_armed = 0;
    std::uint64_t write_armed = 0;
    bool read_timed_out = false;
    bool write_timed_out = false;
    bool peer_closing = false;
    WsReadWait wait;
    Take take;
    Ended ended;
    WsReads reads = WsReads::free;
    // Paced, between a message taken and the taker's `read_more`; over once `ended` was called.
    bool read_paused = false;
    bool read_over = false;

    // On the link's thread only: the writes waiting, the one going out at the front.
    std::deque<Queued> outbox;
    bool writing = false;
    std::optional<std::uint16_t> close_code;
    bool close_started = false;
    // The first write that failed: the connection's end is told as that, not as the read's loss after the cut.
    std::optional<WsClientError> write_failure;

    // Shared with the callers' threads.
    std::mutex m;
    std::uint64_t queued_max = 0;
    std::uint64_t queued_bytes = 0;
    bool refusing = false;  // closing or ended: sends are refused
    std::optional<std::chrono::milliseconds> linger;

    std::mutex ran_m;
    std::condition_variable ran_cv;
    bool ran_out = false;
    std::thread thread;
    // Held while `take` or `ended` runs, and as the link is dropped.
    std::mutex calls_m;

    std::shared_ptr<Impl> keep() { return s->own ? nullptr : shared_from_this(); }
    bool take_one(WsClientMessage& msg) {
        std::lock_guard lock(calls_m);
        return take && take(msg, wait);
    }
    void tell_end(std::optional<WsClientError> why) {
        std::lock_guard lock(calls_m);
        if (ended) std::exchange(ended, nullptr)(std::move(why));
    }

    void refuse() {
        std::lock_guard lock(m);
        refusing = true;
    }

    // On the link's thread only: the WebSocket's own closing closes the socket there, and its number
    // may then be another connection's. A shutdown rather than a close, so what was sent still goes
    // out ahead of the end, and the operations waiting on the socket end.
    void cut() {
        refuse();
        const int fd = s->ws->native_handle();
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        // No read waits to see the cut: one started on the shut socket fails at once and tells the end.
        if (read_paused) {
            read_paused = false;
            read_next();
        }
    }

    void arm_read() {
        const std::uint64_t n = ++read_armed;
        read_timed_out = false;
        read_timer.expires_at(wait.until ? *wait.until : Clock::now() + wait.silence);
        read_timer.async_wait([this, n, k = keep()](error_code ec) {
            if (!ec && n == read_armed) read_due(n);
        });
    }

    // A read waiting for silence goes on while bytes still come.
    void read_due(std::uint64_t n) {
        if (!wait.until && !peer_closing) {
            const auto next = s->ws->last_bytes() + wait.silence;
            if (next > Clock::now()) {
                read_timer.expires_at(next);
                read_timer.async_wait([this, n, k = keep()](error_code ec) {
                    if (!ec && n == read_armed) read_due(n);
                });
                return;
            }
        }
        read_timed_out = true;
        cut();
    }

    void end_reading(std::optional<WsClientError> why) {
        read_over = true;
        refuse();
        if (why && write_failure) why = write_failure;
        tell_end(std::move(why));
        run_out_if_done();
    }

    // The reading over and nothing left to write or close: the thread runs out by itself, so the link's
    // owner can drop it without waiting (sends are refused from the reading's end on).
    void run_out_if_done() {
        if (!read_over || writing || !outbox.empty() || (close_code && !close_started)) return;
        release_work();
    }
    void release_work() {
        if (!s->own) return ran();
        std::lock_guard lock(m);
        work.reset();
    }

    void read_next() {
        s->in.clear();
        arm_read();
        s->ws->read(s->in, [this, k = keep()](error_code ec, std::size_t) {
            ++read_armed;
            read_timer.cancel();
            if (ec) {
                end_reading(ws_stream_failure(read_timed_out ? error_code(boost::beast::error::timeout) : ec, *s->ws));
                return;
            }
            const auto* at = static_cast<const std::uint8_t*>(s->in.cdata().data());
            WsClientMessage msg{s->ws->got_binary(), std::vector<std::uint8_t>(at, at + s->in.size())};
            if (!take_one(msg)) {
                end_reading(std::nullopt);
                return;
            }
            if (reads == WsReads::paced) {
                read_paused = true;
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
        read_timer.async_wait([this, n, k = keep()](error_code ec) {
            if (!ec && n == read_armed) cut();
        });
    }

    void arm_write(std::chrono::milliseconds limit) {
        const std::uint64_t n = ++write_armed;
        write_timed_out = false;
        write_timer.expires_after(limit);
        write_timer.async_wait([this, n, k = keep()](error_code ec) {
            if (ec || n != write_armed) return;
            write_timed_out = true;
            cut();
        });
    }

    void disarm_write() {
        ++write_armed;
        write_timer.cancel();
    }

    // One operation on the stream at a time, in the order asked: the writes, then the close.
    void pump() {
        if (writing) return;
        if (!outbox.empty()) {
            writing = true;
            Queued& front = outbox.front();
            arm_write(front.timeout);
            s->ws->write(boost::asio::buffer(front.bytes.data(), front.bytes.size()),
                         [this, k = keep()](error_code ec, std::size_t) { wrote(ec); });
            return;
        }
        if (close_code && !close_started) {
            close_started = true;
            writing = true;
            s->ws->close(*close_code, std::string(), [this, k = keep()](error_code) {
                writing = false;
                close_timer.cancel();
                cut();
                run_out_if_done();
            });
            return;
        }
        run_out_if_done();
    }

    void wrote(error_code ec) {
        writing = false;
        disarm_write();
        Queued done = std::move(outbox.front());
        outbox.pop_front();
        {
            std::lock_guard lock(m);
            queued_bytes -= done.bytes.size();
        }
        if (!ec) {
            if (done.sent) done.sent(std::nullopt);
            pump();
            return;
        }
        WsClientError failed = ws_stream_failure(write_timed_out ? error_code(boost::beast::error::timeout) : ec, *s->ws);
        if (!write_failure) write_failure = failed;
        cut();
        if (done.sent) done.sent(failed);
        // What waited behind it can't go out on a cut connection.
        std::deque<Queued> rest;
        rest.swap(outbox);
        {
            std::lock_guard lock(m);
            for (const Queued& q : rest) queued_bytes -= q.bytes.size();
        }
        for (Queued& q : rest)
            if (q.sent) q.sent(failed);
        pump();
    }

    void ran() {
        std::lock_guard lock(ran_m);
        ran_out = true;
        ran_cv.notify_all();
    }
};

WsLink::WsLink(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
WsLink::WsLink(WsLink&&) noexcept = default;
WsLink& WsLink::operator=(WsLink&&) noexcept = default;

WsLink::~WsLink() {
    if (!impl_) return;
    Impl& i = *impl_;
    std::optional<std::chrono::milliseconds> linger;
    {
        std::lock_guard lock(i.m);
        i.refusing = true;
        linger = i.linger;
    }
    // A close asked for ends by itself, its own timer bounding it; anything else ends now.
    if (!linger) {
        boost::asio::post(i.s->exec, [&i, k = i.keep()] {
            i.cut();
            ++i.read_armed;
            ++i.write_armed;
            i.read_timer.cancel();
            i.write_timer.cancel();
        });
    }
    if (!i.s->own) {
        // Its handlers hold it as long as they run; the caller's own is let go now.
        std::lock_guard lock(i.calls_m);
        i.take = nullptr;
        i.ended = nullptr;
        return;
    }
    i.release_work();
    if (!i.thread.joinable()) return;
    // The thread ends once nothing waits on the socket; an operation that never ends after the cut (a
    // close left waiting on the peer) is dropped with the context instead of holding the join.
    {
        std::unique_lock lock(i.ran_m);
        const auto bound = linger.value_or(std::chrono::milliseconds(0)) + kEndAfterCut;
        if (!i.ran_cv.wait_for(lock, bound, [&] { return i.ran_out; })) i.s->own->stop();
    }
    i.thread.join();
}

std::expected<WsLink, std::string> WsLink::start(WsClient client, const std::string& name, WsReadWait wait, Take take,
                                                 Ended ended, std::uint64_t queued_max, WsReads reads) {
    auto impl = std::make_shared<Impl>(std::move(client.s_));
    Impl& i = *impl;
    i.wait = wait;
    i.take = std::move(take);
    i.ended = std::move(ended);
    i.queued_max = queued_max;
    i.reads = reads;
    i.s->guard.cancel();
    i.s->ws->on_peer_close([&i] { i.on_peer_close(); });
    boost::asio::post(i.s->exec, [&i, k = i.keep()] { i.read_next(); });
    if (!i.s->own) return WsLink(std::move(impl));
    i.s->own->restart();
    auto thread = spawn_owned(name, [&i, name] {
        // A handler that throws (what `take` made of a message) ends the connection, not the program.
        (void)run_owned(name, [&i] { i.s->own->run(); }, [&i](const ThreadFailure& f) {
            i.cut();
            WsClientError failed;
            failed.kind = WsClientError::Kind::local;
            failed.text = "the connection's thread failed: " + f.what;
            i.tell_end(std::move(failed));
        });
        i.ran();
    });
    if (!thread) {
        i.release_work();
        return std::unexpected(std::move(thread.error()));
    }
    i.thread = std::move(*thread);
    return WsLink(std::move(impl));
}

bool WsLink::send(std::vector<std::uint8_t> bytes, std::chrono::milliseconds timeout, Sent sent) {
    Impl& i = *impl_;
    {
        std::lock_guard lock(i.m);
        if (i.refusing || bytes.size() > i.queued_max - i.queued_bytes) return false;
        i.queued_bytes += bytes.size();
    }
    boost::asio::post(i.s->exec, [&i, k = i.keep(), q = Queued{std::move(bytes), timeout, std::move(sent)}]() mutable {
        i.outbox.push_back(std::move(q));
        i.pump();
    });
    return true;
}

void WsLink::close(std::uint16_t code, std::chrono::milliseconds linger) {
    Impl& i = *impl_;
    {
        std::lock_guard lock(i.m);
        if (i.refusing) return;
        i.refusing = true;
        i.linger = linger;
    }
    boost::asio::post(i.s->exec, [&i, k = i.keep(), code, linger] {
        i.close_code = code;
        i.close_timer.expires_after(linger);
        i.close_timer.async_wait([&i, k](error_code ec) {
            if (!ec) i.cut();
        });
        i.pump();
    });
}

void WsLink::cut() {
    Impl& i = *impl_;
    i.refuse();
    boost::asio::post(i.s->exec, [&i, k = i.keep()] { i.cut(); });
}

bool WsLink::finished() const {
    std::lock_guard lock(impl_->ran_m);
    return impl_->ran_out;
}

void WsLink::read_more(std::optional<WsReadWait> wait) {
    Impl& i = *impl_;
    boost::asio::post(i.s->exec, [&i, k = i.keep(), wait] {
        if (i.read_over || !i.read_paused) return;
        if (wait) i.wait = *wait;
        i.read_paused = false;
        i.read_next();
    });
}

}  // namespace zelto::net
