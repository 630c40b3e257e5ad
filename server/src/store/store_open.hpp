#pragma once
// How every store opens, on either engine: made on a connection of its own and readied (its schema
// checked or brought up to date) before anyone is given it; a store that can't be readied goes, with
// its connection, and its failure is the answer.
#include <memory>
#include <utility>

#include "zelto/server/server_store.hpp"

namespace zelto::server {

// `make` turns the connection into the store, `ready` readies it.
template <class Base, class Conn, class Make, class Ready>
StoreResult<std::unique_ptr<Base>> store_open(StoreResult<Conn*> conn, Make make, Ready ready) {
    if (!conn) return std::unexpected(conn.error());
    auto store = make(*conn);
    if (auto ok = ready(*store); !ok) return std::unexpected(ok.error());
    return std::unique_ptr<Base>(std::move(store));
}

}  // namespace zelto::server
