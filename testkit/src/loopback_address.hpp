#pragma once
// 127.0.0.1 at a port, for the test kit's sockets.
#include <cstdint>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace zelto::testkit {

inline sockaddr_in loopback_address(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace zelto::testkit
