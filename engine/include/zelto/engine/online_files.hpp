#pragma once
// Questions about the online-file records kept with the preferences.
#include "zelto/engine/prefs.hpp"

namespace zelto {

// Whether the record still holds its owner token: a record read from a damaged or foreign file may
// come without one, and lists that report the token must say so rather than claim it.
inline bool online_file_has_owner_token(const OnlineFile& f) { return !f.owner.empty(); }

}  // namespace zelto
