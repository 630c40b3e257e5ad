/*
 * Keeps the engine's table of live sessions and carries out the commands that ask a collaboration
 * server about a file. Records sit in the live state under their session id; a session is closed
 * on the link before its record is replaced, failed or pruned. The management commands settle
 * their arguments, send a request through live_owner_request or live_share_links_request, and turn
 * each layer of failure into a CmdError. Online-file records and open sessions follow a change
 * only after the server has answered, so a refusal leaves them as they were. Reads use the const
 * state, while writes go through engine_live.
 */
#include "live/live_sessions.hpp"

#include <limits>
#include <vector>

#include <spdlog/spdlog.h>

#include "zelto/base/named_logger.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/net_link.hpp"
#include "live/live_server.hpp"
#include <string>
#include <fmt/format.h>
#include "live/live_online.hpp"
#include "live/live_status.hpp"
#include "live/live_step.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab/messages.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

namespace {

bool tab_exists(const Engine& e, std::uint64_t id) {
    for (const DocTab& t : e.tabs())
        if (t.id == id) return true;
    return false;
}

// Does nothing without a link, so callers can go on to drop their records in an engine that has no
// network layer.
void close_on_link(Engine& e, std::uint64_t id) {
    if (e.live_state().link) engine_live(e).link->close_session(id);
}

}  // namespace

// The LiveWiringKey overload gives the state that can be changed; the plain live_state() is enough
// for reading.
LiveState& engine_live(Engine& e) { return e.live_state(LiveWiringKey{}); }
Prefs& engine_prefs(Engine& e) { return e.prefs(LiveWiringKey{}); }

// Only reads the counter. The start functions store the new id once the link has accepted it, so a
// refused start leaves the same id for the next try.
std::uint64_t live_next_session_id(const LiveState& live) {
    const std::uint64_t last = live.last_session_id;
    // A last id of 7 gives 8; the largest value stays as it is instead of wrapping round to 0.
    return last == std::numeric_limits<std::uint64_t>::max() ? last : last + 1;
}

void live_session_insert(Engine& e, LiveSession record) {
    // Ids are collected first because erasing a record while the loop stands on it would
    // invalidate the iterator.
    std::vector<std::uint64_t> replaced;
    for (const auto& [id, s] : e.live_state().sessions) {
        // Two records with no origin tab compare equal here, so sessions started with no file open
        // replace each other too.
        if (s.origin_tab != record.origin_tab) continue;
        // An ended record goes whatever the new one is. A running one goes only when both are
        // shown: a join that has no tab yet leaves the live session of tab 4 in place, while a new
        // hosted session shown in tab 4 replaces it.
        if (!live_status_active(s.status) || (record.tab && s.tab)) replaced.push_back(id);
    }
    for (std::uint64_t id : replaced) {
        close_on_link(e, id);
        engine_live(e).sessions.erase(id);
    }
    // Copied out so that the map key doesn't refer into the record being moved from.
    const std::uint64_t id = record.id;
    engine_live(e).sessions.insert_or_assign(id, std::move(record));
}

// Goes by the opening words of the message, case included, so a change to that sentence where it
// is made must be matched here.
bool live_failure_refused(std::string_view reason) { return reason.starts_with("The host refused"); }

