#pragma once
// The link's side of one-off server questions: the address text read, the key chosen by each kind's
// rule, and the management operation run with a 5 s connect time-out. The operations themselves come
// in as functions, so the connection that carries them is chosen by whoever builds the link; one
// left empty answers that the link was made without it.
#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/link/network_link.hpp"
#include "zelto/net/net_limits.hpp"

namespace zelto {

// The largest plugin listing answer read: a listing holds at most 1,000 entries and 4 MiB of their
// texts, which encode well within it.
inline constexpr std::uint64_t kPluginListingAnswerBytes = std::uint64_t{8} << 20;
inline constexpr std::string_view kRequestUnavailable = "this network link was made without server requests";
inline constexpr std::string_view kUploadNeedsKey =
    "the server address needs the server's key (ws://host:port/?key=…; `zelto-server key` prints it)";

using HostOutcome = std::expected<std::pair<manage::HostInfo, std::vector<manage::ServerAnswer>>, NetError>;

struct ManageOps {
    std::function<std::expected<manage::PluginAnswer, NetError>(
        const ServerAddress&, const std::string& key, const manage::PluginRequest&, const net::NetLimits&,
        net::NetLimits::Duration)>
        plugins;
    std::function<std::expected<manage::LibraryAnswer, NetError>(
        const std::string& link, const manage::LibraryRequest&, const net::NetLimits&, net::NetLimits::Duration)>
        library;
    std::function<std::expected<PublishedFile, NetError>(const ServerAddress&, const std::string& key,
                                                         const std::string& name, const Document&, const net::NetLimits&,
                                                         net::NetLimits::Duration)>
        upload;
    std::function<LinksOutcome(const ServerAddress&, const std::optional<std::string>& key, const std::string& file,
                               const std::string& owner_token, const std::vector<std::string>& revoke,
                               bool make_links, const net::NetLimits&, net::NetLimits::Duration)>
        share_links;
    std::function<HostOutcome(const ServerAddress&, const std::string& file, const std::string& owner_token,
                              const std::vector<manage::AdminRequest>&, const net::NetLimits&, net::NetLimits::Duration)>
        host;
    // The same requests with the server's key, for a file published with it (no owner token).
    std::function<std::expected<std::vector<manage::ServerAnswer>, NetError>(
        const ServerAddress&, const std::string& key, const std::vector<manage::AdminRequest>&, const net::NetLimits&,
        net::NetLimits::Duration)>
        keyed;
};

// A key that is absent, empty or white space only counts as none.
std::optional<std::string> request_usable_key(const std::optional<std::string>& key);

std::expected<manage::PluginAnswer, NetError> request_plugin_directory(const ManageOps& ops, const net::NetLimits& limits,
                                                                          std::string_view server,
                                                                          const manage::PluginRequest& request);
std::expected<manage::LibraryAnswer, NetError> request_library(const ManageOps& ops, const net::NetLimits& limits,
                                                                  const std::string& link,
                                                                  const manage::LibraryRequest& request);
std::expected<PublishedFile, NetError> request_publish_library(const ManageOps& ops, const net::NetLimits& limits,
                                                                  const LibraryUploadRequest& upload);
LinksOutcome request_links(const ManageOps& ops, const net::NetLimits& limits, const server_request::Links& r);
OwnerOutcome request_owner_action(const ManageOps& ops, const net::NetLimits& limits, const server_request::OwnerAction& r);
// By kind, the operation of the same kind, its result in that kind's response.
ServerResponse request_dispatch(const ManageOps& ops, const net::NetLimits& limits, ServerRequest request);

}  // namespace zelto
