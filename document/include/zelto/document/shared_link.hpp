#pragma once
// One link that a collaboration server made for a shared file: kept in the preferences and handed
// back by the network layer.
#include <cstdint>
#include <optional>
#include <string>

namespace zelto {

struct SharedLink {
    std::string id;
    std::string link;
    std::optional<std::string> code;  // the join code that goes with the link
    // When the code stops admitting newcomers, seconds since 1970; none: it doesn't (or the server didn't say).
    std::optional<std::uint64_t> code_expires{};
    friend bool operator==(const SharedLink&, const SharedLink&) = default;
};

}  // namespace zelto
