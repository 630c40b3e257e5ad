#pragma once
// A transaction of either engine, given the engine's way to run one statement.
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

}  // namespace zelto::server
