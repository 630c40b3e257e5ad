#pragma once
// What a person is told when the store fails under a request: a plain sentence of the failure's kind.
// The database's own words are for the operator's log, never for the guest.
#include <functional>
#include <string>
#include <string_view>

#include "zelto/server/server_error.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

// Logs the store's error and gives the sentence for it; the server's says, by the error's kind, whether
// the database can be reached at all. Without one the sentence is kDatabaseFailed and nothing is logged.
using StoreTeller = std::function<std::string(const ServerError& error)>;

inline std::string store_told(const StoreTeller& teller, const ServerError& error) {
    return teller ? teller(error) : std::string(kDatabaseFailed);
}

}  // namespace zelto::server
