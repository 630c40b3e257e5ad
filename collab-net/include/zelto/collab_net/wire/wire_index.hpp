#pragma once
// The wire's variant index of every alternative of every message enumeration, written out one by one:
// the order of the C++ alternatives is not the wire's and must never be taken for it.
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

// File management and publishing requests.
ZELTO_WIRE_INDEX(manage::admin::Publish, 0);
ZELTO_WIRE_INDEX(manage::admin::Operator1, 1);
ZELTO_WIRE_INDEX(manage::admin::Links, 2);
ZELTO_WIRE_INDEX(manage::admin::CreateLink, 3);
ZELTO_WIRE_INDEX(manage::admin::Revoke, 4);
ZELTO_WIRE_INDEX(manage::admin::Remove, 5);
ZELTO_WIRE_INDEX(manage::admin::Rename, 6);
ZELTO_WIRE_INDEX(manage::admin::Operator7, 7);
ZELTO_WIRE_INDEX(manage::admin::Operator8, 8);
ZELTO_WIRE_INDEX(manage::admin::Operator9, 9);
ZELTO_WIRE_INDEX(manage::admin::Operator10, 10);
ZELTO_WIRE_INDEX(manage::admin::Operator11, 11);
ZELTO_WIRE_INDEX(manage::admin::JoinCode, 12);
ZELTO_WIRE_INDEX(manage::admin::CheckFiles, 13);
ZELTO_WIRE_INDEX(manage::admin::PublishSaved, 14);

// Their answers.
ZELTO_WIRE_INDEX(manage::answer::Ready, 0);
ZELTO_WIRE_INDEX(manage::answer::Published, 1);
ZELTO_WIRE_INDEX(manage::answer::Files, 2);
ZELTO_WIRE_INDEX(manage::answer::Links, 3);
ZELTO_WIRE_INDEX(manage::answer::Link, 4);
ZELTO_WIRE_INDEX(manage::answer::Done, 5);
ZELTO_WIRE_INDEX(manage::answer::Failed, 6);
ZELTO_WIRE_INDEX(manage::answer::Hosted, 7);
ZELTO_WIRE_INDEX(manage::answer::Listing, 8);
ZELTO_WIRE_INDEX(manage::answer::Reports, 9);
ZELTO_WIRE_INDEX(manage::answer::Blocked, 10);
ZELTO_WIRE_INDEX(manage::answer::Code, 11);
ZELTO_WIRE_INDEX(manage::answer::Owned, 12);

// Team libraries.
ZELTO_WIRE_INDEX(manage::library::Fetch, 0);
ZELTO_WIRE_INDEX(manage::library::Publish, 1);
ZELTO_WIRE_INDEX(manage::library::GetUsage, 2);
ZELTO_WIRE_INDEX(manage::library::Ready, 0);
ZELTO_WIRE_INDEX(manage::library::Library, 1);
ZELTO_WIRE_INDEX(manage::library::Unchanged, 2);
ZELTO_WIRE_INDEX(manage::library::Empty, 3);
ZELTO_WIRE_INDEX(manage::library::Published, 4);
ZELTO_WIRE_INDEX(manage::library::Usage, 5);
ZELTO_WIRE_INDEX(manage::library::Failed, 6);

// The plugin directory.
ZELTO_WIRE_INDEX(manage::plugins::List, 0);
ZELTO_WIRE_INDEX(manage::plugins::Fetch, 1);
ZELTO_WIRE_INDEX(manage::plugins::Publish, 2);
ZELTO_WIRE_INDEX(manage::plugins::Unpublish, 3);
ZELTO_WIRE_INDEX(manage::plugins::Ready, 0);
ZELTO_WIRE_INDEX(manage::plugins::Listed, 1);
ZELTO_WIRE_INDEX(manage::plugins::Bundle, 2);
ZELTO_WIRE_INDEX(manage::plugins::Published, 3);
ZELTO_WIRE_INDEX(manage::plugins::Removed, 4);
ZELTO_WIRE_INDEX(manage::plugins::Failed, 5);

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
static_assert(wire_indices_complete<manage::AdminRequest>() && std::variant_size_v<manage::AdminRequest> == 15);
static_assert(wire_indices_complete<manage::ServerAnswer>() && std::variant_size_v<manage::ServerAnswer> == 13);
static_assert(wire_indices_complete<manage::LibraryRequest>() && std::variant_size_v<manage::LibraryRequest> == 3);
static_assert(wire_indices_complete<manage::LibraryAnswer>() && std::variant_size_v<manage::LibraryAnswer> == 7);
static_assert(wire_indices_complete<manage::PluginRequest>() && std::variant_size_v<manage::PluginRequest> == 4);
static_assert(wire_indices_complete<manage::PluginAnswer>() && std::variant_size_v<manage::PluginAnswer> == 6);

// The wire index of the alternative a message holds.
template <class V>
std::uint32_t wire_index_of(const V& v) {
    return std::visit([]<class T>(const T&) { return kWireIndex<T>; }, v);
}

}  // namespace zelto
