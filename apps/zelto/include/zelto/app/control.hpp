#pragma once
// The local control channel: requests queued for the UI thread, the slot through which other threads
// wake the window, and the TCP server on 127.0.0.1 that frames newline-delimited JSON.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"

namespace zelto {

// The GUI side shared with background threads: empty until the first frame stores its repaint request.
struct ContextSlot {
    std::mutex mutex;
    std::function<void(double delay_seconds)> repaint;  // thread-safe; set once
    // Wakes the UI thread owing no frame (thread-safe; set once): a request it can answer between
    // frames draws none.
    std::function<void()> wake;

    void request_repaint(double delay_seconds = 0);
    // For a queued control request: `wake` when set, else a repaint.
    void request_control_wake();
};

struct ControlReply {
    Json id;
    std::expected<Json, std::string> result;
    // The result already written as JSON text, when the method answered so (`result` is then null).
    std::shared_ptr<const std::string> text;
};

// One-shot channel from the UI thread to the waiting connection.
class ReplyChannel {
public:
    void send(ControlReply reply);
    void close();  // the sender went away without answering
    // The interface took the request and its work goes on beside the loop: the wait no longer times out.
    void park();
    // The reply, or none when the sender closed unanswered, or on time-out unless parked first.
    std::optional<ControlReply> wait(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::optional<ControlReply> reply_;
    bool closed_ = false;
    bool parked_ = false;
};

// The sending end: dropping it unanswered closes the channel, so the connection replies at once.
class ReplySender {
public:
    explicit ReplySender(std::shared_ptr<ReplyChannel> ch) : ch_(std::move(ch)) {}
    ReplySender(ReplySender&& o) noexcept : ch_(std::move(o.ch_)) {}
    ReplySender& operator=(ReplySender&& o) noexcept;
    ReplySender(const ReplySender&) = delete;
    ReplySender& operator=(const ReplySender&) = delete;
    ~ReplySender();
    void send(ControlReply reply);
    // For an answer that comes from work beside the loop (a file read, an export, a server): the window
    // answers others meanwhile, so the time that work takes is not the window's silence. The work's end, or
    // this sender's drop, still answers.
    void park();

private:
    std::shared_ptr<ReplyChannel> ch_;
};

struct ControlRequest {
    Json id;
    std::string method;
    Json params;
    ReplySender reply;
    std::shared_ptr<std::atomic<bool>> abandoned;

    bool is_abandoned() const { return abandoned && abandoned->load(); }
};

struct ControlQueue {
    std::mutex mutex;
    std::deque<ControlRequest> requests;
};

inline constexpr std::size_t kControlInHandMax = 8;
inline constexpr int kControlMaxConnections = 8;

// Moves waiting requests into the interface's hands, at most 8 held at once, dropping abandoned ones.
void take_control_requests(ControlQueue& queue, std::vector<ControlRequest>& in_hand);

// True for a first line shaped like an HTTP request line ("GET /x HTTP/1.1"): a browser, not a tool.
bool looks_like_http_request(std::string_view line);

// Socket reads and writes, the deadline of one line and the wait for the UI's answer.
inline constexpr std::chrono::milliseconds kControlTimeout{60'000};

// The TCP server on 127.0.0.1: frames request lines, queues requests for the UI thread and writes the
// replies. It owns its threads: stopping it, or dropping it, closes the listener and every connection
// and joins them.
class ControlServer {
public:
    // Binds 127.0.0.1:port (0 picks one) and starts the accept thread; reports a failure itself and
    // gives null then.
    static std::unique_ptr<ControlServer> start(std::uint16_t port, std::shared_ptr<ControlQueue> queue,
                                                std::shared_ptr<ContextSlot> slot,
                                                std::chrono::milliseconds timeout = kControlTimeout);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    std::uint16_t port() const;
    // Idempotent; a request already with the UI is answered with the time-out text if the socket takes it.
    void stop();

    struct Impl;

private:
    explicit ControlServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelto
