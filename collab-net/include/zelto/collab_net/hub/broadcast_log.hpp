#pragma once
// What a hub sends to many connections is appended once to one log that every member's writer
// reads by position; a connection's own frames (its welcome, answers, refusals, its close) go on a
// small queue of its own, each marked with the log's length when it was sent, so a writer sees
// both in the order the hub made them. An entry is released once every feed that can still read
// it has passed it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zelto {

using SharedFrame = std::shared_ptr<const std::vector<std::uint8_t>>;
using ByteCounter = std::shared_ptr<std::atomic<std::uint64_t>>;

// Holds `n` bytes on a counter until destroyed.
class ByteCharge {
public:
    ByteCharge() = default;
    ByteCharge(ByteCounter counter, std::uint64_t n);
    ByteCharge(ByteCharge&& o) noexcept : counter_(std::move(o.counter_)), n_(o.n_) { o.n_ = 0; }
    ByteCharge& operator=(ByteCharge&& o) noexcept;
    ByteCharge(const ByteCharge&) = delete;
    ByteCharge& operator=(const ByteCharge&) = delete;
    ~ByteCharge();

private:
    ByteCounter counter_;
    std::uint64_t n_ = 0;
};

namespace writer_item {
struct Frame {
    SharedFrame bytes;
    std::shared_ptr<ByteCharge> hub_charge;
    std::shared_ptr<ByteCharge> group_charge;
    // The connection's own: one holder, so held in place.
    ByteCharge conn_charge;
};
// No code: shut the socket without a close frame.
struct Close {
    std::optional<std::uint16_t> code;
    std::string reason;
    // Sent just before the close frame: a refusal and its close are one item, so nothing sent
    // meanwhile comes between them and a nearly full queue keeps both or neither.
    SharedFrame last = nullptr;
};
}  // namespace writer_item
using WriterItem = std::variant<writer_item::Frame, writer_item::Close>;

class ConnFeed;

class BroadcastLog {
public:
    // Every entry is charged to `hub_queued` until released.
    explicit BroadcastLog(ByteCounter hub_queued);
    BroadcastLog(const BroadcastLog&) = delete;
    BroadcastLog& operator=(const BroadcastLog&) = delete;

    // Positions and bytes appended so far; only the appending thread moves them.
    std::uint64_t end() const { return end_.load(std::memory_order_acquire); }
    std::uint64_t end_bytes() const { return end_bytes_.load(std::memory_order_acquire); }
    // For every subscribed feed but the one of `except_client` (0: none). One thread appends.
    std::uint64_t append(SharedFrame frame, std::uint32_t except_client);
    // Entries still held, for tests.
    std::size_t held() const;

private:
    friend class ConnFeed;
    struct Entry {
        SharedFrame bytes;
        std::uint32_t except = 0;
        // Feeds that can still read it.
        std::uint32_t readers = 0;
        // Bytes appended up to and with this one.
        std::uint64_t bytes_through = 0;
        ByteCharge charge;
    };
    // Under m_: one reader fewer for entries [from, to); what no one needs any more goes.
    void release(std::uint64_t from, std::uint64_t to);
    void pop_released();

    mutable std::mutex m_;
    std::deque<Entry> entries_;
    std::uint64_t base_ = 0;
    std::uint32_t readers_ = 0;
    std::vector<std::weak_ptr<ConnFeed>> waiting_;
    std::atomic<std::uint64_t> end_{0};
    std::atomic<std::uint64_t> end_bytes_{0};
    ByteCounter hub_queued_;
};

// One connection's writer side: its own queue merged with the log once subscribed. Any thread may
// send; one writer receives.
class ConnFeed : public std::enable_shared_from_this<ConnFeed> {
public:
    // At most `capacity` items waiting, own and log entries together; 0: no bound.
    explicit ConnFeed(std::size_t capacity = 0) : capacity_(capacity) {}
    ConnFeed(const ConnFeed&) = delete;
    ConnFeed& operator=(const ConnFeed&) = delete;
    ~ConnFeed();

    // From the log's next entry on, every entry not marked as `client`'s own comes through too.
    void subscribe(const std::shared_ptr<BroadcastLog>& log, std::uint32_t client);
    // False when full or closed.
    bool try_send(WriterItem item);
    std::optional<WriterItem> try_receive();
    std::optional<WriterItem> receive();
    // As receive, giving up at `deadline`.
    std::optional<WriterItem> receive_until(std::chrono::steady_clock::time_point deadline);
    // For a writer that doesn't block: `ready` runs once, on the thread that sends, appends or closes,
    // when there may be more to receive; false (and `ready` dropped) when there may be already.
    bool when_ready(std::function<void()> ready);
    // Nothing sent later and no log entry from here on; what waits can still be received.
    void close();
    // As close, with no log entry from position `pos` on.
    void close_at(std::uint64_t pos);
    bool closed() const;

    // Read without the feed's lock, for the hub's checks of who can't keep up.
    std::uint64_t log_read() const { return read_pos_.load(std::memory_order_acquire); }
    std::uint64_t log_read_bytes() const { return read_bytes_.load(std::memory_order_acquire); }
    std::uint64_t own_waiting() const { return own_count_.load(std::memory_order_acquire); }
    std::size_t capacity() const { return capacity_; }

private:
    friend class BroadcastLog;
    static constexpr std::uint64_t kOpen = std::numeric_limits<std::uint64_t>::max();

    // Under m_.
    std::optional<WriterItem> take(std::unique_lock<std::mutex>& lock);
    bool has_more() const;
    // Registers for a wake-up; false when the log already has more for this feed.
    bool watch_log();
    void wake();
    // Runs the writer's `ready`, if one waits, outside the lock.
    void fire();
    // Stops reading the log at `pos`, giving back what it no longer reads.
    void stop_at(std::uint64_t pos);

    mutable std::mutex m_;
    std::condition_variable cv_;
    struct Own {
        WriterItem item;
        std::uint64_t after = 0;
    };
    std::deque<Own> own_;
    std::function<void()> ready_;
    std::size_t capacity_ = 0;
    bool closed_ = false;
    std::shared_ptr<BroadcastLog> log_;
    std::uint32_t client_ = 0;
    std::uint64_t cursor_ = 0;
    std::uint64_t stop_ = kOpen;
    // Under the log's lock: already among its waiting feeds.
    bool watching_ = false;
    std::atomic<std::uint64_t> read_pos_{0};
    std::atomic<std::uint64_t> read_bytes_{0};
    std::atomic<std::uint64_t> own_count_{0};
};

}  // namespace zelto
