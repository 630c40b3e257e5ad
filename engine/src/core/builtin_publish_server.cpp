#include "zelto/engine/prefs.hpp"

// The build passes the address to this file alone, so changing it recompiles nothing else.
#ifndef ZELTO_PUBLISH_SERVER
#define ZELTO_PUBLISH_SERVER "wss://publish.zelto.app/"
#endif

namespace zelto {

std::string builtin_publish_server() { return ZELTO_PUBLISH_SERVER; }

}  // namespace zelto
