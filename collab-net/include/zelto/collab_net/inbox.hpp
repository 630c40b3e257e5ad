#pragma once
// The queue from network threads to the engine. Any thread pushes; the engine's thread drains once
// a frame. Presence is kept apart (the latest per client), so it never fills the queue. When the
// engine stops draining, the queue drops only what the session can get back by joining again
// (presence and document batches, which then end the session with one failure), never a result a
// person cannot get again: an owner token, a share, an answer, the end of a session.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/collab_net/net_event.hpp"

namespace zelto {

inline constexpr std::size_t kInboxLimit = 10'000;
inline constexpr std::string_view kInboxFellBehind = "the app fell behind the live session; join again";

// Asks the interface for a frame soon; any thread, any number of times.
using RepaintWaker = std::function<void()>;
// A warning line for the log, with its target.
using NetLogWarn = std::function<void(std::string_view target, std::string_view line)>;

class Inbox {
public:
    Inbox() = default;
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

private:
    friend class InboxHandle;
    std::mutex mutex_;
    std::deque<NetEvent> queue_;
    std::map<std::uint32_t, PeerPresence> presence_;
    bool fell_behind_ = false;
    std::optional<std::chrono::steady_clock::time_point> heard_;
};

// A shared reference to one inbox with the waker it calls after each store.
class InboxHandle {
public:
    explicit InboxHandle(RepaintWaker waker = {}, NetLogWarn warn = {});

    void push(NetEvent event) const;
    void set_presence(std::uint32_t client_id, PeerPresence presence) const;
    // Everything pending, queued events oldest first and then one presence per client in ascending
    // client id; the waker is not called.
    [[nodiscard]] std::vector<NetEvent> drain() const;
    // The same, appended to `out` under the session's id.
    void drain_into(std::uint64_t session, std::vector<std::pair<std::uint64_t, NetEvent>>& out) const;
    std::size_t pending() const;
    // When the host was last heard from, on the reader's clock; it wakes nobody: the app reads it when
    // it looks, to tell a host gone silent from a quiet session (answers to pings count).
    void heard(std::chrono::steady_clock::time_point at) const;
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> last_heard() const;

private:
    std::shared_ptr<Inbox> inbox_;
    std::shared_ptr<const RepaintWaker> waker_;
    std::shared_ptr<const NetLogWarn> warn_;
};

// Drains the link's own inbox (session 0) first, then every session's in ascending id.
[[nodiscard]] std::vector<std::pair<std::uint64_t, NetEvent>> poll_events(
    const InboxHandle& link_inbox, const std::map<std::uint64_t, InboxHandle>& sessions);

}  // namespace zelto
