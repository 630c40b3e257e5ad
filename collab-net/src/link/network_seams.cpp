/*
 * Fills the link's seams with the operations that really reach a server. Each seam is a lambda
 * that adds the TLS settings to the caller's address, limits and time-out, calls the matching
 * manage, publish or guest function, and reshapes the result where the link expects another type.
 * Refusals of the manage calls and of the code lookup pass through one helper that logs the
 * server's details. The lambdas hold copies of what they need, so they can be copied into
 * background threads.
 */
#include "zelto/collab_net/link/network_seams.hpp"

#include "zelto/collab_net/guest/guest_connect.hpp"
#include "zelto/collab_net/guest/publish.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"

#include <fmt/format.h>

namespace zelto {

namespace {

// The server's own report behind a refusal goes to the log; the caller shows the plain sentence.
template <class Outcome>
Outcome logged(Outcome got, const NetLogWarn& log) {
    // Three things must hold before a line is written: the call failed, a log function is set, and
    // the server sent details. The outcome itself goes on unchanged, details included.
    if (!got && log && !got.error().details.empty())
        log("zelto_collab_net::server", fmt::format("the server's own words: {}", got.error().details));
    return got;
}

}  // namespace

// Without tls the shared pointer is empty and own.get() gives null, which ws_open_setup answers by
// taking tls_client_config().
NetLinkSeams net_link_network_seams(std::optional<TlsConfig> tls, NetLogInfo log, NetLogWarn warn,
                                    SavedFormWriter saved) {
    // Shared by every thread the link starts, and kept alive by each of them.
    auto own = tls ? std::make_shared<const TlsConfig>(std::move(*tls)) : std::shared_ptr<const TlsConfig>();
    // ManageTarget carries a bare pointer to the TLS settings. It stays valid because each lambda
    // that uses target holds a copy of it, and with that a share in own, so a target must not be
    // kept past the call.
    const auto target = [own](const ServerAddress& server, const net::NetLimits& limits, net::NetLimits::Duration timeout) {
        return ManageTarget{server, limits, timeout, own.get()};
    };
    NetLinkSeams s;
    // Copied, not moved: the lambdas below still capture log and warn.
    s.hub_log = log;
    s.hub_warn = warn;
    s.manage.plugins = [target, warn](const ServerAddress& server, const std::string& key, const manage::PluginRequest& r,
                                     const net::NetLimits& limits, net::NetLimits::Duration timeout) {
        return logged(manage_plugins(target(server, limits, timeout), key, r), warn);
    };
    // The caller has a link and no parsed address, so the target goes out with an empty one and
    // serves only to carry limits, time-out and TLS settings.
    s.manage.library = [target, warn](const std::string& link, const manage::LibraryRequest& r, const net::NetLimits& limits,
                                     net::NetLimits::Duration timeout) {
        return logged(manage_library(target(ServerAddress{}, limits, timeout), link, r), warn);
    };
    // The return type is spelled out because the two returns differ: an unexpected error, or the
    // file taken out of a larger upload result.
    s.manage.upload = [target, warn, saved](const ServerAddress& server, const std::string& key, const std::string& name,
                                      const Document& doc, const net::NetLimits& limits,
                                      net::NetLimits::Duration timeout) -> std::expected<PublishedFile, NetError> {
        auto up = logged(manage_upload(target(server, limits, timeout), key, name, doc, saved), warn);
        if (!up) return std::unexpected(std::move(up.error()));
        return std::move(up->file);
    };
    // The key stays optional down to the request, since links can be asked for with the owner
    // token alone. This is the one manage call that also gets the info log.
    s.manage.share_links = [target, log, warn](const ServerAddress& server, const std::optional<std::string>& key,
                                         const std::string& file, const std::string& owner,
                                         const std::vector<std::string>& revoke, bool make_links,
                                         const net::NetLimits& limits, net::NetLimits::Duration timeout) -> LinksOutcome {
        return logged(manage_share_links(target(server, limits, timeout),
                                         ShareLinksRequest{key, file, owner, revoke, make_links}, log),
                      warn);
    };
    // The named fields become a pair, info first and answers second; request_owner_action reads
    // them by that position.
    s.manage.host = [target, warn](const ServerAddress& server, const std::string& file, const std::string& owner,
                             const std::vector<manage::AdminRequest>& requests, const net::NetLimits& limits,
                             net::NetLimits::Duration timeout) -> HostOutcome {
        auto got = logged(manage_host(target(server, limits, timeout), file, owner, requests), warn);
        if (!got) return std::unexpected(std::move(got.error()));
        return std::pair{std::move(got->info), std::move(got->answers)};
    };
    // Works by the server's key and names no file, so it yields answers without any hosting info.
    // request_owner_action puts an empty HostInfo in its place.
    s.manage.keyed = [target, warn](const ServerAddress& server, const std::string& key,
                                   const std::vector<manage::AdminRequest>& requests, const net::NetLimits& limits,
                                   net::NetLimits::Duration timeout) {
        return logged(manage_with_key(target(server, limits, timeout), key, requests), warn);
    };
    // Takes own directly, as Publish::run wants the TLS pointer and not a ManageTarget. The
    // document is shared, not copied, and nothing comes back here as a result to log.
    s.publish = [own, saved](GuestConfig config, ServerAddress server, std::string name, std::optional<std::string> key,
                             std::shared_ptr<const Document> doc, bool share) {
        Publish::run(std::move(config),
                     PublishRequest{std::move(server), std::move(name), std::move(key), std::move(doc), saved}, share,
                     own.get());
    };
    // The result goes to done, so this seam has no outcome to pass through the logging helper.
    s.connect = [own](boost::asio::io_context& io, const ServerAddress& server, net::NetLimits::Duration timeout,
                      const net::NetLimits& limits, GuestOpened done) {
        return guest_open(io, server, timeout, limits, std::move(done), own.get());
    };
    // The code is copied into a string for the call, and the resulting pair fills ResolvedCode in
    // the same order.
    s.resolve = [target, warn](const ServerAddress& server, std::string_view code, const net::NetLimits& limits,
                         net::NetLimits::Duration timeout) -> std::expected<ResolvedCode, NetError> {
        auto got = logged(manage_resolve_code(target(server, limits, timeout), std::string(code)), warn);
        if (!got) return std::unexpected(std::move(got.error()));
        return ResolvedCode{std::move(got->first), std::move(got->second)};
    };
    return s;
}

}  // namespace zelto
