#pragma once
// A queue between threads: any number of senders, one or more receivers, an optional bound on the
// items it holds, and a close that wakes every waiting side. The threads that use it are owned and
// joined by whoever starts them; the channel only carries values.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace zelto {

template <class T>
class Channel {
public:
    // 0: no bound.
    explicit Channel(std::size_t capacity = 0) : capacity_(capacity) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Waits for room; false once the channel is closed (the value is dropped).
    bool send(T value) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return closed_ || capacity_ == 0 || items_.size() < capacity_; });
        if (closed_) return false;
        items_.push_back(std::move(value));
        if (waker_) waker_();
        lock.unlock();
        ready_.notify_one();
        return true;
    }

    // False when the channel is full or closed.
    bool try_send(T value) {
        std::unique_lock lock(mutex_);
        if (closed_ || (capacity_ != 0 && items_.size() >= capacity_)) return false;
        items_.push_back(std::move(value));
        if (waker_) waker_();
        lock.unlock();
        ready_.notify_one();
        return true;
    }

    // The next value; nothing once the channel is closed and empty.
    std::optional<T> receive() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !items_.empty(); });
        return take(lock);
    }

    // As receive, giving up at `deadline` (of any clock the caller injects).
    template <class Clock, class Dur>
    std::optional<T> receive_until(std::chrono::time_point<Clock, Dur> deadline) {
        std::unique_lock lock(mutex_);
        ready_.wait_until(lock, deadline, [&] { return closed_ || !items_.empty(); });
        return take(lock);
    }

    std::optional<T> try_receive() {
        std::unique_lock lock(mutex_);
        return take(lock);
    }

    // Values already sent can still be received; later sends fail.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            if (waker_) waker_();
        }
        ready_.notify_all();
        room_.notify_all();
    }

    // For a receiver that runs on an executor rather than waiting: called after each value sent and at
    // the close, with the channel's lock held, so once another waker is set the old one is never called
    // again. It must not block, nor use the channel.
    void set_waker(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        waker_ = std::move(wake);
    }

    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    std::optional<T> take(std::unique_lock<std::mutex>& lock) {
        if (items_.empty()) return std::nullopt;
        std::optional<T> v(std::move(items_.front()));
        items_.pop_front();
        lock.unlock();
        room_.notify_one();
        return v;
    }

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<T> items_;
    std::size_t capacity_ = 0;
    bool closed_ = false;
    std::function<void()> waker_;
};

}  // namespace zelto
