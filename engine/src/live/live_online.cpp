// The user's online-file records as sessions and server commands change them.
#include "live/live_online.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "live/live_server.hpp"
#include "live/live_sessions.hpp"
#include "live/live_start.hpp"
#include "live/live_step.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

namespace {

// Keeps the preferences' list of online files in step with sessions and server commands, and
// answers the commands that list, open and forget them. A record is identified by file id and
// server together, so one id may appear for several servers. Publishing and opening put a record
// at the front and the limit cuts from the end, so files not used lately drop out first. Share
// links live both in the record and in the sessions on that file, and live_online_set_shared
// updates the two together.
bool on_file(const LiveSession& s, std::string_view server, std::string_view file) {
    const auto endpoint = live_session_endpoint(s);
    return endpoint && endpoint->second == file && live_same_server(endpoint->first, server);
}

// The pointer goes into the list itself and is good only until the list changes; null without
// preferences or a matching record.
OnlineFile* record_of(Engine& e, std::string_view server, std::string_view file) {
    if (!e.prefs) return nullptr;
    auto& list = e.prefs->online_files;
    const auto it = std::ranges::find_if(list, [&](const OnlineFile& f) { return f.file == file && live_same_server(f.server, server); });
    return it == list.end() ? nullptr : &*it;
}

std::optional<OnlineShared> as_record(const std::optional<SharedLinks>& links) {
    if (!links) return std::nullopt;
    return OnlineShared{links->edit, links->view};
}

void keep_limit(Engine& e) {
    if (e.prefs && e.prefs->online_files.size() > kOnlineFilesKept) e.prefs->online_files.resize(kOnlineFilesKept);
}

}  // namespace

// Cleans the record in place and returns false when it can't be kept, in which case it may already
// be partly changed. A bad server, file id, owner token or edit link fails it; a bad view link or
// bad sharing details are only cleared.
bool online_file_sanitize(OnlineFile& f) {
    auto clean_token = [](std::string_view s, std::size_t max) {
        // Empty text fails too, so each field checked with this is required unless its caller
        // clears it instead. Spaces count as unfit along with control characters; bytes of 0x80
        // and above pass.
        if (s.empty() || s.size() > max) return false;
        for (unsigned char c : s)
            if (c <= 0x20 || c == 0x7F) return false;
        return true;
    };
    std::string_view srv = f.server;
    // Without a query, find gives npos and substr keeps the whole text. The query is cut before
    // the trimming, so blanks that stood in front of it go as well.
    srv = srv.substr(0, srv.find('?'));
    while (!srv.empty() && std::isspace(static_cast<unsigned char>(srv.front()))) srv.remove_prefix(1);
    while (!srv.empty() && std::isspace(static_cast<unsigned char>(srv.back()))) srv.remove_suffix(1);
    f.server = std::string(srv);
    if (!(f.server.starts_with("ws://") || f.server.starts_with("wss://")) || !clean_token(f.server, 512)) return false;
    // The id is 1 to 64 characters of letters, digits, hyphen and underscore: a-b_1 passes, a/b
    // doesn't.
    if (f.file.empty() || f.file.size() > 64) return false;
    for (unsigned char c : f.file)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    if (!clean_token(f.owner, 512 * 4)) return false;
    auto link_ok = [&](const std::string& l) { return clean_token(l, 2048) && l.find("://") != std::string::npos; };
    if (!link_ok(f.edit)) return false;
    if (!link_ok(f.view)) f.view.clear();
    // Name: trimmed, no control characters, at most 256 characters.
    std::string name;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < f.name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(f.name[i]);
        if (c < 0x20 || c == 0x7F) continue;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and aren't counted, so the limit
        // is in characters and the cut never splits one. A name of 300 two-byte characters keeps
        // 256 of them, which is 512 bytes.
        if ((c & 0xC0) != 0x80) {
            if (chars == 256) break;
            ++chars;
        }
        name.push_back(static_cast<char>(c));
    }
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    // A name of blanks only is already empty by now and stays so; an empty name doesn't fail the
    // record.
    std::size_t lead = 0;
    while (lead < name.size() && std::isspace(static_cast<unsigned char>(name[lead]))) ++lead;
    f.name = name.substr(lead);
    // Sharing depends on its edit link: without a usable one the view link goes too, while a bad
    // view link alone leaves the edit link in place.
    if (f.shared && !(link_ok(f.shared->edit.link))) f.shared.reset();
    if (f.shared && f.shared->view && !link_ok(f.shared->view->link)) f.shared->view.reset();
    if (f.shared) {
        f.shared->edit.code = live_join_code_clean(f.shared->edit.code);
        if (f.shared->view) f.shared->view->code = live_join_code_clean(f.shared->view->code);
    }
    return true;
}

