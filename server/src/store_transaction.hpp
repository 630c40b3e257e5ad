#pragma once
// A transaction of either engine, given the engine's way to run one statement.
#include <span>
#include <string>
#include <string_view>

#include "zelto/server/server_store.hpp"

namespace zelto::server {

// `body` between `begin` and COMMIT, rolled back when it or the commit fails; `exec` runs one statement.
template <class Exec, class Body>
auto store_transaction(Exec&& exec, std::string_view begin, Body&& body) -> decltype(body()) {
    if (auto ok = exec(begin); !ok) return std::unexpected(ok.error());
    auto done = body();
    if (!done) {
        (void)exec("ROLLBACK");
        return done;
    }
    if (auto ok = exec("COMMIT"); !ok) {
        (void)exec("ROLLBACK");
        return std::unexpected(ok.error());
    }
    return done;
}

// A new file's row (`row()`), then its first links and names, each written by the engine's statement.
template <class Row, class Link, class Name>
StoreResult<void> store_new_file_rows(const StoredFile& f, std::span<const StoredLink> links, std::span<const std::string> names,
                                      Row&& row, Link&& link, Name&& name) {
    if (auto ok = row(); !ok) return ok;
    for (const StoredLink& l : links)
        if (auto ok = link(l); !ok) return ok;
    for (const std::string& n : names)
        if (auto ok = name(f.id, n, f.next_client); !ok) return ok;
    return {};
}

}  // namespace zelto::server
