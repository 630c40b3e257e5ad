#pragma once
// Connections per client address, counted in nested buckets so that an IPv6 client can't slip past
// the limit by taking fresh addresses from its own prefix, and the byte counters that every
// connection of one address group shares. IPv4-mapped addresses are canonical before they come here.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "zelto/collab_net/hub/conn_outbox.hpp"
#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/collab_net/ip_address.hpp"

namespace zelto {

// A bucket's key is the masked address with the prefix length in `key.kind`.
struct AddressBucket {
    ConnKey key;
    std::uint32_t weight = 1;
};

// The address with every bit past `prefix` cleared.
IpAddress ip_masked(const IpAddress& ip, unsigned prefix);
// IPv4: /32 weight 1. IPv6: /64 weight 1, /56 weight 2, /48 weight 4.
std::vector<AddressBucket> address_buckets(const IpAddress& ip);
// The most connections `bucket` may hold with `per_address` a bucket and `max_connections` a hub.
std::uint64_t address_bucket_limit(const AddressBucket& bucket, std::uint64_t per_address,
                                   std::uint64_t max_connections);

// One guard per bucket, counted under one lock; nothing when a bucket is full (and no count stays
// taken). A `per_address` of 0 refuses nothing but still counts.
[[nodiscard]] std::optional<std::vector<ConnSlot>> address_admit(const std::shared_ptr<ConnTable>& table,
                                                                 const IpAddress& ip, std::uint64_t per_address,
                                                                 std::uint64_t max_connections);

// A connection that has not shown the session token yet: its place among such connections of its
// address (its group: the IPv4 address or the IPv6 /48), nothing when that holds `per_address`.
[[nodiscard]] std::optional<ConnSlot> unproven_admit(const std::shared_ptr<ConnTable>& table, const IpAddress& ip,
                                                     std::uint64_t per_address);

struct AddressGroupCounters {
    ByteCounter queued;
    ByteCounter unread;
};

// Group key: the widest bucket (the IPv4 address, or the IPv6 /48).
ConnKey address_group_key(const IpAddress& ip);

class AddressGroups {
public:
    // The group's two counters; entries no connection holds any more are swept first.
    AddressGroupCounters join(const IpAddress& ip);
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<ConnKey, AddressGroupCounters, ConnKeyHash> groups_;
};

}  // namespace zelto
