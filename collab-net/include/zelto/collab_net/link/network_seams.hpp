#pragma once
// The link's seams over the network, as the program builds them: management requests and publishing
// over ws or verified wss, guests connecting with TLS for wss addresses, join codes looked up on
// their server.
#include <optional>

#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"

namespace zelto {

// `tls` none: the process's own configuration (built-in roots and ZELTO_CA_FILE). `saved`: how the
// program saves a document, for uploads in that form (empty: as changes).
NetLinkSeams net_link_network_seams(std::optional<TlsConfig> tls = std::nullopt, NetLogInfo log = {},
                                    NetLogWarn warn = {}, SavedFormWriter saved = {});

}  // namespace zelto