void live_session_fail(Engine& e, std::uint64_t id, const std::string& message, bool for_good) {
    named_logger("zelto_engine::live")->warn("live session: {}", message);
    close_on_link(e, id);
    // The failed status keeps the bare message; only the notice gains the count of unconfirmed
    // changes. The longer notices put a full stop after the message, so it should come without
    // one.
    std::string notice = message;
    if (auto it = engine_live(e).sessions.find(id); it != engine_live(e).sessions.end()) {
        // Built afresh rather than edited: the server address, share, published file and
        // participant of the old record go unless copied below. The tab is left unset, so the
        // ended session no longer counts as shown.
        LiveSession ended;
        ended.id = id;
        // The tab that shows the session wins over the one it was started from, because
        // live_join_start looks for carried changes by origin tab.
        ended.origin_tab = it->second.tab ? it->second.tab : it->second.origin_tab;
        ended.status = live_status::Failed{message};
        // A guest's changes the host never confirmed are kept with the tab, never dropped unsaid.
        LiveSession& was = it->second;
        // The replica in use comes first; the carried one is what an earlier ending left on the
        // record.
        const std::shared_ptr<ClientReplica> replica = was.replica ? was.replica.shared() : was.carried.shared();
        const bool guest = was.participant ? was.participant->guest : was.carried != nullptr;
        if (guest && replica) {
            const std::size_t waiting = live_unconfirmed_changes(*replica);
            // With nothing waiting, the replica isn't kept and the short notice is enough.
            if (waiting > 0) {
                replica_mark_disconnected(*replica);
                // live_join_start finds this on the tab's record and takes its session, sequence
                // number, client id and secret as the resume point, unless the caller gave one.
                ended.carried = replica;
                // The copy the replica last matched: later edits of the tab are recorded against it.
                ended.synced_document = was.synced_document ? was.synced_document : doc_share(replica->local.doc);
                // Without a participant, the link saved by the earlier ending is passed on.
                ended.carried_link = was.participant ? was.participant->link : was.carried_link;
                ended.rejoin_refused = for_good;
                notice = for_good ? fmt::format("{}. {} of your changes didn't reach the host: they stay only in this tab, "
                                                "and joining the file from it by a new link or code brings them in",
                                                message, waiting)
                                  : fmt::format("{}. {} of your changes didn't reach the host: they stay in this tab, and "
                                                "joining again from it brings them in",
                                                message, waiting);
            }
        }
        // Comes last because `was` refers to this same record and is read up to here.
        it->second = std::move(ended);
    }
    // Sent even when no record has this id, so the reason still reaches the user.
    e.notify(std::move(notice));
}

// A replica holding two user batches and one follow-up counts as 2. A result of 0 makes
// live_session_fail let the replica go.
std::size_t live_unconfirmed_changes(const ClientReplica& replica) {
    std::size_t n = 0;
    for (const PendingBatch& b : replica.pending)
        if (b.origin != BatchOrigin::follow_up) ++n;
    return n;
}

void live_prune_sessions(Engine& e) {
    const std::optional<std::uint64_t> active = engine_current_tab_id(e);
    std::vector<std::uint64_t> removed;
    bool left_live = false;
    for (auto& [id, s] : engine_live(e).sessions) {
        // A session stays while its origin tab is active or still exists. One started with no tab
        // stays only as long as no tab is active.
        if (s.origin_tab ? (s.origin_tab == active || tab_exists(e, *s.origin_tab)) : !active) continue;
        // Shown or ended sessions have nowhere left to report to and are removed. A running one
        // that isn't shown yet takes the else branch and keeps going.
        if (s.tab || !live_status_active(s.status)) {
            removed.push_back(id);
            // Only a shown session that was fully live earns the notice; one that was reconnecting
            // or had failed goes without it.
            left_live = left_live || (s.tab && std::holds_alternative<live_status::Live>(s.status));
        } else {
            // Hands the pending session to the tab in front: a join begun with no file open
            // belongs to tab 7 once tab 7 is active. With no active tab, the origin becomes empty.
            s.origin_tab = active;
        }
    }
    // Removal waits until the loop is over, since erasing inside it would invalidate its iterator.
    for (std::uint64_t id : removed) {
        close_on_link(e, id);
        engine_live(e).sessions.erase(id);
    }
    // One notice covers the whole pass, however many sessions were removed.
    if (left_live) e.notify("The live session's file was closed, so you left the session");
}

// Callers can read fields without a null check, since a tab with no session gets the shared idle
// record. The reference lasts only as long as that record stays in the map.
const LiveSession& live_open_session(const Engine& e, std::optional<std::uint64_t> tab) {
    const auto id = live_session_of_tab(e.live_state(), tab);
    if (!id) return e.live_state().idle_session;
    return e.live_state().sessions.at(*id);
}

// Gives null instead of the idle record, so that nobody writes into the record shared by every tab
// without a session.
LiveSession* live_open_session_mut(Engine& e, std::optional<std::uint64_t> tab) {
    const auto id = live_session_of_tab(e.live_state(), tab);
    return id ? &engine_live(e).sessions.at(*id) : nullptr;
}

LiveParticipant live_participant_of(const SessionInfo& info) {
    // The values are matched by position, so their order must follow the fields of
    // LiveParticipant; two neighbouring texts swapped would still compile.
    return LiveParticipant{info.name,    info.color,     info.file_name,           info.pages,
                           info.link,    info.url,       info.address,             info.client_id,
                           info.role == SessionRole::guest, info.network, info.view_only,
                           info.identity_key, info.asked_name, info.name_from_hello};
}

