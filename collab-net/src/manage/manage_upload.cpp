#include "zelto/collab_net/manage/manage_upload.hpp"

#include <fmt/format.h>

#include <functional>
#include <stop_token>
#include <thread>

#include "zelto/base/spawn_owned.hpp"

#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

constexpr std::string_view kUploadUnreadPrefix = "can't decode";

// `body` on a thread of its own, joined when the handle goes; none when no thread could start (the
// caller does it itself).
std::optional<std::jthread> manage_upload_beside(std::string name, std::function<void()> body, ThreadFailed failed) {
    auto t = spawn_owned_stoppable(std::move(name), [body = std::move(body)](const std::stop_token&) { body(); }, std::move(failed));
    if (!t) return std::nullopt;
    return std::move(*t);
}

UploadResult upload_result(const ServerAddress& server, const manage::FileInfo& info, const manage::NewLink& edit,
                           const manage::NewLink& view) {
    UploadResult r;
    r.file.server = server_display_text(server);
    r.file.file = info.id;
    r.file.name = info.name;
    r.file.edit = invite_app_link(Invite{server, info.id, edit.token, std::nullopt});
    r.file.view = invite_app_link(Invite{server, info.id, view.token, std::nullopt});
    r.file.edit_id = edit.link.id;
    r.file.view_id = view.link.id;
    r.join_server = server;
    r.join_file = info.id;
    r.join_token = edit.token;
    return r;
}

}  // namespace

bool manage_request_unread(const NetError& e) {
    if (e.kind == NetErrorKind::too_old) return true;
    // This program's server refuses what it can't decode in the codec's words, and closes.
    return e.kind == NetErrorKind::refused && e.reason.starts_with(kUploadUnreadPrefix);
}

std::expected<UploadResult, NetError> manage_upload(const ManageTarget& t, const std::optional<std::string>& key,
                                                       const std::string& name, const Document& document,
                                                       const SavedFormWriter& saved) {
    // The store the server will build from what is sent, made beside the encode and the upload: the
    // app holds it only once the server answers (at 100k layers, 25-60 ms off the wait).
    // A making that failed there (or found no thread) is made here, where its failure is the caller's.
    std::optional<CollabDoc> made;
    std::optional<std::jthread> maker = manage_upload_beside("upload-make", [&made, &document] { made = collab_doc_from_document(document); }, {});
    std::shared_ptr<const CollabDoc> held;
    const auto store = [&] {
        if (!held) {
            maker.reset();
            if (!made) made = collab_doc_from_document(document);
            held = std::make_shared<const CollabDoc>(std::move(*made));
        }
        return held;
    };
    // No key: the server keeps the file for a new owner, if it keeps files for anyone.
    const auto open = [&t, &key] { return key ? manage_open_keyed(t, *key) : manage_open_hosting(t, "", ""); };
    // The first connection is opened and let in beside the encode: its round trips needn't wait for it
    // (100k layers: 5-10 ms off the wait). A second, after a server that can't read the saved form, is not.
    // One that failed there says so as the upload's failure.
    std::optional<std::expected<ManageOpened, NetError>> early;
    std::optional<std::jthread> opener = manage_upload_beside("upload-open", [&early, &open] { early = open(); },
                                                              [&early](const ThreadFailure& why) {
                                                                  early = std::unexpected(NetError{
                                                                      NetErrorKind::local, fmt::format("the connection couldn't be opened: {}", why.what)});
                                                              });
    std::optional<manage::HostInfo> host;
    const auto send = [&](manage::AdminRequest request) -> std::expected<std::vector<manage::ServerAnswer>, NetError> {
        opener.reset();
        std::expected<ManageOpened, NetError> opened = early ? std::move(*early) : open();
        early.reset();
        if (!opened) return std::unexpected(std::move(opened.error()));
        host = std::move(opened->host);
        std::vector<manage::AdminRequest> upload;
        upload.push_back(std::move(request));
        return manage_run_on(std::move(*opened), std::move(upload));
    };
    std::optional<std::expected<std::vector<manage::ServerAnswer>, NetError>> got;
    if (saved)
        if (auto bytes = saved(document)) {
            got = send(manage::admin::PublishSaved{name, std::move(*bytes)});
            if (!*got && manage_request_unread(got->error())) got.reset();
        }
    if (!got) {
        auto changes = collab_snapshot_changes(*store());
        if (!changes) return std::unexpected(NetError{NetErrorKind::local, collab_error_text(changes.error())});
        got = send(manage::admin::Publish{name, std::move(*changes)});
    }
    if (!*got) return std::unexpected(std::move(got->error()));
    std::vector<manage::ServerAnswer> answers = std::move(**got);
    if (answers.empty()) return std::unexpected(NetError{NetErrorKind::answer, "the server didn't say where the file is"});
    const manage::ServerAnswer& first = answers.front();
    if (const auto* hosted = std::get_if<manage::answer::Hosted>(&first)) {
        UploadResult r = upload_result(t.server, hosted->file, hosted->edit, hosted->view);
        r.file.owner = hosted->owner;
        r.file.expires = hosted->expires;
        r.host = std::move(host);
        r.sent = store();
        r.seq = hosted->file.seq;
        return r;
    }
    if (const auto* published = std::get_if<manage::answer::Published>(&first)) {
        UploadResult r = upload_result(t.server, published->file, published->edit, published->view);
        r.host = std::move(host);
        r.sent = store();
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
