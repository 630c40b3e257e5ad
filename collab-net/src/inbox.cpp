#include "zelto/collab_net/inbox.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace zelto {

namespace {

// The replica's messages: a gap in them can only be mended by joining again.
bool is_batch(const NetEvent& e) { return std::holds_alternative<net_event::Server>(e); }

// Results a person cannot get again, and the end of a session.
bool never_dropped(const NetEvent& e) {
    if (const auto* s = std::get_if<net_event::Status>(&e)) return std::holds_alternative<status::Failed>(s->status);
    return std::holds_alternative<net_event::Published>(e) || std::holds_alternative<net_event::Shared>(e) ||
           std::holds_alternative<net_event::Hosting>(e) || std::holds_alternative<net_event::Ended>(e) ||
           std::holds_alternative<net_event::Reported>(e) || std::holds_alternative<net_event::Answer>(e);
}

}  // namespace

InboxHandle::InboxHandle(RepaintWaker waker, NetLogWarn warn)
    : inbox_(std::make_shared<Inbox>()),
      waker_(std::make_shared<const RepaintWaker>(std::move(waker))),
      warn_(std::make_shared<const NetLogWarn>(std::move(warn))) {}

void InboxHandle::push(NetEvent event) const {
    bool warn = false;
    {
        std::lock_guard lock(inbox_->mutex_);
        auto& q = inbox_->queue_;
        if (const auto* left = std::get_if<net_event::PeerLeft>(&event)) inbox_->presence_.erase(left->client_id);
        // After a gap the session has ended in a failure; its later batches mean nothing.
        if (inbox_->fell_behind_ && is_batch(event)) return;
        bool keep = true;
        if (q.size() >= kInboxLimit) {
            warn = true;
            if (is_batch(event) || std::ranges::any_of(q, is_batch)) {
                // The replica can't go on after a gap: its batches go and one failure takes their place.
                std::erase_if(q, is_batch);
                inbox_->fell_behind_ = true;
                keep = !is_batch(event);
                q.push_back(net_event::Status{status::Failed{std::string(kInboxFellBehind)}});
            }
            if (keep && q.size() >= kInboxLimit) {
                auto it = std::ranges::find_if(q, [](const NetEvent& e) { return !never_dropped(e); });
                if (it != q.end()) q.erase(it);
            }
        }
        if (keep) q.push_back(std::move(event));
    }
    if (warn && *warn_)
        (*warn_)("zelto_collab_net::inbox",
                 fmt::format("live session: {} events not taken; dropping the oldest", kInboxLimit));
    if (*waker_) (*waker_)();
}

void InboxHandle::set_presence(std::uint32_t client_id, PeerPresence presence) const {
    {
        std::lock_guard lock(inbox_->mutex_);
        inbox_->presence_[client_id] = std::move(presence);
    }
    if (*waker_) (*waker_)();
}

std::vector<NetEvent> InboxHandle::drain() const {
    std::lock_guard lock(inbox_->mutex_);
    std::vector<NetEvent> out;
    out.reserve(inbox_->queue_.size() + inbox_->presence_.size());
    for (NetEvent& e : inbox_->queue_) out.push_back(std::move(e));
    inbox_->queue_.clear();
    for (auto& [client, p] : inbox_->presence_) out.push_back(net_event::Presence{client, std::move(p)});
    inbox_->presence_.clear();
    return out;
}

void InboxHandle::drain_into(std::uint64_t session, std::vector<std::pair<std::uint64_t, NetEvent>>& out) const {
    std::lock_guard lock(inbox_->mutex_);
    out.reserve(out.size() + inbox_->queue_.size() + inbox_->presence_.size());
    for (NetEvent& e : inbox_->queue_) out.emplace_back(session, std::move(e));
    inbox_->queue_.clear();
    for (auto& [client, p] : inbox_->presence_) out.emplace_back(session, net_event::Presence{client, std::move(p)});
    inbox_->presence_.clear();
}

std::size_t InboxHandle::pending() const {
    std::lock_guard lock(inbox_->mutex_);
    return inbox_->queue_.size() + inbox_->presence_.size();
}

void InboxHandle::heard(std::chrono::steady_clock::time_point at) const {
    std::lock_guard lock(inbox_->mutex_);
    if (!inbox_->heard_ || *inbox_->heard_ < at) inbox_->heard_ = at;
}

std::optional<std::chrono::steady_clock::time_point> InboxHandle::last_heard() const {
    std::lock_guard lock(inbox_->mutex_);
    return inbox_->heard_;
}

std::vector<std::pair<std::uint64_t, NetEvent>> poll_events(const InboxHandle& link_inbox,
                                                            const std::map<std::uint64_t, InboxHandle>& sessions) {
    // One output sized once: events are large, and a poll of thousands would otherwise move them
    // through a second list and grow this one step by step.
    std::size_t total = link_inbox.pending();
    for (const auto& [id, inbox] : sessions) total += inbox.pending();
    std::vector<std::pair<std::uint64_t, NetEvent>> out;
    out.reserve(total);
    link_inbox.drain_into(0, out);
    for (const auto& [id, inbox] : sessions) inbox.drain_into(id, out);
    return out;
}

}  // namespace zelto
