/*
 * Uploads a document, makes share links for it if asked, then runs a guest session on the uploaded
 * file within the same call. The upload's answer fills in the config that the session joins with,
 * and progress and results go out through the config's inbox. A failed upload ends the run before
 * any session, as does a Leave that came in meanwhile, though only after the results have gone
 * out.
 */
#include "zelto/collab_net/guest/publish.hpp"

#include <fmt/format.h>

#include <vector>

#include "zelto/collab_net/guest/guest_session.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"

namespace zelto {

std::expected<std::pair<GuestConfig, UploadResult>, NetError> Publish::upload_and_prepare_join(
    const PublishRequest& request, GuestConfig config, const TlsConfig* tls) {
    if (!request.document) return std::unexpected(NetError{NetErrorKind::local, "there is no document to upload"});
    const ManageTarget t{request.server, config.limits, config.connect_timeout, tls};
    auto up = manage_upload(t, request.key, request.name, *request.document, request.saved);
    if (!up) return std::unexpected(std::move(up.error()));
    config.server = up->join_server;
    config.file = up->join_file;
    config.token = up->join_token;
    // What was sent is kept as the session's held file, so `sent` is already moved out of the
    // UploadResult handed back.
    config.held = HeldFile{up->seq, std::move(up->sent)};
    return std::pair{std::move(config), std::move(*up)};
}

void Publish::run(GuestConfig config, PublishRequest request, bool share, const TlsConfig* tls) {
    // Taken before config is moved into the upload, since a failure hands back no config to report
    // through.
    InboxHandle inbox = config.inbox;
    inbox.push(net_event::Status{status::Connecting{}});
    auto prepared = upload_and_prepare_join(request, std::move(config), tls);
    if (!prepared) {
        inbox.push(net_event::Status{status::Failed{fmt::format("Couldn't publish to the server: {}", prepared.error().text)}});
        return;
    }
    GuestConfig& session = prepared->first;
    UploadResult& up = prepared->second;
    std::optional<ShareOutcome> shared;
    if (share) {
        const ManageTarget t{request.server, session.limits, session.connect_timeout, tls};
        // An answer that came but holds nothing is told apart from a failed call, and becomes an
        // error of its own below.
        auto made = manage_share_links(
            t, ShareLinksRequest{request.key, up.join_file, up.file.owner.value_or(""), {}, true}, session.log);
        if (!made)
            shared = ShareOutcome(std::unexpected(std::move(made.error())));
        else if (!*made)
            shared = ShareOutcome(std::unexpected(NetError{NetErrorKind::answer, std::string(kNoLinksMade)}));
        else
            shared = ShareOutcome(std::move(**made));
    }
    // A failed share leaves the file published: the events go out and the session starts all the same.
    if (up.host) inbox.push(net_event::Hosting{std::move(*up.host)});
    inbox.push(net_event::Published{std::move(up.file)});
    if (shared) inbox.push(net_event::Shared{std::move(*shared)});

    // Commands sent while publishing: a Leave among them means the user left before the session.
    std::vector<GuestCommand> waiting;
    // Emptied before anything is sent back, or the loop would receive its own commands again.
    while (auto c = session.commands->try_receive()) {
        if (std::holds_alternative<guest_command::Leave>(*c)) return;
        waiting.push_back(std::move(*c));
    }
    for (auto& c : waiting) (void)session.commands->send(std::move(c));
    Guest::run(session);
}

}  // namespace zelto
