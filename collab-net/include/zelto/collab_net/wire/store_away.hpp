#pragma once
// The reason a server gives as it sends a live session's guests to join again (close 1012) while its
// database can't be reached: the server itself is up. Both sides hold to these words, so an app can tell
// a person that its storage is away rather than the host.
#include <string_view>

namespace zelto {

inline constexpr std::string_view kWireStoreAway = "the server's database is unavailable: retrying";

// Whether a loss is that "try again": asked by the host, for that reason.
inline bool wire_store_away(bool asked, std::string_view reason) { return asked && reason == kWireStoreAway; }

}  // namespace zelto
