#pragma once
// The client configuration of every secure connection: the system's trusted authorities (the public
// roots built in where the system has none) plus those of the PEM file ZELTO_CA_FILE names, TLS 1.2 at
// least, the peer always verified.
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/collab_net/net_error.hpp"

namespace zelto {

inline constexpr std::string_view kCaFileVariable = "ZELTO_CA_FILE";

// The public root bundle embedded when the program was built (PEM text).
std::string_view tls_builtin_roots_pem();

// An SSL_CTX kept alive for as long as sessions use it; its type stays out of this header.
struct TlsContext;
using TlsConfig = std::expected<std::shared_ptr<const TlsContext>, NetError>;

// The configuration from the system's (or the built-in) roots and, when given, the authorities of `ca_file`; a
// failure (of kind local) is the sentence every secure connection then reports.
TlsConfig tls_config_make(const std::optional<std::string>& ca_file);
// The process's configuration that also takes the first certificate of the PEM file `cert_file` as the
// peer's own, whatever its chain and the name dialled: a server's certificate read from its own
// settings, where a tool on its machine dials it by a local address.
TlsConfig tls_config_pinned(const std::string& cert_file);
// The process's configuration, made from ZELTO_CA_FILE on the first call and kept.
const TlsConfig& tls_client_config();

// The name a certificate must be for: `host_port` up to its last ':', brackets dropped.
std::string tls_server_name(std::string_view host_port);

}  // namespace zelto
