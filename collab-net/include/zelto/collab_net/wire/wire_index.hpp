#pragma once
// The wire's variant index of every alternative of every message enumeration, written in its table's row (the
// live-session families' in collab/messages.hpp, the management families' in collab/management.hpp): the order of
// the C++ alternatives is not the wire's and must never be taken for it.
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

// The live-session families: their tables' rows (collab/messages.hpp).
#define ZELTO_WIRE_LIVE_INDEX_ROW(T, i, ...) ZELTO_WIRE_INDEX(T, i);
#define ZELTO_WIRE_LIVE_INDEX_TABLE(TABLE) TABLE(ZELTO_WIRE_LIVE_INDEX_ROW)
ZELTO_LIVE_TABLES(ZELTO_WIRE_LIVE_INDEX_TABLE)
#undef ZELTO_WIRE_LIVE_INDEX_TABLE
#undef ZELTO_WIRE_LIVE_INDEX_ROW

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

// A table's indices, written in its rows, are a permutation of its rows: a row whose index is taken or skips one
// fails here.
static_assert(wire_indices_complete<ClientMessage>());
static_assert(wire_indices_complete<ServerMessage>());
static_assert(wire_indices_complete<CatchUp>());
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
