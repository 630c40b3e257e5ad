#include "zelto/collab_net/link/network_seams.hpp"

#include "zelto/collab_net/guest/publish.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/collab_net/tls/connect_server.hpp"

namespace zelto {

NetLinkSeams net_link_network_seams(std::optional<TlsConfig> tls, NetLogInfo log, NetLogWarn warn) {
    // Shared by every thread the link starts, and kept alive by each of them.
    auto own = tls ? std::make_shared<const TlsConfig>(std::move(*tls)) : std::shared_ptr<const TlsConfig>();
    const auto target = [own](const ServerAddress& server, const NetLimits& limits, NetLimits::Duration timeout) {
        return ManageTarget{server, limits, timeout, own.get()};
    };
    NetLinkSeams s;
    s.hub_log = log;
    s.hub_warn = std::move(warn);
    s.manage.plugins = [target](const ServerAddress& server, const std::string& key, const manage::PluginRequest& r,
                                const NetLimits& limits, NetLimits::Duration timeout) {
        return manage_plugins(target(server, limits, timeout), key, r);
    };
    s.manage.library = [target](const std::string& link, const manage::LibraryRequest& r, const NetLimits& limits,
                                NetLimits::Duration timeout) {
        return manage_library(target(ServerAddress{}, limits, timeout), link, r);
    };
    s.manage.upload = [target](const ServerAddress& server, const std::string& key, const std::string& name,
                               const Document& doc, const NetLimits& limits,
                               NetLimits::Duration timeout) -> std::expected<PublishedFile, NetError> {
        auto up = manage_upload(target(server, limits, timeout), key, name, doc);
        if (!up) return std::unexpected(std::move(up.error()));
        return std::move(up->file);
    };
    s.manage.share_links = [target, log](const ServerAddress& server, const std::optional<std::string>& key,
                                         const std::string& file, const std::string& owner,
                                         const std::vector<std::string>& revoke, bool make_links,
                                         const NetLimits& limits, NetLimits::Duration timeout) -> LinksOutcome {
        return manage_share_links(target(server, limits, timeout), ShareLinksRequest{key, file, owner, revoke, make_links},
                                  log);
    };
    s.manage.host = [target](const ServerAddress& server, const std::string& file, const std::string& owner,
                             const std::vector<manage::AdminRequest>& requests, const NetLimits& limits,
                             NetLimits::Duration timeout) -> HostOutcome {
        auto got = manage_host(target(server, limits, timeout), file, owner, requests);
        if (!got) return std::unexpected(std::move(got.error()));
        return std::pair{std::move(got->info), std::move(got->answers)};
    };
    s.manage.keyed = [target](const ServerAddress& server, const std::string& key,
                              const std::vector<manage::AdminRequest>& requests, const NetLimits& limits,
                              NetLimits::Duration timeout) { return manage_with_key(target(server, limits, timeout), key, requests); };
    s.publish = [own](GuestConfig config, ServerAddress server, std::string name, std::optional<std::string> key,
                      std::shared_ptr<const Document> doc, bool share) {
        Publish::run(std::move(config), PublishRequest{std::move(server), std::move(name), std::move(key), std::move(doc)},
                     share, own.get());
    };
    s.connect = [own](const ServerAddress& server, NetLimits::Duration timeout, const NetLimits& limits) {
        return own ? connect_server(server, timeout, limits, *own) : connect_server(server, timeout, limits);
    };
    s.resolve = [target](const ServerAddress& server, std::string_view code, const NetLimits& limits,
                         NetLimits::Duration timeout) -> std::expected<ResolvedCode, NetError> {
        auto got = manage_resolve_code(target(server, limits, timeout), std::string(code));
        if (!got) return std::unexpected(std::move(got.error()));
        return ResolvedCode{std::move(got->first), std::move(got->second)};
    };
    return s;
}

}  // namespace zelto
