#pragma once
// The wire's variant index of every alternative of every message enumeration, written out one by one (the
// management families' in their tables' rows): the order of the C++ alternatives is not the wire's and must never
// be taken for it.
#include <cstdint>
#include <limits>

#include "zelto/collab/messages.hpp"

namespace zelto {

inline constexpr std::uint32_t kWireNoIndex = std::numeric_limits<std::uint32_t>::max();
template <class T>
inline constexpr std::uint32_t kWireIndex = kWireNoIndex;

#define ZELTO_WIRE_INDEX(T, i) \
    template <>                \
    inline constexpr std::uint32_t kWireIndex<T> = i

// Client messages.
ZELTO_WIRE_INDEX(Hello, 0);
ZELTO_WIRE_INDEX(ClientChanges, 1);
ZELTO_WIRE_INDEX(ClientPresence, 2);
ZELTO_WIRE_INDEX(Ack, 3);
ZELTO_WIRE_INDEX(Ping, 4);
ZELTO_WIRE_INDEX(AdminHello, 5);
ZELTO_WIRE_INDEX(AdminCall, 6);
ZELTO_WIRE_INDEX(LibraryHello, 7);
ZELTO_WIRE_INDEX(LibraryCall, 8);
ZELTO_WIRE_INDEX(ClientSignal, 9);
ZELTO_WIRE_INDEX(PluginsHello, 10);
ZELTO_WIRE_INDEX(PluginsCall, 11);
ZELTO_WIRE_INDEX(PublishHello, 12);
ZELTO_WIRE_INDEX(Report, 13);
ZELTO_WIRE_INDEX(Resolve, 14);
ZELTO_WIRE_INDEX(Identify, 15);

// Server messages.
ZELTO_WIRE_INDEX(Welcome, 0);
ZELTO_WIRE_INDEX(ServerChanges, 1);
ZELTO_WIRE_INDEX(Reject, 2);
ZELTO_WIRE_INDEX(ServerPresence, 3);
ZELTO_WIRE_INDEX(PeerJoined, 4);
ZELTO_WIRE_INDEX(PeerLeft, 5);
ZELTO_WIRE_INDEX(Refused, 6);
ZELTO_WIRE_INDEX(Pong, 7);
ZELTO_WIRE_INDEX(AdminAnswer, 8);
ZELTO_WIRE_INDEX(LibraryReply, 9);
ZELTO_WIRE_INDEX(ServerSignal, 10);
ZELTO_WIRE_INDEX(PluginsReply, 11);
ZELTO_WIRE_INDEX(Hosting, 12);
ZELTO_WIRE_INDEX(Reported, 13);
ZELTO_WIRE_INDEX(Resolved, 14);

// Catch-up.
ZELTO_WIRE_INDEX(SnapshotCatchUp, 0);
ZELTO_WIRE_INDEX(DeltaCatchUp, 1);
ZELTO_WIRE_INDEX(HeldCatchUp, 2);

// The management families: their tables' rows (collab/management.hpp).
#define ZELTO_WIRE_INDEX_ROW(T, i, ...) ZELTO_WIRE_INDEX(manage::T, i);
#define ZELTO_WIRE_INDEX_TABLE(TABLE) TABLE(ZELTO_WIRE_INDEX_ROW)
ZELTO_MANAGE_TABLES(ZELTO_WIRE_INDEX_TABLE)
#undef ZELTO_WIRE_INDEX_TABLE
#undef ZELTO_WIRE_INDEX_ROW

#undef ZELTO_WIRE_INDEX

// Every alternative of `V` has an index, and the indices are exactly 0 .. size - 1.
template <class V>
constexpr bool wire_indices_complete() {
    constexpr std::size_t n = std::variant_size_v<V>;
    bool seen[n] = {};
    bool ok = true;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((kWireIndex<std::variant_alternative_t<I, V>> < n ? void(seen[kWireIndex<std::variant_alternative_t<I, V>>] = true)
                                                           : void(ok = false)),
         ...);
    }(std::make_index_sequence<n>{});
    for (bool s : seen) ok = ok && s;
    return ok;
}

static_assert(wire_indices_complete<ClientMessage>() && std::variant_size_v<ClientMessage> == 16);
static_assert(wire_indices_complete<ServerMessage>() && std::variant_size_v<ServerMessage> == 15);
static_assert(wire_indices_complete<CatchUp>());
// A management table's indices, written in its rows, are a permutation of its rows: a row whose index is taken
// or skips one fails here.
static_assert(wire_indices_complete<manage::AdminRequest>());
static_assert(wire_indices_complete<manage::ServerAnswer>());
static_assert(wire_indices_complete<manage::LibraryRequest>());
static_assert(wire_indices_complete<manage::LibraryAnswer>());
static_assert(wire_indices_complete<manage::PluginRequest>());
static_assert(wire_indices_complete<manage::PluginAnswer>());

// The wire index of the alternative a message holds.
template <class V>
std::uint32_t wire_index_of(const V& v) {
    return std::visit([]<class T>(const T&) { return kWireIndex<T>; }, v);
}

}  // namespace zelto
