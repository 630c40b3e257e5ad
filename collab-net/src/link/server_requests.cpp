/*
 * Turns each kind of server request into one call of a ManageOps operation. The functions parse
 * the server address where there is one, settle which key to use, check that the operation is set,
 * and call it with the connect time-out from the limits; the first step that fails ends the
 * request with its error. They keep no state between calls, so the blocking methods and the
 * background threads of NetLink share them. request_dispatch picks the function by the request's
 * type and wraps its outcome in the matching response.
 */
#include "zelto/collab_net/link/server_requests.hpp"

#include <algorithm>

namespace zelto {

namespace {

// Answers for an operation that isn't set, in place of calling an empty function. Its kind is
// local: nothing was sent.
NetError unavailable() { return NetError{NetErrorKind::local, std::string(kRequestUnavailable)}; }

// True for an empty string too. The range from tab to carriage return covers the codes 9 to 13,
// whatever the locale.
bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// " ab\n" becomes "ab", and a string of spaces becomes empty. The result is a copy, so it doesn't
// depend on the viewed text.
std::string trimmed(std::string_view s) {
    const auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// Only decides whether there is a key: "  " gives none, while " k " comes back with its spaces,
// untrimmed.
std::optional<std::string> request_usable_key(const std::optional<std::string>& key) {
    if (!key || blank(*key)) return std::nullopt;
    return key;
}

// Unlike the other requests, this one trims the key from the address, so " k " goes out as "k".
std::expected<manage::PluginAnswer, NetError> request_plugin_directory(const ManageOps& ops, const net::NetLimits& limits,
                                                                          std::string_view server,
                                                                          const manage::PluginRequest& request) {
    auto parsed = parse_server_address(server);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    // The directory is open to anyone: an empty key still goes out.
    const std::string key = trimmed(server_key(parsed->query).value_or(""));
    if (!ops.plugins) return std::unexpected(unavailable());
    if (std::holds_alternative<manage::plugins::List>(request)) {
        // A listing is read only up to what one that passes the listing's checks can take, not the
        // bundle-sized message limit: a larger answer is refused while it comes in.
        net::NetLimits listing = limits;
        // The smaller value wins, so a message limit already set below the listing's size stays in
        // force. The caller's limits are const and shared with other requests, hence the copy.
        listing.server_message_max = std::min(listing.server_message_max, kPluginListingAnswerBytes);
        return ops.plugins(parsed->server, key, request, listing, limits.connect_timeout);
    }
    return ops.plugins(parsed->server, key, request, limits, limits.connect_timeout);
}

std::expected<manage::LibraryAnswer, NetError> request_library(const ManageOps& ops, const net::NetLimits& limits,
                                                                  const std::string& link,
                                                                  const manage::LibraryRequest& request) {
    if (!ops.library) return std::unexpected(unavailable());
    return ops.library(link, request, limits, limits.connect_timeout);
}

// The checks run from address to key to document to operation, and a user sees the first that
// fails. Nothing is sent before all four pass.
std::expected<PublishedFile, NetError> request_publish_library(const ManageOps& ops, const net::NetLimits& limits,
                                                                  const LibraryUploadRequest& upload) {
    auto parsed = parse_server_address(upload.server);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    // A key given with the upload wins over the one in the address. A blank one still counts as
    // given, so the address's key doesn't step in for it.
    const auto key = request_usable_key(upload.key ? upload.key : server_key(parsed->query));
    if (!key) return std::unexpected(NetError{NetErrorKind::local, std::string(kUploadNeedsKey)});
    // The document is dereferenced in the call below, so null has to end here.
    if (!upload.document) return std::unexpected(NetError{NetErrorKind::local, "there is no document to upload"});
    if (!ops.upload) return std::unexpected(unavailable());
    return ops.upload(parsed->server, *key, upload.name, *upload.document, limits, limits.connect_timeout);
}

LinksOutcome request_links(const ManageOps& ops, const net::NetLimits& limits, const server_request::Links& r) {
    auto parsed = parse_server_address(r.server);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    // No key is no error here: the request goes on with nullopt and the owner token.
    const auto key = request_usable_key(server_key(parsed->query));
    if (!ops.share_links) return std::unexpected(unavailable());
    return ops.share_links(parsed->server, key, r.file, r.owner_token, r.revoke, r.make_links, limits,
                           limits.connect_timeout);
}

OwnerOutcome request_owner_action(const ManageOps& ops, const net::NetLimits& limits, const server_request::OwnerAction& r) {
    auto parsed = parse_server_address(r.server);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    std::vector<manage::AdminRequest> actions;
    // The operations take a list, so the list holds one action or none.
    if (r.action) actions.push_back(*r.action);
    HostOutcome got;
    // Without an owner token a file published with the server's key is managed with that key.
    if (const auto key = request_usable_key(server_key(parsed->query)); key && r.owner_token.empty()) {
        // The file's name isn't passed on this route. An address with a key but a request with an
        // owner token takes the other branch, so the token goes first.
        if (!ops.keyed) return std::unexpected(unavailable());
        auto answers = ops.keyed(parsed->server, *key, actions, limits, limits.connect_timeout);
        if (!answers) return std::unexpected(std::move(answers.error()));
        got = std::pair{manage::HostInfo{}, std::move(*answers)};
    } else {
        // Also reached with neither key nor token; the empty token then goes out as it is.
        if (!ops.host) return std::unexpected(unavailable());
        got = ops.host(parsed->server, r.file, r.owner_token, actions, limits, limits.connect_timeout);
    }
    if (!got) return std::unexpected(std::move(got.error()));
    std::optional<manage::ServerAnswer> first;
    // At most one action was sent, so only the front answer is handed on. No answers leave it
    // unset.
    if (!got->second.empty()) first = std::move(got->second.front());
    // A link the server just made is handed on as the whole invite, not its bare token.
    if (first)
        if (auto* made = std::get_if<manage::answer::Link>(&*first))
            made->link.token = invite_app_link(Invite{parsed->server, made->link.link.file, made->link.token, {}});
    // By now a made link's token field holds the full invite link, so a caller must not build an
    // invite from it again.
    return std::pair{std::move(got->first), std::move(first)};
}

ServerResponse request_dispatch(const ManageOps& ops, const net::NetLimits& limits, ServerRequest request) {
    // Failures stay inside the response, so the caller gets the kind it asked for either way.
    return std::visit(
        [&](auto& r) -> ServerResponse {
            using R = std::decay_t<decltype(r)>;
            // The decay strips the reference from r's type, without which no comparison would
            // match. The last branch takes whatever isn't named above it, and a new alternative
            // would fail to compile there.
            if constexpr (std::is_same_v<R, server_request::PluginDirectory>)
                return response::PluginDirectory{request_plugin_directory(ops, limits, r.server, r.request)};
            else if constexpr (std::is_same_v<R, server_request::Library>)
                return response::Library{request_library(ops, limits, r.link, r.request)};
            else if constexpr (std::is_same_v<R, server_request::LibraryUpload>)
                return response::LibraryUpload{request_publish_library(ops, limits, r.upload)};
            else if constexpr (std::is_same_v<R, server_request::Links>)
                return response::Links{request_links(ops, limits, r)};
            else
                return response::OwnerAction{request_owner_action(ops, limits, r)};
        },
        request);
}

}  // namespace zelto
