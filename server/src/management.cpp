/*
 * Carries out the requests that manage hosted files: publishing, links, join codes, renaming,
 * removal and ownership checks. manage_answer sends each request to its handler, and passes the
 * operator's on to operator_answer. Handlers that work on one existing file go through manage_own
 * first, while both forms of publish share the checks before decoding and the storing after it. A
 * publish without the admin right makes the connection the new file's owner by changing its
 * ManageIdentity, so the same object has to be passed for the connection's later requests. The
 * callbacks in ctx run only after the store has accepted the change.
 */
#include "zelto/server/management.hpp"

#include <fmt/format.h>

#include <array>
#include <set>

#include "zelto/base/overload.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/operator_service.hpp"
#include "zelto/server/saved_publish.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_secrets.hpp"

namespace zelto::server {

namespace {

namespace answer = manage::answer;

constexpr std::size_t kManageFileIdBytes = 12;
constexpr std::size_t kManageLinkIdBytes = 9;
constexpr std::size_t kManageTokenBytes = 24;
constexpr std::size_t kManageOwnerBytes = 32;
// Draws of a random join code before the request fails because each one was taken.
constexpr int kManageCodeTries = 8;
// A saved file packs its document: its read may take twice what the limit lets a publish of changes send,
// about what the same file sent as changes decodes to.
constexpr std::uint64_t kSavedReadPerByteSent = 2;

manage::ServerAnswer manage_failed(std::string_view why) { return answer::Failed{std::string(why)}; }

manage::FileInfo manage_info(const StoredFile& f) {
    return manage::FileInfo{f.id, f.name, f.created, f.updated, f.seq, f.bytes, 0};
}

// The stored digest is left out, so listing links can't give their tokens back: a token is told
// once, in the answer that makes the link.
manage::LinkInfo manage_link_info(const StoredLink& l) {
    return manage::LinkInfo{l.id, l.file, l.view ? Access::view : Access::edit, l.label, l.created};
}

// Empty when the file has no owner or no idle limit. Otherwise the time runs from the last
// opening, not the last change: opened at 1000 with 600 idle seconds gives 1600.
std::optional<std::uint64_t> manage_expires(const StoredFile& f) {
    if (f.owner_digest.empty() || f.idle_secs == 0) return std::nullopt;
    return f.opened + f.idle_secs;
}

// A new link as stored (its token's digest) and as its maker is told (the token itself).
std::expected<std::pair<StoredLink, manage::NewLink>, std::string> manage_new_link(ManageContext& ctx, const std::string& file,
                                                                                  Access access, std::string label) {
    // Nothing is written here: the caller stores the link, either on its own or together with a
    // new file.
    auto id = random_token(kManageLinkIdBytes);
    auto token = random_token(kManageTokenBytes);
    if (!id) return std::unexpected(id.error());
    if (!token) return std::unexpected(token.error());
    // The digest has to be taken before the token is moved into what the maker is told.
    StoredLink l{*id, file, access == Access::view, std::move(label), ctx.clock(), secret_digest(*token)};
    manage::NewLink told{manage_link_info(l), std::move(*token)};
    return std::pair{std::move(l), std::move(told)};
}

std::expected<manage::NewLink, std::string> manage_make_link(ManageContext& ctx, const std::string& file, Access access,
                                                             std::string label) {
    // Held over the count and the write, so two requests at once can't both take the file's last
    // free link.
    const auto bound = bound_lock(ctx.bounds, &BoundLocks::links);
    auto links = ctx.store.links(file);
    if (!links) return std::unexpected(store_told(ctx.told, links.error()));
    if (links->size() >= kMaxLinksPerFile) return std::unexpected(fmt::format(fmt::runtime(kTooManyLinks), kMaxLinksPerFile));
    auto made = manage_new_link(ctx, file, access, std::move(label));
    if (!made) return std::unexpected(made.error());
    if (auto ok = ctx.store.add_link(made->first); !ok) return std::unexpected(store_told(ctx.told, ok.error()));
    return std::move(made->second);
}

// Each name once, whether it wrote a comment or a reply. An empty set lets manage_publish_store
// skip the step that ties comments to the first member.
std::set<std::string> manage_comment_authors(const Document& doc) {
    std::set<std::string> out;
    for (const Comment& c : *doc.comments) {
        out.insert(c.message.author);
        for (const Message& m : c.replies) out.insert(m.author);
    }
    // Messages without an author name have nobody to be kept for.
    out.erase("");
    return out;
}

// The file when the connection may manage it, else the sentence.
std::expected<StoredFile, std::string> manage_own(ManageContext& ctx, const ManageIdentity& who, const std::string& file) {
    if (!server_text_plain(file)) return std::unexpected(std::string(kControlCharacters));
    // An owner's connection manages the one file in who.file, an admin's any file. This comes
    // before the store is asked, so the refusal is the same whether or not the file exists.
    if (!who.admin && (!who.owner_ok || !secrets_equal(who.file, file))) return std::unexpected(std::string(kNotYourFile));
    auto f = ctx.store.file(file);
    if (!f) return std::unexpected(store_told(ctx.told, f.error()));
    if (!*f) return std::unexpected(std::string(kNoSuchFile));
    return std::move(**f);
}

// A publish refused for the files kept, in all and from its address: checked before the file is read, and
// again with the new file's write under the lock of those bounds.
std::optional<manage::ServerAnswer> manage_files_full(ManageContext& ctx, const ManageIdentity& who) {
    {
        auto kept = ctx.store.counts("");
        if (!kept) return manage_failed(store_told(ctx.told, kept.error()));
        if (kept->files >= ctx.config.bounds.files)
            return manage_failed(fmt::format(fmt::runtime(kTooManyFiles), ctx.config.bounds.files));
    }
    // An admin is spared only the count by address; the bound on all files above holds for
    // everyone. Despite the constant's name, what is counted here is files kept from who.ip, not
    // files of one owner token.
    if (!who.admin) {
        auto kept = ctx.store.count_kept_from(who.ip);
        if (!kept) return manage_failed(store_told(ctx.told, kept.error()));
        if (*kept >= kMaxFilesPerOwner) return manage_failed(fmt::format(fmt::runtime(kTooManyOwned), kMaxFilesPerOwner));
    }
    return std::nullopt;
}

// What either form of a publish is refused before its file is read.
std::optional<manage::ServerAnswer> manage_publish_refused(ManageContext& ctx, const ManageIdentity& who,
                                                           const std::string& name, std::uint64_t payload_bytes) {
    // Without the admin right, publishing needs a server configured as open.
    if (!who.admin && !ctx.config.open) return manage_failed(kNeedsKey);
    // Sizes are compared in bytes but told in MB, rounded up: with a limit of 10, a payload of
    // 10485761 bytes is told as 11.
    const std::uint64_t limit = ctx.config.max_file_mb << 20;
    if (payload_bytes > limit)
        return manage_failed(fmt::format(fmt::runtime(kFileTooLarge), (payload_bytes + (1 << 20) - 1) >> 20,
                                         ctx.config.max_file_mb));
    if (name.size() > kMaxNameBytes) return manage_failed(fmt::format(fmt::runtime(kNameTooLong), kMaxNameBytes));
    if (!server_text_plain(name)) return manage_failed(kControlCharacters);
    // Last, as the only check here that has to ask the store.
    return manage_files_full(ctx, who);
}

// The new file of a publish's checked document, stored as `row`; `authors`, the names its comments are
// written under.
manage::ServerAnswer manage_publish_store(ManageContext& ctx, ManageIdentity& who, std::string name, PublishedDoc doc,
                                          const std::set<std::string>& authors, std::span<const std::uint8_t> row) {
    // Ids, tokens and links are all made before the lock is taken, so a failure among them leaves
    // nothing stored and the lock covers little more than the count and the write.
    auto id = random_token(kManageFileIdBytes);
    if (!id) return manage_failed(id.error());
    const std::uint64_t now = ctx.clock();
    StoredFile f;
    f.id = *id;
    f.name = std::move(name);
    f.created = f.updated = f.opened = now;
    // The size of the row as stored, which is what the file's info reports, not the size of the
    // decoded document.
    f.bytes = row.size();
    f.session = collab_hub_new_session_id();
    f.ip = who.ip;
    // The comments the file comes with are its publisher's, whose app joins it right after: they are
    // kept under the place the file's first session gives its first member, so they stay its to change.
    if (!authors.empty()) {
        // The document goes through a hub and comes back out, so `doc` has to be set again before
        // on_published receives it. The hub's next_client is stored with the file, so that its
        // session carries on after the place given to the publisher.
        auto made = doc.take();
        if (!made) return manage_failed(fmt::format("the file can't be read: {}", made.error()));
        HubDoc hub = collab_hub_new(std::move(*made), {}, [] { return 0; });
        f.next_client = hub.next_client;
        doc = PublishedDoc(std::move(hub.doc));
    }
    std::optional<std::string> owner;
    // A file published by an admin gets no owner token: it has no expiry, and manage_owner_matches
    // and manage_check accept no token for it.
    if (!who.admin) {
        auto token = random_token(kManageOwnerBytes);
        if (!token) return manage_failed(token.error());
        owner = std::move(*token);
        f.owner_digest = secret_digest(*owner);
        f.idle_secs = ctx.config.idle_secs;
    }
    // Both links go straight to create_file along with the file, so they need neither the per-file
    // count nor the links lock of manage_make_link.
    auto edit = manage_new_link(ctx, f.id, Access::edit, "");
    if (!edit) return manage_failed(edit.error());
    auto view = manage_new_link(ctx, f.id, Access::view, "");
    if (!view) return manage_failed(view.error());
    // The stored halves are copied out here; the halves holding the plain tokens stay behind for
    // the answer.
    const std::array<StoredLink, 2> links{edit->first, view->first};
    const std::vector<std::string> names(authors.begin(), authors.end());
    {
        const auto bound = bound_lock(ctx.bounds, &BoundLocks::files);
        // The first check ran without the lock. With a bound of 100 files and 99 kept, two
        // publishes may both pass it; here the second one finds 100 and is refused.
        if (auto full = manage_files_full(ctx, who)) return std::move(*full);
        if (auto ok = ctx.store.create_file(f, row, links, names); !ok) return manage_failed(store_told(ctx.told, ok.error()));
    }
    // Called after the lock's block has ended and with the file already in the store, so whoever
    // is told can look it up.
    if (ctx.on_published) ctx.on_published(f.id, std::move(doc));
    // The two answers differ in the owner token: Hosted carries it along with the expiry, and this
    // is the only time it is told, since the store has just its digest.
    if (!owner) return answer::Published{manage_info(f), std::move(edit->second), std::move(view->second)};
    // Later requests on this connection are the new owner's.
    who.file = f.id;
    // The identity holds one file: after a second publish on this connection, manage_own accepts
    // the new file and refuses the earlier one.
    who.owner_ok = true;
    return answer::Hosted{manage_info(f), std::move(edit->second), std::move(view->second), std::move(*owner), manage_expires(f)};
}

manage::ServerAnswer manage_publish(ManageContext& ctx, ManageIdentity& who, manage::admin::Publish& p,
                                    std::span<const std::uint8_t> payload) {
    if (auto no = manage_publish_refused(ctx, who, p.name, payload.size())) return std::move(*no);
    auto doc = collab_doc_from_snapshot(p.changes);
    if (!doc) return manage_failed(fmt::format("the file can't be read: {}", collab_error_text(doc.error())));
    // Read before the document is moved on to be stored.
    const std::set<std::string> authors = manage_comment_authors(doc->doc);
    // The request is kept as it came, written from the connection's buffer: a snapshot is the publish
    // request that makes the file (its name aside), and these changes were just found to build one.
    return manage_publish_store(ctx, who, std::move(p.name), std::move(*doc), authors, payload);
}

// The saved file's bytes, read as the app would open them; stored as they came behind their marker.
manage::ServerAnswer manage_publish_saved(ManageContext& ctx, ManageIdentity& who, manage::admin::PublishSaved& p,
                                          std::span<const std::uint8_t> payload) {
    if (auto no = manage_publish_refused(ctx, who, p.name, payload.size())) return std::move(*no);
    // The budget bounds what reading may take, not what was sent: a limit of 50 MB lets the read
    // use 100 MB.
    const std::uint64_t budget = (ctx.config.max_file_mb << 20) * kSavedReadPerByteSent;
    auto doc = saved_publish_check(p.bytes, budget);
    if (!doc) return manage_failed(fmt::format("the file can't be read: {}", doc.error()));
    // The names have to be collected now, as the document is given away to `making` just below.
    const std::set<std::string> authors = manage_comment_authors(*doc);
    // Its positions are made while the file is stored and answered and its publisher comes to join:
    // only the session needs them (100k layers: about 20 ms of the wait).
    PublishedDoc made = PublishedDoc::making(std::move(*doc));
    const StoreBytes row = stored_saved_row(p.bytes);
    // Swapping with an empty vector releases the memory, where clear() would keep the capacity. It
    // has to wait until the row has been built from these bytes.
    std::vector<std::uint8_t>().swap(p.bytes);
    return manage_publish_store(ctx, who, std::move(p.name), std::move(made), authors, row);
}

manage::ServerAnswer manage_join_code(ManageContext& ctx, const ManageIdentity& who, const manage::admin::JoinCode& r) {
    auto f = manage_own(ctx, who, r.file);
    if (!f) return manage_failed(f.error());
    auto links = ctx.store.links(r.file);
    if (!links) return manage_failed(store_told(ctx.told, links.error()));
    // The link by its id, or by its token as the app's sharing sends it.
    const std::string digest = secret_digest(r.link);
    // Points into `links`, which therefore has to stay alive and unchanged until the code is
    // stored.
    const StoredLink* found = nullptr;
    for (const StoredLink& l : *links)
        if (l.id == r.link || secrets_equal(l.digest, digest)) found = &l;
    // The extra value lets the app tell a missing link from other failures without reading the
    // sentence.
    if (found == nullptr) return answer::Failed{std::string(kNoSuchLink), answer::kFailedNoSuchLink};
    for (int i = 0; i < kManageCodeTries; ++i) {
        auto code = random_join_code();
        if (!code) return manage_failed(code.error());
        auto taken = ctx.store.code(*code);
        if (!taken) return manage_failed(store_told(ctx.told, taken.error()));
        // A code already in the store is skipped and another drawn, up to kManageCodeTries times.
        if (*taken) continue;
        // Read once, so that the stored time and the expiry told to the app agree.
        const std::uint64_t made = ctx.clock();
        // The digest stored is that of a token derived from the server's key and the code.
        // library_open compares it with the digest of the token a peer shows, just as it does for
        // a link.
        if (auto ok = ctx.store.add_code(
                StoredCode{*code, r.file, found->id, secret_digest(join_code_token(ctx.key, *code)), made});
            !ok)
            return manage_failed(store_told(ctx.told, ok.error()));
        // The app takes the code off what it offers once it stops admitting newcomers.
        std::optional<std::uint64_t> expires;
        // With code_secs at 0 no expiry is told. Otherwise a code made at 5000 with 600 seconds is
        // told to end at 5600.
        if (ctx.config.code_secs != 0) expires = made + ctx.config.code_secs;
        return answer::Code{std::move(*code), expires};
    }
    return manage_failed("no free join code was found: try again");
}

// Takes no identity, because each pair brings its own owner token. The answer has one entry for
// each pair in the order asked, so the app matches them by position: if the second of three fails,
// the result is file, nothing, file.
manage::ServerAnswer manage_check(ManageContext& ctx, const manage::admin::CheckFiles& r) {
    if (r.files.size() > kMaxCheckPairs) return manage_failed(fmt::format(fmt::runtime(kTooManyChecks), kMaxCheckPairs));
    answer::Owned out;
    for (const auto& [file, owner] : r.files) {
        if (!server_text_plain(file)) {
            out.files.emplace_back(std::nullopt);
            continue;
        }
        auto f = ctx.store.file(file);
        // A store error fails the whole request, since an empty entry would tell the app that the
        // file isn't its own.
        if (!f) return manage_failed(store_told(ctx.told, f.error()));
        // A missing file, one without an owner and a wrong token all give the same empty entry, so
        // the answer doesn't say which it was.
        if (!*f || (*f)->owner_digest.empty() || !secrets_equal((*f)->owner_digest, secret_digest(owner))) {
            out.files.emplace_back(std::nullopt);
            continue;
        }
        auto links = ctx.store.links(file);
        if (!links) return manage_failed(store_told(ctx.told, links.error()));
        manage::OwnedFile owned{(*f)->name, {}, manage_expires(**f)};
        for (const StoredLink& l : *links) owned.links.push_back(l.id);
        out.files.emplace_back(std::move(owned));
    }
    return out;
}

manage::ServerAnswer manage_links(ManageContext& ctx, const ManageIdentity& who, const manage::admin::Links& r) {
    if (auto f = manage_own(ctx, who, r.file); !f) return manage_failed(f.error());
    auto links = ctx.store.links(r.file);
    if (!links) return manage_failed(store_told(ctx.told, links.error()));
    answer::Links out;
    for (const StoredLink& l : *links) out.links.push_back(manage_link_info(l));
    return out;
}

manage::ServerAnswer manage_create_link(ManageContext& ctx, const ManageIdentity& who, manage::admin::CreateLink& r) {
    // Only the permission matters here; the file's row is not used further.
    if (auto f = manage_own(ctx, who, r.file); !f) return manage_failed(f.error());
    if (r.label.size() > kMaxNameBytes) return manage_failed(fmt::format(fmt::runtime(kNameTooLong), kMaxNameBytes));
    if (!server_text_plain(r.label)) return manage_failed(kControlCharacters);
    auto link = manage_make_link(ctx, r.file, r.access, std::move(r.label));
    if (!link) return manage_failed(link.error());
    return answer::Link{std::move(*link)};
}

manage::ServerAnswer manage_revoke(ManageContext& ctx, const ManageIdentity& who, const manage::admin::Revoke& r) {
    if (auto f = manage_own(ctx, who, r.file); !f) return manage_failed(f.error());
    auto gone = ctx.store.revoke_link(r.file, r.link);
    if (!gone) return manage_failed(store_told(ctx.told, gone.error()));
    if (!*gone) return answer::Failed{std::string(kNoSuchLink), answer::kFailedNoSuchLink};
    // Told once the link is gone from the store, so that anyone who then tries it again is checked
    // against the links that remain.
    if (ctx.on_revoked) ctx.on_revoked(r.file, r.link);
    return answer::Done{};
}

manage::ServerAnswer manage_remove(ManageContext& ctx, const ManageIdentity& who, const manage::admin::Remove& r) {
    if (auto f = manage_own(ctx, who, r.file); !f) return manage_failed(f.error());
    auto gone = ctx.store.remove_file(r.file);
    if (!gone) return manage_failed(store_told(ctx.told, gone.error()));
    // manage_own has just found the file, but another request may have removed it in between.
    if (!*gone) return manage_failed(kNoSuchFile);
    if (ctx.on_removed) ctx.on_removed(r.file, "the file was removed from the server");
    return answer::Done{};
}

manage::ServerAnswer manage_rename(ManageContext& ctx, const ManageIdentity& who, const manage::admin::Rename& r) {
    if (auto f = manage_own(ctx, who, r.file); !f) return manage_failed(f.error());
    // The same limits as for a name given at publishing, so renaming can't bring in one that
    // publishing refuses.
    if (r.name.size() > kMaxNameBytes) return manage_failed(fmt::format(fmt::runtime(kNameTooLong), kMaxNameBytes));
    if (!server_text_plain(r.name)) return manage_failed(kControlCharacters);
    if (auto ok = ctx.store.rename_file(r.file, r.name, ctx.clock()); !ok) return manage_failed(store_told(ctx.told, ok.error()));
    return answer::Done{};
}

}  // namespace

// False for a store error too: a caller can't tell that from a wrong token. A file without an
// owner matches nothing.
bool manage_owner_matches(ServerStore& store, const std::string& file, const std::string& owner) {
    if (file.empty() || owner.empty()) return false;
    auto f = store.file(file);
    if (!f || !*f || (*f)->owner_digest.empty()) return false;
    return secrets_equal((*f)->owner_digest, secret_digest(owner));
}

// `payload` has to be the bytes this very request was decoded from, and stay valid during the
// call: manage_publish stores them as the file's row. `who` may come back changed after a publish.
manage::ServerAnswer manage_answer(ManageContext& ctx, ManageIdentity& who, manage::AdminRequest request,
                                   std::span<const std::uint8_t> payload) {
    namespace admin = manage::admin;
    // The operator's requests, on a connection opened with the server's key only.
    const auto operator_only = [&](const auto& r) -> manage::ServerAnswer {
        // Owning a file isn't enough here; the check is made in one place for all the operator's
        // requests.
        if (!who.admin) return manage_failed(kOperatorOnly);
        return operator_answer(ctx, r);
    };
    // Both publishes and CreateLink are taken by non-const reference because their handlers move
    // names, labels or bytes out of the request, which is this function's own copy.
    return visit_every(request, Overload{
        [&](admin::Publish& p) { return manage_publish(ctx, who, p, payload); },
        [&](admin::PublishSaved& p) { return manage_publish_saved(ctx, who, p, payload); },
        [&](const admin::Links& r) { return manage_links(ctx, who, r); },
        [&](admin::CreateLink& r) { return manage_create_link(ctx, who, r); },
        [&](const admin::Revoke& r) { return manage_revoke(ctx, who, r); },
        [&](const admin::Remove& r) { return manage_remove(ctx, who, r); },
        [&](const admin::Rename& r) { return manage_rename(ctx, who, r); },
        [&](const admin::JoinCode& r) { return manage_join_code(ctx, who, r); },
        [&](const admin::CheckFiles& r) { return manage_check(ctx, r); },
        [&](const admin::Operator1& r) { return operator_only(r); },
        [&](const admin::Operator7& r) { return operator_only(r); },
        [&](const admin::Operator8& r) { return operator_only(r); },
        [&](const admin::Operator9& r) { return operator_only(r); },
        [&](const admin::Operator10& r) { return operator_only(r); },
        [&](const admin::Operator11& r) { return operator_only(r); },
    });
}

}  // namespace zelto::server
