#include "zelto/collab_net/manage/manage_upload.hpp"

#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

UploadResult upload_result(const ServerAddress& server, const manage::FileInfo& info, const manage::NewLink& edit,
                           const manage::NewLink& view) {
    UploadResult r;
    r.file.server = server_display_text(server);
    r.file.file = info.id;
    r.file.name = info.name;
    r.file.edit = invite_app_link(Invite{server, info.id, edit.token, std::nullopt});
    r.file.view = invite_app_link(Invite{server, info.id, view.token, std::nullopt});
    r.join_server = server;
    r.join_file = info.id;
    r.join_token = edit.token;
    return r;
}

}  // namespace

std::expected<UploadResult, NetError> manage_upload(const ManageTarget& t, const std::optional<std::string>& key,
                                                       const std::string& name, const Document& document) {
    auto store = std::make_shared<const CollabDoc>(collab_doc_from_document(document));
    auto changes = collab_snapshot_changes(*store);
    if (!changes) return std::unexpected(NetError{NetErrorKind::local, collab_error_text(changes.error())});
    std::vector<manage::AdminRequest> upload;
    upload.emplace_back(manage::admin::Publish{name, std::move(*changes)});
    std::vector<manage::ServerAnswer> answers;
    std::optional<manage::HostInfo> host;
    if (key) {
        auto got = manage_with_key(t, *key, std::move(upload));
        if (!got) return std::unexpected(got.error());
        answers = std::move(*got);
    } else {
        // No key: the server keeps the file for a new owner, if it keeps files for anyone.
        auto got = manage_host(t, "", "", std::move(upload));
        if (!got) return std::unexpected(got.error());
        host = std::move(got->info);
        answers = std::move(got->answers);
    }
    if (answers.empty()) return std::unexpected(NetError{NetErrorKind::answer, "the server didn't say where the file is"});
    const manage::ServerAnswer& first = answers.front();
    if (const auto* hosted = std::get_if<manage::answer::Hosted>(&first)) {
        UploadResult r = upload_result(t.server, hosted->file, hosted->edit, hosted->view);
        r.file.owner = hosted->owner;
        r.file.expires = hosted->expires;
        r.host = std::move(host);
        r.sent = std::move(store);
        r.seq = hosted->file.seq;
        return r;
    }
    if (const auto* published = std::get_if<manage::answer::Published>(&first)) {
        UploadResult r = upload_result(t.server, published->file, published->edit, published->view);
        r.host = std::move(host);
        r.sent = std::move(store);
        r.seq = published->file.seq;
        return r;
    }
    if (const auto* failed = std::get_if<manage::answer::Failed>(&first)) {
        PeerReason said = wire_peer_reason(failed->reason);
        return std::unexpected(NetError{NetErrorKind::refused, std::move(said.shown), {}, std::move(said.details)});
    }
    return std::unexpected(NetError{NetErrorKind::answer, "the server didn't say where the file is"});
}

}  // namespace zelto