std::string live_display_name(std::string_view user_name) {
    const std::string_view name = utf8_trim_white_space(user_name);
    // Compared after trimming and with case: " You " becomes empty, while "you" is kept as a name.
    if (name == "You") return {};
    return utf8_strip_controls(name, 64);
}

std::optional<std::uint64_t> live_json_whole(const Json& v) {
    // Unsigned numbers are taken first, so a value above the signed 64-bit maximum is never read
    // through the signed type.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

std::string_view live_status_text(const LiveStatus& status) {
    // Indexed by the position of the variant's alternative. The words must keep the order of
    // LiveStatus, and a new alternative needs a word here or the lookup runs past the end.
    static constexpr std::string_view kTexts[] = {"off", "connecting", "live", "reconnecting", "failed"};
    return kTexts[status.index()];
}

}  // namespace zelto

// The commands that talk to a collaboration server about a file rather than syncing it: what the
// server says about itself, the owner's management of a published file, and reports to its operator.
namespace zelto {

namespace {

constexpr std::size_t kReasonChars = 500;
constexpr const char* kOtherAnswer = "the server answered something else";

// Trimmed, control characters as spaces, at most 500 characters (every character counts).
std::string report_reason(std::string_view text) {
    // Each control character becomes one space, so a tab gives one and a carriage return with a
    // line feed gives two. Decoding whole characters keeps the bytes of a longer one from being
    // mistaken for controls.
    std::string spaced;
    const std::string_view trimmed = utf8_trim_white_space(text);
    for (std::size_t i = 0; i < trimmed.size();) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(trimmed, i, c);
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) spaced += ' ';
        else spaced.append(trimmed.substr(i, n));
        i += n;
    }
    // Cut by characters rather than bytes, and only after the replacement, so the added spaces
    // count towards the limit.
    return utf8_prefix(spaced, kReasonChars);
}

Json code_json(const std::optional<std::string>& code) {
    return code ? Json(collab_join_code_display(*code)) : Json(nullptr);
}

SharedLink clean_link(SharedLink link) {
    // A code that doesn't pass the cleaning is dropped alone; the link itself is still usable and
    // is kept.
    link.code = live_join_code_clean(link.code);
    return link;
}

}  // namespace

std::expected<OwnerReply, CmdError> live_owner_request(Engine& e, std::string_view command, std::string server,
                                                       std::string file, std::string owner,
                                                       std::optional<manage::AdminRequest> action) {
    // With no action the request asks only what the server says about itself, which is how
    // collab.serverInfo uses it.
    auto answer = live_server_request(
        e, server_request::OwnerAction{std::move(server), std::move(file), std::move(owner), std::move(action)});
    if (!answer) return std::unexpected(answer.error());
    // Failures are taken off from the outside in: no answer at all, an answer of another kind, a
    // refusal, then an action that failed.
    auto* owned = std::get_if<response::OwnerAction>(&*answer);
    if (!owned) return std::unexpected(CmdError::message(fmt::format("{}: {}", command, kOtherAnswer)));
    if (!owned->result) return std::unexpected(CmdError::message(owned->result.error().text));
    OwnerReply reply{live_host_info_clean(std::move(owned->result->first)), std::move(owned->result->second)};
    // A failed action arrives inside a successful reply. Turning it into an error here means
    // callers never meet a Failed answer.
    if (reply.answer)
        if (const auto* failed = std::get_if<manage::answer::Failed>(&*reply.answer))
            return std::unexpected(CmdError::message(failed->reason));
    return reply;
}

std::optional<server_request::Links> live_share_request(const Engine& e, std::optional<std::uint64_t> tab,
                                                       std::vector<std::string> ids, bool share) {
    const LiveSession& s = live_open_session(e, tab);
    // Sharing on the local network has no server to ask, and a session that is still connecting or
    // reconnecting is turned down as well.
    if (!s.share || s.share->local || !s.published || !std::holds_alternative<live_status::Live>(s.status))
        return std::nullopt;
    std::string owner = s.published->owner.value_or("");
    // When the session has no owner token, the record with the same file and server may hold one.
    // If none does, the request goes out with an empty owner.
    if (owner.empty())
        for (const OnlineFile& f : e.prefs().online_files)
            if (f.file == s.published->file && live_same_server(f.server, s.share->server)) {
                owner = f.owner;
                break;
            }
    return server_request::Links{s.share->server, s.published->file, std::move(owner), std::move(ids), share};
}

