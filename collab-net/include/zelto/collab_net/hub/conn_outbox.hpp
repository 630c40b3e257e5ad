#pragma once
// A connection's outgoing queue with its byte budgets, for what is sent to it alone (what goes to
// many is in the hub's broadcast log). Charges are given back by destructors, so a frame dropped
// unsent releases them too.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/collab_net/hub/broadcast_log.hpp"
#include "zelto/net/net_limits.hpp"

namespace zelto {

// One per message being sent: the hub-wide charge and one charge per address group, each taken on
// the first push that needs it and shared by every later one, so a frame counts once per group.
struct BroadcastCharges {
    std::vector<std::pair<const std::atomic<std::uint64_t>*, std::shared_ptr<ByteCharge>>> groups;
    std::shared_ptr<ByteCharge> hub;
    // Set for a welcome: a newcomer's catch-up is charged to no group.
    bool skip_groups = false;
};

using WriterQueue = ConnFeed;

// A close reason fits a control frame with its 2-byte code: at most 123 bytes, cut before a character
// that would straddle the cut.
std::string ws_close_reason(std::string_view text);

enum class PushResult : std::uint8_t { queued, closed, over_budget, hub_full };

struct ConnOutbox {
    std::shared_ptr<WriterQueue> queue;
    ByteCounter queued = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Shared by the connections of one address group; none in tests that have no groups.
    ByteCounter group_queued;
    ByteCounter hub_queued;
    std::uint64_t budget_per_connection = 0;
    std::uint64_t budget_per_address = 0;
    std::uint64_t budget_total = 0;

    // A queue of the limits' length (at least four) with their three budgets.
    static ConnOutbox make(const net::NetLimits& limits, ByteCounter group_queued, ByteCounter hub_queued);

    // Never waits. An empty connection or group takes one frame of any size; the hub doesn't.
    PushResult push(const SharedFrame& frame, BroadcastCharges& charges, bool skip_hub_budget) const;
    // A `Refused` with the text, then a close 1008 with the text cut to fit, as one item: both are
    // dropped when the queue is full or closed.
    void refuse(std::string_view text) const;
    bool close(std::optional<std::uint16_t> code, std::string_view reason) const;
};

}  // namespace zelto
