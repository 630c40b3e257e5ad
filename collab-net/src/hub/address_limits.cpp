/*
 * Caps connections by address, counting an IPv4 address by itself and an IPv6 address in three
 * nested prefixes, so that spreading over a large IPv6 block still meets a limit. Admission raises
 * counts in a shared table and hands back slots that give them back. The widest prefix also serves
 * as the group key, both for the unproven count and for the counters that AddressGroups shares
 * within a group.
 */
#include "zelto/collab_net/hub/address_limits.hpp"

#include <algorithm>
#include <limits>

namespace zelto {

namespace {

std::uint64_t times_saturating(std::uint64_t a, std::uint64_t b) {
    // Checked by division, because the product itself would wrap round to a small number.
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

AddressBucket bucket(const IpAddress& ip, unsigned prefix, std::uint32_t weight) {
    return AddressBucket{ConnKey{ip_masked(ip, prefix), static_cast<std::uint8_t>(prefix)}, weight};
}

}  // namespace

IpAddress ip_masked(const IpAddress& ip, unsigned prefix) {
    IpAddress out = ip;
    const unsigned bits = ip.v6 ? 128 : 32;
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned first = i * 8;
        if (first >= bits || first >= prefix) {
            out.bytes[i] = 0;
        } else if (first + 8 > prefix) {
            // The prefix ends inside this byte: for prefix 20, byte 2 keeps its top 4 bits and is
            // masked with 0xF0.
            out.bytes[i] = static_cast<std::uint8_t>(out.bytes[i] & (0xFFU << (8 - (prefix - first))));
        }
    }
    return out;
}

std::vector<AddressBucket> address_buckets(const IpAddress& ip) {
    if (!ip.v6) return {bucket(ip, 32, 1)};
    // Narrowest first: address_group_key takes the last as the widest.
    return {bucket(ip, 64, 1), bucket(ip, 56, 2), bucket(ip, 48, 4)};
}

// With per_address 10 and max_connections 160, a /64 gets 10, a /56 min(20, 10) = 10 and a /48
// min(40, 20) = 20. The floor of 1 matters for a small max_connections: 10 / 16 is 0, which would
// shut the whole prefix out.
std::uint64_t address_bucket_limit(const AddressBucket& b, std::uint64_t per_address, std::uint64_t max_connections) {
    const std::uint64_t scaled = times_saturating(per_address, b.weight);
    switch (b.key.kind) {
        case 56: return std::max<std::uint64_t>(std::min(scaled, max_connections / 16), 1);
        case 48: return std::max<std::uint64_t>(std::min(scaled, max_connections / 8), 1);
        default: return scaled;
    }
}

std::optional<std::vector<ConnSlot>> address_admit(const std::shared_ptr<ConnTable>& table, const IpAddress& ip,
                                                   std::uint64_t per_address, std::uint64_t max_connections) {
    const auto buckets = address_buckets(ip);
    std::vector<ConnSlot> guards;
    guards.reserve(buckets.size());
    bool refused = false;
    {
        std::lock_guard lock(table->mutex);
        for (const auto& b : buckets) {
            std::uint64_t& count = table->counts[b.key];
            // A per_address of 0 means no limit here, though connections are still counted; in
            // unproven_admit it refuses everyone.
            if (per_address != 0 && count >= address_bucket_limit(b, per_address, max_connections)) {
                if (count == 0) table->counts.erase(b.key);
                refused = true;
                break;
            }
            ++count;
            guards.emplace_back(table, b.key);
        }
    }
    // Each guard takes the lock again to give its count back.
    if (refused) return std::nullopt;
    return guards;
}

std::optional<ConnSlot> unproven_admit(const std::shared_ptr<ConnTable>& table, const IpAddress& ip,
                                       std::uint64_t per_address) {
    // A kind of its own, so the table may also hold other counts.
    constexpr std::uint8_t kUnprovenAddress = 251;
    const ConnKey key{address_group_key(ip).ip, kUnprovenAddress};
    std::lock_guard lock(table->mutex);
    std::uint64_t& count = table->counts[key];
    if (count >= per_address) {
        // The lookup above made this entry if there was none, so a refusal at zero must not leave
        // it behind.
        if (count == 0) table->counts.erase(key);
        return std::nullopt;
    }
    ++count;
    return ConnSlot(table, key);
}

ConnKey address_group_key(const IpAddress& ip) {
    const AddressBucket widest = address_buckets(ip).back();
    return ConnKey{widest.key.ip, 0};
}

AddressGroupCounters AddressGroups::join(const IpAddress& ip) {
    std::lock_guard lock(mutex_);
    // A use count of 1 on both means the map alone holds them, and the map hands out new holds
    // only under this lock, so the group can go.
    std::erase_if(groups_, [](const auto& kv) { return kv.second.queued.use_count() == 1 && kv.second.unread.use_count() == 1; });
    auto [it, fresh] = groups_.try_emplace(address_group_key(ip));
    if (fresh) {
        it->second.queued = std::make_shared<std::atomic<std::uint64_t>>(0);
        it->second.unread = std::make_shared<std::atomic<std::uint64_t>>(0);
    }
    return it->second;
}

// May include groups whose holders have gone, since those are cleared at the next join.
std::size_t AddressGroups::size() const {
    std::lock_guard lock(mutex_);
    return groups_.size();
}

}  // namespace zelto