std::expected<std::size_t, CmdError> live_online_file_find(std::string_view command, const std::vector<OnlineFile>& list,
                                                          std::string_view file, const std::optional<std::string>& server) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].file != file || (server && !live_same_server(list[i].server, *server))) continue;
        // A second match is an error, not a choice of the first. With the same id on two servers,
        // the caller must name the server; with it named, the other server's record is skipped
        // above.
        if (found)
            return std::unexpected(CmdError::invalid_params(std::string(command),
                                                            "files on several servers have that id: say which with `server`"));
        found = i;
    }
    if (!found)
        return std::unexpected(CmdError::invalid_params(
            std::string(command), "no online file with that id is recorded on this computer (`collab.files` lists them)"));
    return *found;
}

// Empty links mean the file is no longer shared, and clear what sessions and record held.
void live_online_set_shared(Engine& e, std::string_view server, std::string_view file, const std::optional<SharedLinks>& links) {
    // Done before the record is looked up, because a session can have the file open while no
    // record of it is kept here.
    for (auto& [id, s] : e.live_state.sessions)
        if (s.share && on_file(s, server, file)) s.share->links = links;
    OnlineFile* f = record_of(e, server, file);
    if (!f) return;
    std::optional<OnlineShared> now = as_record(links);
    if (f->shared == now) return;
    f->shared = std::move(now);
    keep_limit(e);
}

void live_record_share_links(Engine& e, const std::optional<SharedLinks>& links) {
    LiveSession* s = live_open_session_mut(e);
    if (!s) return;
    // With an endpoint the change reaches the record and every session on that file; without one
    // only the open session can hold the links.
    if (const auto endpoint = live_session_endpoint(*s)) {
        live_online_set_shared(e, endpoint->first, endpoint->second, links);
    } else if (s->share) {
        s->share->links = links;
    }
}

void live_online_record_published(Engine& e, const LiveSession& s, const PublishedFile& file, std::uint64_t now) {
    // Only a file that came with an owner token is recorded, as the record is that of its owner.
    if (!e.prefs || !file.owner || file.owner->empty()) return;
    OnlineFile f;
    f.server = live_server_without_query(s.server);
    f.file = file.file;
    f.name = file.name;
    f.owner = *file.owner;
    f.edit = file.edit;
    f.view = file.view;
    f.created = now;
    f.opened = now;
    // Cleaned before the comparison below, so the server and id compared are the ones that will be
    // stored.
    if (!online_file_sanitize(f)) return;
    auto& list = e.prefs->online_files;
    // An older record of the same file is replaced whole: its creation time and sharing details
    // aren't carried over.
    std::erase_if(list, [&](const OnlineFile& o) { return o.file == f.file && live_same_server(o.server, f.server); });
    list.insert(list.begin(), std::move(f));
    keep_limit(e);
}

// A name renames the record; no name removes it. Without a record nothing happens.
void live_online_rename_or_remove(Engine& e, std::string_view server, std::string_view file,
                                  const std::optional<std::string>& name) {
    OnlineFile* f = record_of(e, server, file);
    if (!f) return;
    if (name) {
        // The first trim keeps outer blanks from using up the 256; the second removes blanks that
        // taking out control characters can leave at the ends.
        f->name = std::string(utf8_trim_white_space(utf8_strip_controls(utf8_trim_white_space(*name), 256)));
    } else {
        std::vector<OnlineFile>& list = e.prefs->online_files;
        // The pointer from record_of lies in this same vector, so the difference is the record's
        // index. The pointer must not be used after the erase.
        list.erase(list.begin() + (f - list.data()));
    }
    keep_limit(e);
}