std::expected<std::optional<SharedLinks>, CmdError> live_share_links_request(Engine& e, server_request::Links request) {
    auto answer = live_server_request(e, std::move(request));
    if (!answer) return std::unexpected(answer.error());
    auto* links = std::get_if<response::Links>(&*answer);
    if (!links) return std::unexpected(CmdError::message(kOtherAnswer));
    // Three layers remain apart: a refusal is an error, an empty result is a success without
    // links, and a filled one holds the links.
    if (!links->result) return std::unexpected(CmdError::message(links->result.error().text));
    if (!*links->result) return std::optional<SharedLinks>{};
    // The server's answer has both links, whereas a SharedLinks may lack the view one, which is
    // why the readers of SharedLinks check for it.
    auto [edit, view] = std::move(**links->result);
    return std::optional<SharedLinks>{SharedLinks{clean_link(std::move(edit)), clean_link(std::move(view))}};
}

Json live_online_share_json(const std::optional<SharedLinks>& links) {
    const SharedLink* view = links && links->view ? &*links->view : nullptr;
    // All five keys are present in every case, with null for what is missing, so a reader needn't
    // test whether a key exists.
    return Json{{"shared", links.has_value()},
                {"code", links ? code_json(links->edit.code) : Json(nullptr)},
                {"viewCode", view ? code_json(view->code) : Json(nullptr)},
                {"editLink", links ? Json(links->edit.link) : Json(nullptr)},
                {"viewLink", view ? Json(view->link) : Json(nullptr)}};
}

CmdResult cmd_collab_server_info(const CmdCtx& ctx, const Json& args) {
    auto server = cmd_arg_str("collab.serverInfo", args, "server");
    if (!server) return std::unexpected(server.error());
    auto reply = live_owner_request(ctx.engine, "collab.serverInfo", std::string(utf8_trim_white_space(*server)), {},
                                    {}, std::nullopt);
    if (!reply) return std::unexpected(reply.error());
    return live_server_info_json(reply->info);
}

namespace {

constexpr const char* kManage = "collab.manageFile";

std::string_view access_text(Access a) { return a == Access::view ? "view" : "edit"; }

Json links_json(const std::vector<manage::LinkInfo>& links) {
    Json out = Json::array();
    for (const manage::LinkInfo& l : links)
        out.push_back(Json{{"id", l.id}, {"access", access_text(l.access)}, {"label", l.label}, {"created", l.created}});
    return Json{{"links", std::move(out)}};
}

std::optional<std::string> trimmed_opt(const Json& args, std::string_view key) {
    auto v = cmd_arg_str_opt(args, key);
    // A blank argument stays present as an empty text and is not treated as missing. In manageFile
    // an `owner` of spaces therefore counts as given and stops the lookup in the records.
    if (v) *v = std::string(utf8_trim_white_space(*v));
    return v;
}

// Share or unshare from the list of online files: asks only when the record doesn't answer it.
CmdResult share_toggle(Engine& e, const std::string& server, const std::string& file, const std::string& owner, bool on) {
    // Stays null when no record matches. The cases below depend on telling that apart from a
    // record that says the file isn't shared.
    const OnlineFile* record = nullptr;
    for (const OnlineFile& f : e.prefs().online_files)
        if (f.file == file && live_same_server(f.server, server)) {
            record = &f;
            break;
        }
    std::optional<SharedLinks> recorded;
    if (record && record->shared) recorded = SharedLinks{record->shared->edit, record->shared->view};
    // Links already on record are given back without asking, so sharing twice doesn't make a
    // second pair.
    if (on && recorded) return live_online_share_json(recorded);
    // A record without links means there is nothing to revoke, and the answer is simply "not
    // shared".
    if (!on && record && !recorded) return live_online_share_json(std::nullopt);
    if (!on && !record)
        return std::unexpected(CmdError::invalid_params(
            kManage, "the links others got aren't recorded on this computer: revoke them by id (action: links, then revoke)"));
    // Past the returns above, sharing always has no recorded links and unsharing always has them.
    // The list is thus empty when sharing and holds one or two ids when unsharing.
    std::vector<std::string> ids;
    if (recorded) {
        ids.push_back(recorded->edit.id);
        if (recorded->view) ids.push_back(recorded->view->id);
    }
    auto links = live_share_links_request(e, server_request::Links{server, file, owner, std::move(ids), on});
    if (!links) return std::unexpected(links.error());
    if (on && !*links) return std::unexpected(CmdError::message("the server made no links"));
    // Stored only after the server's answer, so a refused request leaves the record as it was.
    live_online_set_shared(e, server, file, *links);
    return live_online_share_json(*links);
}

}  // namespace

