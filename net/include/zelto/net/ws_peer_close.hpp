#pragma once
#include <cstdint>
#include <string>

namespace zelto::net {

// The close frame a peer sent: code 0 when it had none.
struct WsPeerClose {
    bool received = false;
    std::uint16_t code = 0;
    std::string reason;
};

}  // namespace zelto::net