void live_online_close_sessions(Engine& e, std::string_view server, std::string_view file) {
    // The ids are gathered first because erasing a session while walking the map would invalidate
    // the iterator in use.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, s] : e.live_state.sessions)
        if (on_file(s, server, file)) ids.push_back(id);
    for (std::uint64_t id : ids) {
        if (e.live_state.link) e.live_state.link->close_session(id);
        e.live_state.sessions.erase(id);
    }
}

std::string live_server_display(std::string_view address) {
    // The query goes first, so that a scheme mark inside it can't be taken for the address's own.
    std::string_view t = address.substr(0, address.find('?'));
    if (const auto scheme = t.find("://"); scheme != std::string_view::npos) t.remove_prefix(scheme + 3);
    while (t.ends_with('/')) t.remove_suffix(1);
    return std::string(t);
}

// Ended sessions are passed over, so a file whose session has ended can be opened anew.
const LiveSession* live_online_session_for_file(const Engine& e, const OnlineFile& f) {
    for (const auto& [id, s] : e.live_state.sessions)
        if (live_status_active(s.status) && on_file(s, f.server, f.file)) return &s;
    return nullptr;
}

namespace {

std::expected<std::size_t, CmdError> file_arg(const Engine& e, std::string_view command, const Json& args) {
    auto file = cmd_arg_str(command, args, "file");
    if (!file) return std::unexpected(file.error());
    std::optional<std::string> server = cmd_arg_str_opt(args, "server");
    if (server) *server = std::string(utf8_trim_white_space(*server));
    // An empty list that outlives the call, so both branches below give a reference and nothing is
    // copied. Without preferences the search therefore fails, and callers that got an index may
    // use the preferences unchecked.
    static const std::vector<OnlineFile> kNone;
    return live_online_file_find(command, e.prefs ? e.prefs->online_files : kNone, utf8_trim_white_space(*file), server);
}

Json code_or_null(const std::optional<std::string>& code) {
    return code ? Json(collab_join_code_display(*code)) : Json(nullptr);
}

// Null when the session has no tab or its tab is closed. The index holds only until tabs are
// opened, closed or moved.
Json tab_index_json(const Engine& e, std::optional<std::uint64_t> tab) {
    if (!tab) return nullptr;
    for (std::size_t i = 0; i < e.tabs.size(); ++i)
        if (e.tabs[i].id == *tab) return i;
    return nullptr;
}

// No owner token and none of the record's own links: the list goes to scripts and plugins.
Json file_json(const Engine& e, const OnlineFile& f) {
    const LiveSession* s = live_online_session_for_file(e, f);
    const SharedLink* view = f.shared && f.shared->view ? &*f.shared->view : nullptr;
    return Json{{"server", f.server},
                {"host", live_server_display(f.server)},
                {"file", f.file},
                {"name", f.name},
                {"created", f.created},
                {"opened", f.opened},
                {"shared", f.shared.has_value()},
                {"code", f.shared ? code_or_null(f.shared->edit.code) : Json(nullptr)},
                {"viewCode", view ? code_or_null(view->code) : Json(nullptr)},
                {"state", "unknown"},
                {"expires", nullptr},
                {"session", s ? Json(s->id) : Json(nullptr)},
                {"document", s ? tab_index_json(e, s->tab) : Json(nullptr)},
                {"hasOwnerToken", !f.owner.empty()}};
}

Json open_result(const OnlineFile& f, std::uint64_t session, std::string_view status, Json document, bool already) {
    return Json{{"session", session}, {"status", status},   {"document", std::move(document)}, {"alreadyOpen", already},
                {"file", f.file},     {"server", f.server}, {"name", f.name}};
}

std::uint64_t now_secs(const Engine& e) {
    const std::int64_t t = e.context ? e.context->unix_clock() : engine_system_unix_secs();
    // Clamped before the cast, since a clock reading of -1 would otherwise become
    // 18446744073709551615.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(t, 0));
}

}  // namespace

