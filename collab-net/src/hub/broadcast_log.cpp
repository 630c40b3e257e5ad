/*
 * Keeps one shared log of broadcast frames that many connection feeds read at their own pace, each
 * feed merging it with a queue of its own items. An entry counts the feeds still to read it and
 * gives up its frame and byte charge when the last has passed. Appending wakes the feeds that
 * registered as waiting, through a condition variable or a one-time callback. Where both locks are
 * needed, a feed's lock is taken before the log's.
 */
#include "zelto/collab_net/hub/broadcast_log.hpp"

#include <algorithm>
#include <utility>

namespace zelto {

ByteCharge::ByteCharge(ByteCounter counter, std::uint64_t n) : counter_(std::move(counter)), n_(n) {
    counter_->fetch_add(n_);
}

ByteCharge& ByteCharge::operator=(ByteCharge&& o) noexcept {
    // The old charge is given back before the new one is taken over; assigning an empty ByteCharge
    // is how release() ends a charge early.
    if (this != &o) {
        if (counter_) counter_->fetch_sub(n_);
        counter_ = std::move(o.counter_);
        n_ = o.n_;
        o.n_ = 0;
    }
    return *this;
}

ByteCharge::~ByteCharge() {
    if (counter_) counter_->fetch_sub(n_);
}

BroadcastLog::BroadcastLog(ByteCounter hub_queued)
    : hub_queued_(hub_queued ? std::move(hub_queued) : std::make_shared<std::atomic<std::uint64_t>>(0)) {}

std::uint64_t BroadcastLog::append(SharedFrame frame, std::uint32_t except_client) {
    // Outlives the lock below: letting go of the last hold on a feed runs its destructor, which
    // may lock the log again.
    std::vector<std::shared_ptr<ConnFeed>> wake;
    std::uint64_t pos = 0;
    {
        std::lock_guard lock(m_);
        pos = end_.load(std::memory_order_relaxed);
        const std::uint64_t n = frame->size();
        const std::uint64_t through = end_bytes_.load(std::memory_order_relaxed) + n;
        // With no one to read it, the entry holds no frame and no charge, but still takes a
        // position so the numbering stays unbroken.
        if (readers_ == 0)
            entries_.push_back(Entry{nullptr, except_client, 0, through, ByteCharge{}});
        else
            entries_.push_back(Entry{std::move(frame), except_client, readers_, through, ByteCharge(hub_queued_, n)});
        end_bytes_.store(through, std::memory_order_release);
        end_.store(pos + 1, std::memory_order_release);
        pop_released();
        wake.reserve(waiting_.size());
        for (const auto& w : waiting_)
            if (auto f = w.lock()) {
                f->watching_ = false;
                wake.push_back(std::move(f));
            }
        waiting_.clear();
    }
    // Outside the log's lock: a feed takes its own lock first.
    for (const auto& f : wake) f->wake();
    return pos;
}

std::size_t BroadcastLog::held() const {
    std::lock_guard lock(m_);
    return entries_.size();
}

// Needs the log's lock. Positions count from the log's start, so with base_ at 10, position 12 is
// entries_[2].
void BroadcastLog::release(std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t i = from; i < to; ++i) {
        Entry& e = entries_[i - base_];
        // Given back now, though an older entry may still keep its place.
        if (--e.readers == 0) {
            e.bytes.reset();
            e.charge = ByteCharge{};
        }
    }
}

// Removes from the front only, as base_ can stand for just one unbroken run; a finished entry
// behind an unfinished one waits its turn.
void BroadcastLog::pop_released() {
    while (!entries_.empty() && entries_.front().readers == 0) {
        entries_.pop_front();
        ++base_;
    }
}

ConnFeed::~ConnFeed() {
    if (log_) stop_at(cursor_);
}

// Reading starts at the log's present end, so earlier broadcasts are not seen. The end is read and
// readers_ raised under one log lock, so no append can fall between them and miscount its readers.
void ConnFeed::subscribe(const std::shared_ptr<BroadcastLog>& log, std::uint32_t client) {
    std::lock_guard lock(m_);
    if (log_) return;
    std::lock_guard log_lock(log->m_);
    log_ = log;
    client_ = client;
    cursor_ = log->end_.load(std::memory_order_relaxed);
    read_pos_.store(cursor_, std::memory_order_release);
    read_bytes_.store(log->end_bytes_.load(std::memory_order_relaxed), std::memory_order_release);
    if (closed_) {
        stop_ = cursor_;
    } else {
        ++log->readers_;
    }
}

bool ConnFeed::try_send(WriterItem item) {
    {
        std::lock_guard lock(m_);
        if (closed_) return false;
        // Fixes the item's place among the broadcasts: with the cursor at 3 and the end at 5,
        // entries 3 and 4 go out before it. Those two also count towards the capacity, where 0
        // means no limit.
        const std::uint64_t after = log_ ? log_->end() : 0;
        const std::uint64_t from_log = log_ ? std::min(after, stop_) - cursor_ : 0;
        if (capacity_ != 0 && own_.size() + from_log >= capacity_) return false;
        own_.push_back(Own{std::move(item), after});
        own_count_.store(own_.size(), std::memory_order_release);
    }
    cv_.notify_one();
    fire();
    return true;
}

