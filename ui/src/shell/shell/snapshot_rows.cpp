// The snapshot's lists: tabs, online files and presentation hotspots, and the comments state.
#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "zelto/engine/tab_name.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/online_files.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/comments/thread_view.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "shell/tab_bar.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/live/online.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto::shell {
namespace {

// Both the file and the server have to match, since the same file id may exist on two servers. The
// pointer leads into the preferences' own list, so it must not be kept past a change to that list.
const OnlineFile* online_record(const Prefs& prefs, const LiveSession& s) {
    for (const OnlineFile& f : prefs.online_files)
        if (f.file == s.file && live_same_server(f.server, s.server)) return &f;
    return nullptr;
}


const char* online_state_name(OnlineStatus s) {
    switch (s) {
        case OnlineStatus::online: return "online";
        case OnlineStatus::gone: return "gone";
        case OnlineStatus::unknown: break;
    }
    return "unknown";
}

}  // namespace

// Works out each tab's "live" word in two steps: first from its session, then from its marker,
// which has the last word. A tab with neither keeps null.
Json snapshot_tabs(const UiState& ui) {
    Json out = Json::array();
    const LiveState& live = ui_engine(ui).live_state();
    for (const DocTab& tab : ui_engine(ui).tabs()) {
        const auto session = live_session_of_tab(live, tab.id);
        const auto it = session ? live.sessions.find(*session) : live.sessions.end();
        // With no session found this falls back to the idle one, so `rec` can always be bound. The
        // checks below still test `it`, so the idle session never gives a tab a word.
        const LiveSession& rec = it != live.sessions.end() ? it->second : live.idle_session;
        Json kind = nullptr;
        // A session counts once it is shown in this very tab and done publishing.
        if (it != live.sessions.end() && rec.tab == tab.id && !rec.publishing) {
            const OnlineFile* file = rec.kind == LiveSessionKind::onlineFile ? online_record(ui_engine(ui).prefs(), rec) : nullptr;
            // "private" needs all three: a record of the file, no sharing noted in it and nobody
            // else present. A live session has no record looked up for it, so it is "shared" even
            // when the user is alone.
            kind = file && !file->shared && live_other_people(rec) == 0 ? "private" : "shared";
        }
        // Put after the session's word in order to replace it. This also covers a lost tab whose
        // session no longer counts above and would otherwise read null.
        if (tab_marker(ui_engine(ui), tab.id) == TabMarker::Lost) kind = "lost";
        if (tab_marker(ui_engine(ui), tab.id) == TabMarker::Quiet) kind = "not responding";
        out.push_back(Json{{"name", engine_tab_name(tab)}, {"live", kind}});
    }
    return out;
}

// `live` may be null, and then nobody is taken to be in any file. A row is "shared" when sharing
// is on record or when others are in the file right now, so it can change without a change to the
// stored file.
Json online_file_rows(const std::vector<OnlineFile>& files, const LiveState* live) {
    Json out = Json::array();
    for (const OnlineFile& f : files) {
        const bool others_in = live && live_online_others_in(*live, f.server, f.file);
        out.push_back(Json{{"file", f.file},
                           {"name", f.name},
                           {"detail", online_file_detail(f, others_in)},
                           {"shared", f.shared.has_value() || others_in},
                           {"state", online_state_name(f.state)},
                           {"hasOwnerToken", online_file_has_owner_token(f)}});
    }
    return out;
}

Json hotspot_rows(std::span<const HotspotRow> rows) {
    Json out = Json::array();
    for (const HotspotRow& h : rows)
        out.push_back(Json{{"id", h.id},
                           {"rect", Json::array({snapshot_number(h.rect.x0), snapshot_number(h.rect.y0),
                                                 snapshot_number(h.rect.x1), snapshot_number(h.rect.y1)})}});
    return out;
}

// Most keys are null when there is nothing to tell, while "mentions" is an empty list then. `tab`
// may be null and matters only for the delete question.
Json comments_snapshot(const UiState& ui, const WindowUi& w, const DocTab* tab) {
    const CommentsUi& c = *w.comments;
    Json out = Json::object();
    out["open"] = c.open_thread ? Json(*c.open_thread) : Json(nullptr);
    out["draft"] = c.new_comment ? Json::array({snapshot_number(c.new_comment->first), snapshot_number(c.new_comment->second)})
                                 : Json(nullptr);
    // A draft closed unposted keeps its text for the next one: a controller reads it as the box shows it.
    out["draftText"] = c.new_comment || !c.draft.empty() ? Json(c.draft) : Json(nullptr);
    out["filter"] = std::string(cmd_comment_filter_word(comment_filter_kind(c.filter)));
    out["sort"] = c.sort_by_page ? "page" : "date";
    out["search"] = c.search;
    out["editing"] = c.edit ? Json::array({c.edit->thread, c.edit->index}) : Json(nullptr);
    // The suggestions can outlast their popup, so they are listed only while it is showing.
    out["mentions"] = c.mentions_showing ? json_ser_strings(c.mentions) : Json::array();
    Json asked = nullptr;
    // Null unless all three steps succeed: a delete was asked for, the thread is still found in
    // this tab, and there is a question for this user. A thread that has gone meanwhile therefore
    // drops the question.
    if (c.delete_asked)
        if (const Comment* thread = comment_thread_of(tab, *c.delete_asked))
            if (auto question = comment_delete_question(*thread, comment_user(ui, tab))) asked = *question;
    out["deleteAsked"] = std::move(asked);
    return out;
}

// Starts from an explicit array, because a default JSON value would leave an empty input as null
// and not as an empty list.
Json json_ser_strings(std::span<const std::string> strings) {
    Json out = Json::array();
    for (const std::string& s : strings) out.push_back(s);
    return out;
}

Json live_chats_json(const std::map<std::uint32_t, std::string>& chats) {
    Json out = Json::object();
    // JSON keys have to be text, so client 12 becomes "12".
    for (const auto& [client, text] : chats) out[std::to_string(client)] = text;
    return out;
}

}  // namespace zelto::shell
