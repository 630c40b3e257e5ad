/*
 * Takes frames for one connection's writer queue and counts their bytes against three budgets: the
 * connection's, its address group's and the hub's. One broadcast hands the same charges to push
 * for several connections, so a group's counter and the hub's are charged once for the frame,
 * while the connection's own is charged at each push. refuse and close queue a closing item behind
 * what already waits, so earlier frames go out first.
 */
#include "zelto/collab_net/hub/conn_outbox.hpp"

#include <limits>

#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto {

namespace {

// Whether n more bytes on `count` pass `limit`, the sum saturating.
bool over(std::uint64_t count, std::uint64_t n, std::uint64_t limit) {
    const std::uint64_t sum = count + n < count ? std::numeric_limits<std::uint64_t>::max() : count + n;
    return sum > limit;
}

}  // namespace

// Cuts the text to what a close frame can carry: 125 bytes of payload less the two of the code.
// With a two-byte character at indexes 122 and 123, the cut moves from 123 to 122 and drops the
// whole character.
std::string ws_close_reason(std::string_view text) {
    constexpr std::size_t kMax = 123;
    if (text.size() <= kMax) return std::string(text);
    std::size_t cut = kMax;
    // Back up over continuation bytes so the cut lands where a character starts.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) --cut;
    return std::string(text.substr(0, cut));
}

ConnOutbox ConnOutbox::make(const net::NetLimits& limits, ByteCounter group, ByteCounter hub) {
    ConnOutbox o;
    o.queue = std::make_shared<WriterQueue>(net::net_outbox_items(limits));
    o.group_queued = std::move(group);
    o.hub_queued = std::move(hub);
    o.budget_per_connection = limits.queued_budget_per_connection;
    o.budget_per_address = limits.queued_budget_per_address;
    o.budget_total = limits.queued_budget_total;
    return o;
}

PushResult ConnOutbox::push(const SharedFrame& frame, BroadcastCharges& charges, bool skip_hub_budget) const {
    const std::uint64_t n = frame->size();
    const std::uint64_t own = queued->load();
    // An empty queue takes a frame of whatever size, else one larger than the budget could never
    // go. With a budget of 100, 150 bytes pass at 0 queued, but 60 are refused at 50.
    if (own != 0 && over(own, n, budget_per_connection)) return PushResult::over_budget;
    std::shared_ptr<ByteCharge> group;
    if (group_queued && !charges.skip_groups) {
        for (const auto& [counter, charge] : charges.groups)
            if (counter == group_queued.get()) group = charge;
        if (!group) {
            const std::uint64_t g = group_queued->load();
            if (g != 0 && over(g, n, budget_per_address)) return PushResult::over_budget;
            group = std::make_shared<ByteCharge>(group_queued, n);
            charges.groups.emplace_back(group_queued.get(), group);
        }
    }
    if (!charges.hub) {
        // The bytes are charged even when the budget isn't asked. Unlike the two checks above,
        // this one makes no exception for a counter at 0.
        if (!skip_hub_budget && over(hub_queued->load(), n, budget_total)) return PushResult::hub_full;
        charges.hub = std::make_shared<ByteCharge>(hub_queued, n);
    }
    // A closed queue refuses the send like a full one; only then is it asked which.
    writer_item::Frame item{frame, charges.hub, std::move(group), ByteCharge(queued, n)};
    if (queue->try_send(std::move(item))) return PushResult::queued;
    return queue->closed() ? PushResult::closed : PushResult::over_budget;
}

void ConnOutbox::refuse(std::string_view text) const {
    // Stays null if the message doesn't encode; the close still goes out with its code and text.
    SharedFrame refusal;
    if (auto bytes = wire_encode_server_msg(ServerMessage{Refused{std::string(text)}}))
        refusal = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    (void)queue->try_send(writer_item::Close{1008, std::string(ws_close_reason(text)), std::move(refusal)});
}

bool ConnOutbox::close(std::optional<std::uint16_t> code, std::string_view reason) const {
    return queue->try_send(writer_item::Close{code, std::string(reason), nullptr});
}

}  // namespace zelto
