#include "live/live_sessions.hpp"

#include <limits>
#include <vector>

#include <spdlog/spdlog.h>

#include "zelto/base/named_logger.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

namespace {

bool tab_exists(const Engine& e, std::uint64_t id) {
    for (const DocTab& t : e.tabs)
        if (t.id == id) return true;
    return false;
}

void close_on_link(Engine& e, std::uint64_t id) {
    if (e.live_state.link) e.live_state.link->close_session(id);
}

}  // namespace

std::uint64_t live_next_session_id(const LiveState& live) {
    const std::uint64_t last = live.last_session_id;
    return last == std::numeric_limits<std::uint64_t>::max() ? last : last + 1;
}

std::optional<std::uint64_t> live_active_tab_id(const Engine& e) {
    if (e.active >= e.tabs.size()) return std::nullopt;
    return e.tabs[e.active].id;
}

void live_session_insert(Engine& e, LiveSession record) {
    std::vector<std::uint64_t> replaced;
    for (const auto& [id, s] : e.live_state.sessions) {
        if (s.origin_tab != record.origin_tab) continue;
        if (!live_status_active(s.status) || (record.tab && s.tab)) replaced.push_back(id);
    }
    for (std::uint64_t id : replaced) {
        close_on_link(e, id);
        e.live_state.sessions.erase(id);
    }
    const std::uint64_t id = record.id;
    e.live_state.sessions.insert_or_assign(id, std::move(record));
}

void live_session_fail(Engine& e, std::uint64_t id, const std::string& message) {
    named_logger("zelto_engine::live")->warn("live session: {}", message);
    close_on_link(e, id);
    if (auto it = e.live_state.sessions.find(id); it != e.live_state.sessions.end()) {
        LiveSession ended;
        ended.id = id;
        ended.origin_tab = it->second.origin_tab;
        ended.status = live_status::Failed{message};
        it->second = std::move(ended);
    }
    e.notice = message;
}

void live_prune_sessions(Engine& e) {
    const std::optional<std::uint64_t> active = live_active_tab_id(e);
    std::vector<std::uint64_t> removed;
    bool left_live = false;
    for (auto& [id, s] : e.live_state.sessions) {
        if (s.origin_tab ? (s.origin_tab == active || tab_exists(e, *s.origin_tab)) : !active) continue;
        if (s.tab || !live_status_active(s.status)) {
            removed.push_back(id);
            left_live = left_live || (s.tab && std::holds_alternative<live_status::Live>(s.status));
        } else {
            s.origin_tab = active;
        }
    }
    for (std::uint64_t id : removed) {
        close_on_link(e, id);
        e.live_state.sessions.erase(id);
    }
    if (left_live) e.notice = "The live session's file was closed, so you left the session";
}

const LiveSession& live_open_session(const Engine& e) {
    const auto id = live_session_of_tab(e.live_state, live_active_tab_id(e));
    if (!id) return e.live_state.idle_session;
    return e.live_state.sessions.at(*id);
}

LiveSession* live_open_session_mut(Engine& e) {
    const auto id = live_session_of_tab(e.live_state, live_active_tab_id(e));
    return id ? &e.live_state.sessions.at(*id) : nullptr;
}

LiveParticipant live_participant_of(const SessionInfo& info) {
    return LiveParticipant{info.name,    info.color,     info.file_name,           info.pages,
                           info.link,    info.url,       info.address,             info.client_id,
                           info.role == SessionRole::guest, info.network, info.view_only};
}

std::string live_display_name(std::string_view user_name) {
    const std::string_view name = utf8_trim_white_space(user_name);
    if (name == "You") return {};
    return utf8_strip_controls(name, 64);
}

std::optional<std::uint64_t> live_json_whole(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

std::string_view live_status_text(const LiveStatus& status) {
    static constexpr std::string_view kTexts[] = {"off", "connecting", "live", "reconnecting", "failed"};
    return kTexts[status.index()];
}

}  // namespace zelto
