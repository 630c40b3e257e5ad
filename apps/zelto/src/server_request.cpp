#include "zelto/app/server_request.hpp"

namespace zelto {

ServerAnswer server_request_blocking(BlockingServerLink& link, ServerRequest request) {
    ServerRequest r = std::move(request);
    switch (r.kind) {
        case ServerRequestKind::plugin_directory:
            return {r.kind, link.plugin_directory_request(r.server, r.data)};
        case ServerRequestKind::team_library:
            // Always the same time-out, whatever the request carries.
            return {r.kind, link.library_request(r.server, r.data, kTeamLibraryTimeout)};
        case ServerRequestKind::library_upload:
            return {r.kind, link.publish_library(r.server, r.data)};
        case ServerRequestKind::links:
            return {r.kind, link.link_request(r.server, r.data)};
        case ServerRequestKind::owner:
            return link.manage_own_file(r.server, r.data);
    }
    return {r.kind, std::unexpected(std::string("unknown request kind"))};
}

}  // namespace zelto