// Joins by the record's edit link and returns the session's id; the owner token isn't passed on
// here.
std::expected<std::uint64_t, CmdError> live_online_open_at(Engine& e, std::string_view command, std::size_t index,
                                                           std::optional<ResumePoint> resume) {
    if (!e.prefs || index >= e.prefs->online_files.size())
        return std::unexpected(CmdError::invalid_params(std::string(command), "no such file"));
    // A copy, so what follows doesn't hang on a reference into a list that is reordered below.
    const OnlineFile f = e.prefs->online_files[index];
    PublishedFile published{f.server, f.file, f.name, f.edit, f.view, std::nullopt, std::nullopt};
    LiveShare share;
    share.server = f.server;
    if (f.shared) share.links = SharedLinks{f.shared->edit, f.shared->view};
    auto id = live_join_start(e, command, f.edit, std::move(published), std::move(share), std::move(resume));
    // On failure the list is untouched: the record keeps its place and its opened time.
    if (!id) return std::unexpected(id.error());
    // The session answers for the file on its server, as the record names them.
    LiveSession& s = e.live_state.sessions.at(*id);
    s.server = f.server;
    s.file = f.file;
    auto& list = e.prefs->online_files;
    // The index was checked before the join started, so live_join_start must leave the order of
    // this list as it was.
    OnlineFile moved = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    moved.opened = now_secs(e);
    list.insert(list.begin(), std::move(moved));
    keep_limit(e);
    return *id;
}

CmdResult cmd_collab_files(const CmdCtx& ctx, const Json& args) {
    const Engine& e = ctx.engine;
    if (args.is_object() && args.contains("refresh")) {
        if (!args["refresh"].is_boolean())
            return std::unexpected(CmdError::invalid_params("collab.files", "`refresh` must be true or false"));
        // Asking for a refresh gives an error instead of the stored list; false is the same as
        // leaving it out.
        if (args["refresh"].get<bool>())
            return std::unexpected(CmdError::unavailable("collab.files", "asking the servers isn't in this build yet"));
    }
    Json files = Json::array();
    if (e.prefs)
        for (const OnlineFile& f : e.prefs->online_files) files.push_back(file_json(e, f));
    return Json{{"files", std::move(files)}, {"problems", Json::array()}, {"max", kOnlineFilesKept}};
}

CmdResult cmd_collab_open_file(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto index = file_arg(e, "collab.openFile", args);
    if (!index) return std::unexpected(index.error());
    const OnlineFile& f = e.prefs->online_files[*index];
    // A file already in an active session isn't joined a second time; its tab is brought to the
    // front instead.
    if (const LiveSession* s = live_online_session_for_file(e, f)) {
        Json document = tab_index_json(e, s->tab);
        // When the session has no open tab the document is null, and the current tab stays as it
        // is.
        if (document.is_number()) e.active = document.get<std::size_t>();
        return open_result(f, s->id, live_status_text(s->status), std::move(document), true);
    }
    auto id = live_online_open_at(e, "collab.openFile", *index, std::nullopt);
    if (!id) return std::unexpected(id.error());
    // Opening moved the record to the front, so the index found earlier no longer names it. After
    // opening index 2, that record is at 0 and the old 0 and 1 are at 1 and 2.
    return open_result(e.prefs->online_files.front(), *id, "connecting", nullptr, false);
}

// Removes only the record on this computer: running sessions go on, and the answer says the file
// is still on its server.
CmdResult cmd_collab_forget_file(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto index = file_arg(e, "collab.forgetFile", args);
    if (!index) return std::unexpected(index.error());
    auto& list = e.prefs->online_files;
    // Moved out before the erase, because the answer still needs its file id and server.
    const OnlineFile gone = std::move(list[*index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
    return Json{{"forgotten", true}, {"file", gone.file}, {"server", gone.server}, {"onServer", true}};
}

}  // namespace zelto