namespace {

// The server's key an address carries in its query, if any.
std::optional<std::string_view> live_address_key(std::string_view address) {
    const auto q = address.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    const auto key = query_param_value(address.substr(q + 1), "key");
    // An address whose key is blank counts as having none, just like one without a query.
    if (!key || utf8_trim_white_space(*key).empty()) return std::nullopt;
    return key;
}

}  // namespace

CmdResult cmd_collab_manage_file(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto file_arg = cmd_arg_str(kManage, args, "file");
    if (!file_arg) return std::unexpected(file_arg.error());
    const std::string file(utf8_trim_white_space(*file_arg));
    std::optional<std::string> server = trimmed_opt(args, "server");
    std::optional<std::string> owner = trimmed_opt(args, "owner");
    // A file this program published in a session open now is managed as it was published: with the
    // server's key when it went up with one (the key is kept in memory only, never in a record).
    if (!server)
        for (const auto& [id, s] : e.live_state().sessions)
            if (s.published && s.published->file == file && live_address_key(s.server)) {
                server = s.server;
                // A session without an owner token gives an empty text, which still counts as
                // known and skips the record lookup; the key in the address then stands in for the
                // token.
                if (!owner) owner = s.published->owner.value_or("");
                break;
            }
    // Runs when either part is missing. A server that was given narrows the search, and a value
    // already known is never overwritten by the record's.
    if (!server || !owner) {
        const std::vector<OnlineFile>& list = e.prefs().online_files;
        auto found = live_online_file_find(kManage, list, file, server);
        if (!found)
            return std::unexpected(CmdError::invalid_params(
                kManage, fmt::format("{} is missing, and {}", server ? "`owner`" : "`server`", found.error().text)));
        if (!server) server = list[*found].server;
        if (!owner) owner = list[*found].owner;
    }
    // An empty owner is enough only when the address carries the server's key; otherwise the
    // request would have nothing to prove the right to manage the file.
    if (owner->empty() && !live_address_key(*server))
        return std::unexpected(CmdError::invalid_params(
            kManage, "the file was published with the server's key, so this computer has no owner token for it: "
                     "its server's operator manages it (`zelto-server admin`), or give `owner`"));
    auto action_arg = cmd_arg_str(kManage, args, "action");
    if (!action_arg) return std::unexpected(action_arg.error());
    const std::string_view action = utf8_trim_white_space(*action_arg);
    // These two leave early because they go by the recorded links and send a Links request, not an
    // AdminRequest.
    if (action == "share" || action == "unshare") return share_toggle(e, *server, file, *owner, action == "share");
    manage::AdminRequest request;
    std::optional<std::string> revoked;
    if (action == "links") {
        request = manage::admin::Links{file};
    } else if (action == "createLink") {
        // Leaving `access` out gives the narrower right, view. A blank one isn't missing, so the
        // check below rejects it.
        const std::string access = trimmed_opt(args, "access").value_or("view");
        if (access != "view" && access != "edit")
            return std::unexpected(CmdError::invalid_params(kManage, "`access` must be \"edit\" or \"view\""));
        request = manage::admin::CreateLink{file, access == "edit" ? Access::edit : Access::view,
                                            cmd_arg_str_opt(args, "label").value_or("")};
    } else if (action == "revoke") {
        auto link = cmd_arg_str(kManage, args, "link");
        if (!link) return std::unexpected(link.error());
        request = manage::admin::Revoke{file, std::string(utf8_trim_white_space(*link))};
        // Kept aside because the request is moved away when it is sent, and the id is needed
        // afterwards to follow the revocation.
        revoked = std::get<manage::admin::Revoke>(request).link;
    } else if (action == "code") {
        auto link = cmd_arg_str(kManage, args, "link");
        if (!link) return std::unexpected(link.error());
        request = manage::admin::JoinCode{file, std::string(utf8_trim_white_space(*link))};
    } else if (action == "rename") {
        auto name = cmd_arg_str(kManage, args, "name");
        if (!name) return std::unexpected(name.error());
        request = manage::admin::Rename{file, std::move(*name)};
    } else if (action == "remove") {
        request = manage::admin::Remove{file};
    } else {
        return std::unexpected(CmdError::invalid_params(
            kManage, "`action` must be links, createLink, revoke, code, share, unshare, rename or remove"));
    }
    // Read before the request is moved into live_owner_request; afterwards it could no longer tell
    // which action ran.
    std::optional<std::string> new_name;
    if (const auto* r = std::get_if<manage::admin::Rename>(&request)) new_name = r->name;
    const bool removing = std::holds_alternative<manage::admin::Remove>(request);
    auto reply = live_owner_request(e, kManage, *server, file, *owner, std::move(request));
    if (!reply) return std::unexpected(reply.error());
    // An action was sent, so a reply without an answer is an error here, though it is normal for
    // collab.serverInfo.
    if (!reply->answer) return std::unexpected(CmdError::invalid_params(kManage, kOtherAnswer));
    // What the command says for the answer; none for a done, whose change this app follows below.
    std::optional<CmdResult> said = visit_every(*reply->answer, Overload{
        [](const manage::answer::Links& l) -> std::optional<CmdResult> { return links_json(l.links); },
        [](const manage::answer::Link& one) -> std::optional<CmdResult> {
            return Json{{"id", one.link.link.id}, {"access", access_text(one.link.link.access)}, {"link", one.link.token}};
        },
        [](const manage::answer::Code& code) -> std::optional<CmdResult> {
            auto clean = live_join_code_clean(code.code);
            // Unlike a link, this answer is nothing but the code, so one that fails the cleaning
            // fails the command.
            if (!clean) return std::unexpected(CmdError::invalid_params(kManage, kOtherAnswer));
            Json out{{"code", *clean}};
            if (code.expires) out["expires"] = *code.expires;
            return out;
        },
        [](const manage::answer::Done&) -> std::optional<CmdResult> { return std::nullopt; },
        alike<manage::answer::Ready, manage::answer::Published, manage::answer::Files, manage::answer::Failed,
              manage::answer::Hosted, manage::answer::Listing, manage::answer::Reports, manage::answer::Blocked,
              manage::answer::Owned>([](const auto&) -> std::optional<CmdResult> {
            // The remaining kinds are listed so the visitor covers the whole variant. Failed can't
            // arrive, as live_owner_request has already made it an error.
            return std::unexpected(CmdError::invalid_params(kManage, kOtherAnswer));
        }),
    });
    // A set value is the final result or error. Only Done passes this point, so the steps below
    // run for a change the server has confirmed.
    if (said) return std::move(*said);
    if (new_name) {
        // The same helper serves both uses: a name renames the record, and no name, as in the
        // removal below, takes it out.
        live_online_rename_or_remove(e, *server, file, new_name);
        live_online_rename_sessions(e, *server, file, *new_name);
    }
    if (revoked) live_online_link_revoked(e, *server, file, *revoked);
    if (removing) {
        live_online_rename_or_remove(e, *server, file, std::nullopt);
        live_online_close_sessions(e, *server, file);
    }
    return Json{{"done", true}};
}

CmdResult cmd_collab_report(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto text = cmd_arg_str("collab.report", args, "reason");
    if (!text) return std::unexpected(text.error());
    std::string reason = report_reason(*text);
    // Checked again after the cleaning, because a reason made only of control characters has
    // become only spaces by now.
    if (utf8_trim_white_space(reason).empty())
        return std::unexpected(
            CmdError::invalid_params("collab.report", "say in a few words what is wrong with the file (`reason`)"));
    const LiveSession& s = live_open_session(e, ctx.tab_id());
    // Only a guest in a live session can report; a host would be reporting its own file.
    if (!std::holds_alternative<live_status::Live>(s.status) || !s.participant || !s.participant->guest)
        return std::unexpected(CmdError::invalid_params(
            "collab.report", "join a file on a Zelto server first: reports go to that server's operator"));
    if (!s.server_info)
        return std::unexpected(CmdError::invalid_params(
            "collab.report", "this server doesn't take reports (it is older than this app); contact its operator another way"));
    if (e.live_state().link) engine_live(e).link->send(s.id, Report{std::move(reason)});
    return Json{{"sent", true}};
}

}  // namespace zelto
