// The control channel's ends inside the program: the slot that wakes the window, the one-shot reply
// channel, and the queue the UI thread takes requests from.
#include "zelto/app/control.hpp"

namespace zelto {

void ContextSlot::request_repaint(double delay_seconds) {
    std::function<void(double)> f;
    {
        std::lock_guard lock(mutex);
        // The callback is copied under the lock and called after its release, so it may use this
        // slot itself without a deadlock.
        f = repaint;
    }
    if (f) f(delay_seconds);
}

void ContextSlot::request_control_wake() {
    std::function<void()> w;
    {
        std::lock_guard lock(mutex);
        w = wake;
    }
    if (w) w();
    else request_repaint(0);
}

void ReplyChannel::send(ControlReply reply) {
    {
        std::lock_guard lock(mutex_);
        // The first reply wins, and one that comes after close() is dropped.
        if (reply_ || closed_) return;
        reply_ = std::move(reply);
    }
    cv_.notify_all();
}

void ReplyChannel::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    cv_.notify_all();
}

void ReplyChannel::park() {
    {
        std::lock_guard lock(mutex_);
        parked_ = true;
    }
    cv_.notify_all();
}

std::optional<ControlReply> ReplyChannel::wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto over = [&] { return reply_.has_value() || closed_; };
    // The timeout holds only until the request is parked; from then on the wait ends only with a
    // reply or a close.
    cv_.wait_for(lock, timeout, [&] { return over() || parked_; });
    if (parked_) cv_.wait(lock, over);
    // Empty after a timeout or a close without a reply. A reply sent before the close is still
    // returned. The move empties the stored reply, so a channel is waited on once.
    return std::move(reply_);
}

ReplySender& ReplySender::operator=(ReplySender&& o) noexcept {
    if (this != &o) {
        // The channel given up is closed first, so whoever waits on it wakes at once rather than
        // at the timeout.
        if (ch_) ch_->close();
        ch_ = std::move(o.ch_);
    }
    return *this;
}

ReplySender::~ReplySender() {
    if (ch_) ch_->close();
}

void ReplySender::park() {
    if (ch_) ch_->park();
}

void ReplySender::send(ControlReply reply) {
    if (!ch_) return;
    ch_->send(std::move(reply));
    ch_.reset();
}

// Abandoned requests are removed from both lists first, so they take up none of the
// kControlInHandMax places. What does not fit stays queued in order.
void take_control_requests(ControlQueue& queue, std::vector<ControlRequest>& in_hand) {
    std::erase_if(in_hand, [](const ControlRequest& r) { return r.is_abandoned(); });
    std::lock_guard lock(queue.mutex);
    std::erase_if(queue.requests, [](const ControlRequest& r) { return r.is_abandoned(); });
    while (in_hand.size() < kControlInHandMax && !queue.requests.empty()) {
        in_hand.push_back(std::move(queue.requests.front()));
        queue.requests.pop_front();
    }
}

bool looks_like_http_request(std::string_view line) {
    // METHOD SP target SP HTTP/
    std::size_t i = 0;
    while (i < line.size() && line[i] >= 'A' && line[i] <= 'Z') ++i;
    if (i == 0 || i >= line.size() || line[i] != ' ') return false;
    std::size_t t = ++i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i == t || i >= line.size()) return false;
    return line.substr(i + 1).starts_with("HTTP/");
}

}  // namespace zelto
