#pragma once
// What every secure client connection checks of its server, whichever stream carries it: the name or
// address the certificate must be for, and the sentence for a certificate that was refused.
#include <openssl/types.h>

#include <expected>
#include <string>
#include <string_view>

#include "zelto/collab_net/net_error.hpp"

namespace zelto {

// `ssl` set to verify that the peer is `host_port`'s host (only names, never addresses, go out as the
// server name indication); a failure is local, naming the host.
[[nodiscard]] std::expected<void, NetError> tls_expect_peer(SSL* ssl, std::string_view host_port);
// How a certificate check's result `verify` is told to the user: "has expired", "is for another name", …
std::string tls_certificate_phrase(long verify);

}  // namespace zelto