std::optional<WriterItem> ConnFeed::try_receive() {
    std::unique_lock lock(m_);
    return take(lock);
}

std::optional<WriterItem> ConnFeed::receive() {
    std::unique_lock lock(m_);
    // One value built in place: GCC 12 warns falsely on copies of this optional variant.
    std::optional<WriterItem> v = take(lock);
    // A closed feed is still drained; an empty result means closed with nothing left.
    while (!v && !(closed_ && !has_more())) {
        if (watch_log()) cv_.wait(lock);
        v = take(lock);
    }
    return v;
}

std::optional<WriterItem> ConnFeed::receive_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_);
    std::optional<WriterItem> v = take(lock);
    while (!v && !(closed_ && !has_more())) {
        const bool timed_out = watch_log() && cv_.wait_until(lock, deadline) == std::cv_status::timeout;
        // Taken once more even after a timeout, for an item that came just at the deadline.
        v = take(lock);
        if (timed_out) break;
    }
    return v;
}

bool ConnFeed::has_more() const {
    return !own_.empty() || (log_ && cursor_ < std::min(log_->end(), stop_));
}

std::optional<WriterItem> ConnFeed::take(std::unique_lock<std::mutex>&) {
    std::optional<WriterItem> out;
    while (!out) {
        // The cursor never passes stop_, so an item placed beyond it goes out at stop_ instead of
        // being stuck.
        if (!own_.empty() && cursor_ >= std::min(own_.front().after, stop_)) {
            out.emplace(std::move(own_.front().item));
            own_.pop_front();
            own_count_.store(own_.size(), std::memory_order_release);
            break;
        }
        if (!log_ || cursor_ >= std::min(log_->end(), stop_)) break;
        SharedFrame frame;
        std::uint64_t through = 0;
        {
            std::lock_guard log_lock(log_->m_);
            const BroadcastLog::Entry& e = log_->entries_[cursor_ - log_->base_];
            // The excepted client gets no frame, but its cursor and the entry's reader count move
            // on as for any other.
            if (e.except != client_) frame = e.bytes;
            through = e.bytes_through;
            log_->release(cursor_, cursor_ + 1);
            log_->pop_released();
        }
        ++cursor_;
        read_bytes_.store(through, std::memory_order_release);
        read_pos_.store(cursor_, std::memory_order_release);
        if (frame) out.emplace(std::in_place_type<writer_item::Frame>, std::move(frame), nullptr, nullptr, ByteCharge{});
    }
    return out;
}

// Returns false if there is already something to read. The check and the registration share the
// log's lock, so an append either shows up here or finds the feed in waiting_.
bool ConnFeed::watch_log() {
    if (!log_) return true;
    std::lock_guard log_lock(log_->m_);
    if (cursor_ < std::min(log_->end_.load(std::memory_order_relaxed), stop_)) return false;
    if (!watching_) {
        watching_ = true;
        log_->waiting_.push_back(weak_from_this());
    }
    return true;
}

void ConnFeed::wake() {
    { std::lock_guard lock(m_); }
    cv_.notify_all();
    fire();
}

// False means `ready` was not kept, and the caller should take items or see the close right away.
bool ConnFeed::when_ready(std::function<void()> ready) {
    std::lock_guard lock(m_);
    if (closed_ || has_more() || !watch_log()) return false;
    ready_ = std::move(ready);
    return true;
}

void ConnFeed::fire() {
    std::function<void()> ready;
    {
        std::lock_guard lock(m_);
        // Taken out under the lock so it runs once, and called without it so it may use the feed
        // again.
        ready = std::exchange(ready_, nullptr);
    }
    if (ready) ready();
}

// Sets where reading ends and gives up the entries beyond. With the cursor at 3, the end at 8 and
// pos 5, entries 5 to 7 are released while 3 and 4 stay readable. A later call can only bring the
// stop nearer, never behind the cursor.
void ConnFeed::stop_at(std::uint64_t pos) {
    if (!log_) {
        stop_ = std::min(stop_, pos);
        return;
    }
    std::lock_guard log_lock(log_->m_);
    const std::uint64_t old = std::min(stop_, log_->end_.load(std::memory_order_relaxed));
    const std::uint64_t s = std::max(cursor_, std::min(pos, old));
    // Only the first stop leaves the reader count; later appends then no longer count this feed.
    if (stop_ == kOpen) --log_->readers_;
    log_->release(s, old);
    log_->pop_released();
    stop_ = s;
}

void ConnFeed::close() {
    {
        std::lock_guard lock(m_);
        closed_ = true;
        // Broadcasts already in the log are still delivered; close_at can cut them off earlier.
        stop_at(log_ ? log_->end() : cursor_);
    }
    cv_.notify_all();
    fire();
}

void ConnFeed::close_at(std::uint64_t pos) {
    {
        std::lock_guard lock(m_);
        closed_ = true;
        stop_at(pos);
    }
    cv_.notify_all();
    fire();
}

bool ConnFeed::closed() const {
    std::lock_guard lock(m_);
    return closed_;
}

}  // namespace zelto
