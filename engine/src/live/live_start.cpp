#include "live/live_start.hpp"
#include <algorithm>

#include <fmt/format.h>

#include "live/live_sessions.hpp"
#include "live/live_step.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/hub/host_journal.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/live_resume.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/collab_net/net_event.hpp"
#include "zelto/collab/replica.hpp"

namespace zelto {

namespace {

constexpr const char* kNoLink =
    "live sessions aren't available here (the desktop app and the MCP server host and join them; the web build "
    "joins)";

std::expected<std::optional<std::uint16_t>, CmdError> read_port(std::string_view cmd, const Json& args) {
    if (!args.is_object()) return std::nullopt;
    const auto it = args.find("port");
    if (it == args.end() || it->is_null()) return std::nullopt;
    if (const auto port = live_json_whole(*it); port && *port <= 65535) return static_cast<std::uint16_t>(*port);
    return std::unexpected(CmdError::invalid_params(std::string(cmd), "`port` must be a whole number from 0 to 65535"));
}

std::expected<BindChoice, CmdError> read_bind(std::string_view cmd, const Json& args, BindChoice fallback) {
    const auto text = cmd_arg_str_opt(args, "bind");
    if (!text) return fallback;
    const std::string_view bind = utf8_trim_white_space(*text);
    if (bind == "lan") return bind_choice::Lan{};
    if (bind == "local") return bind_choice::Local{};
    if (parse_ip_address(bind)) return bind_choice::Address{std::string(bind)};
    return std::unexpected(
        CmdError::invalid_params(std::string(cmd), "`bind` must be \"local\", \"lan\" or an IP address"));
}

// A start the link turned down: what was asked can't be read (the parameters), this app can't do it now, or
// anything else as its sentence.
CmdError live_start_refusal(std::string_view cmd, NetError failure) {
    switch (failure.kind) {
        case NetErrorKind::local: return CmdError::invalid_params(std::string(cmd), std::move(failure.text));
        case NetErrorKind::unavailable: return CmdError::unavailable(std::string(cmd), std::move(failure.text));
        case NetErrorKind::connection:
        case NetErrorKind::refused:
        case NetErrorKind::too_old:
        case NetErrorKind::answer: break;
    }
    return CmdError::message(std::move(failure.text));
}

// The link took the start: the id is used up and the record shows the tab it started from.
LiveSession accepted_record(Engine& e, std::uint64_t id, std::uint64_t tab, LiveStatus status) {
    engine_live(e).last_session_id = id;
    LiveSession record;
    record.id = id;
    record.origin_tab = tab;
    record.tab = tab;
    record.status = std::move(status);
    return record;
}

// A document nobody named goes by its file's name: the others are given that name, not "Untitled".
// Saved before, it counts as saved still (the file's name is what it showed).
void live_name_after_file(DocTab& tab) {
    if (!tab.document) return;
    const std::string shown = engine_tab_name(tab);
    if (shown.empty() || shown == tab.document->name) return;
    const bool was_saved = tab.saved == tab.document;
    doc_mut(tab).name = shown;
    ++tab.revision;
    if (was_saved) tab.saved = tab.document;
}

std::string user_display_name(const Engine& e) { return live_display_name(e.prefs().user_name); }

}  // namespace

std::expected<std::uint64_t, CmdError> live_host_start(Engine& e, DocTab* tab, std::string_view cmd, const Json& args,
                                                       BindChoice default_bind, bool share) {
    auto port = read_port(cmd, args);
    if (!port) return std::unexpected(port.error());
    if (tab)
        if (const auto kept = e.live_state().host_resumes.find(tab->id); kept != e.live_state().host_resumes.end() &&
                                                                        kept->second && kept->second->local_share == share)
            default_bind = kept->second->network ? BindChoice{bind_choice::Lan{}} : BindChoice{bind_choice::Local{}};
    auto bind = read_bind(cmd, args, std::move(default_bind));
    if (!bind) return std::unexpected(bind.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!e.live_state().link) return std::unexpected(CmdError::unavailable(std::string(cmd), kNoLink));
    live_name_after_file(*tab);
    std::shared_ptr<HostJournal> journal = engine_live(e).host_journal.shared();
    if (!journal && e.live_state().host_journal_path) {
        // Started empty: what it held is in the tab's copy already or belongs to no copy.
        auto opened = HostJournal::open(e.live_state().host_journal_path(tab->id));
        if (!opened)
            return std::unexpected(CmdError::message(fmt::format("couldn't keep the session's journal: {}", opened.error())));
        journal = std::move(*opened);
    }
    HostOptions options{user_display_name(e), tab->document, *port, share, std::move(*bind), std::nullopt, journal};
    // A tab recovered from a hosted file takes its session up again when shared the same way.
    const auto kept = e.live_state().host_resumes.find(tab->id);
    std::shared_ptr<const HostResume> resume = kept != e.live_state().host_resumes.end() ? kept->second : nullptr;
    if (resume && resume->local_share == share) options.resume = *resume;
    const std::uint64_t tab_id = tab->id;
    const std::uint64_t id = live_next_session_id(e.live_state());
    auto info = engine_live(e).link->host(id, std::move(options));
    if (!info) return std::unexpected(CmdError::message(fmt::format("couldn't start the live session: {}", info.error().text)));
    if (journal != engine_live(e).host_journal.shared()) engine_live(e).host_journals[tab_id] = std::move(journal);
    LiveSession record = accepted_record(e, id, tab_id, live_status::Live{});
    record.participant = live_participant_of(*info);
    record.host_user_name_before = e.prefs().user_name;
    if (info->hosted) {
        record.link_unkept = true;
        record.hosted = std::make_shared<const HostResume>(*info->hosted);
        record.member_batches[info->client_id] = 0;
        live_note_member_name(record, record.participant->name, info->client_id);
    }
    if (resume && resume->local_share == share) {
        // Its members come back as who they were, with their batches.
        for (const auto& [client, last] : resume->members) record.member_batches.try_emplace(client, last);
        record.member_names = resume->names;
        record.member_keys = resume->keys;
        engine_live(e).host_resumes.erase(tab_id);
        if (info->hosted && info->hosted->port != resume->port)
            e.notify(fmt::format("The session was taken up again on port {} ({} was taken): the others need the new "
                                 "invite",
                                 info->hosted->port, resume->port));
        else
            e.notify("The session was taken up again: the others rejoin it with their changes");
    }
    live_session_insert(e, std::move(record));
    return id;
}

std::expected<std::string, std::string> live_join_target(std::string_view server, std::string_view text) {
    const std::string_view t = utf8_trim_white_space(text);
    if (t.find("://") != std::string_view::npos || t.find('?') != std::string_view::npos) return std::string(t);
    auto code = collab_join_code_parse(t);
    if (!code) return std::unexpected(code.error());
    if (const auto* local = std::get_if<LocalCode>(&*code)) return local_join_link(local->key, local->address, local->port);
    const std::string_view s = utf8_trim_white_space(server);
    if (s.empty())
        return std::unexpected(std::string("that is an online join code, and online sharing is off: choose a server in "
                                           "Preferences (or share on the local network)"));
    // The server goes into the link as one of its parts: nothing in it may start another.
    const bool plain = (s.starts_with("ws://") || s.starts_with("wss://")) && s.size() <= 500 &&
                       std::ranges::none_of(s, [](char c) { return c == '?' || c == '&' || c == '#' || c == ' ' ||
                                                                   static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (!plain)
        return std::unexpected(fmt::format("the server to ask for the code is ws://host:port/ or wss://host/path/, not {}",
                                           s.substr(0, 120)));
    return fmt::format("zelto://join?server={}&code={}", s, std::get<ServerCode>(*code).text);
}

namespace {

// The place another tab of this app holds in the file `link` names (the same file and token): joined
// with it, the new tab is the same person to the host, its comments and name that person's.
std::optional<MemberProof> live_other_tab_place(const Engine& e, const std::string& link) {
    const auto invite = parse_invite_link(link);
    if (!invite || invite->file.empty() || invite->token.empty()) return std::nullopt;
    for (const auto& [sid, s] : e.live_state().sessions) {
        if (!s.replica || !s.replica->secret || s.replica->secret->empty() || !live_status_active(s.status)) continue;
        bool same = false;
        if (s.hosted) {
            same = s.hosted->file == invite->file && s.hosted->token == invite->token;
        } else if (const auto other = parse_invite_link(s.server)) {
            same = other->file == invite->file && other->token == invite->token;
        }
        if (same) return MemberProof{s.replica->client_id, *s.replica->secret};
    }
    return std::nullopt;
}

}  // namespace

std::expected<std::uint64_t, CmdError> live_join_start(Engine& e, std::optional<std::uint64_t> origin,
                                                       std::string_view cmd, const std::string& link,
                                                       std::optional<PublishedFile> published,
                                                       std::optional<LiveShare> share,
                                                       std::optional<ResumePoint> resume) {
    const std::string name = user_display_name(e);
    if (!e.live_state().link) return std::unexpected(CmdError::unavailable(std::string(cmd), kNoLink));
    // Changes of this tab that an earlier session never confirmed go into the one it joins now: the
    // same client again when the host took its session up, else made anew on the file that arrives.
    std::shared_ptr<ClientReplica> carried;
    DocPtr carried_synced;
    for (auto& [sid, s] : engine_live(e).sessions)
        if (origin && s.origin_tab == origin && s.carried && e.tab_by_id(*origin)) {
            carried = s.carried.shared();
            carried_synced = s.synced_document;
        }
    if (carried && !resume) resume = ResumePoint{carried->session, carried->seq, carried->client_id, carried->secret};
    const std::uint64_t id = live_next_session_id(e.live_state());
    auto accepted = engine_live(e).link->join_as(id, link, name, std::move(resume), live_other_tab_place(e, link));
    if (!accepted) return std::unexpected(live_start_refusal(cmd, std::move(accepted.error())));
    engine_live(e).last_session_id = id;
    LiveSession record;
    record.id = id;
    record.origin_tab = origin;
    record.status = live_status::Connecting{};
    if (carried) {
        record.tab = origin;
        record.replica = carried;
        record.synced_document = carried_synced ? carried_synced : doc_share(carried->local.doc);
    } else if (origin) {
        // The copy this tab kept when it left the same invite, untouched since: the file comes back into it.
        const auto left = e.live_state().left_copies.find(*origin);
        const DocTab* tab = e.tab_by_id(*origin);
        if (left != e.live_state().left_copies.end() && tab && left->second.link == link && left->second.document == tab->document)
            record.tab = origin;
    }
    if (origin) engine_live(e).left_copies.erase(*origin);
    record.server = link;
    record.published = std::move(published);
    record.share = std::move(share);
    live_session_insert(e, std::move(record));
    return id;
}

std::expected<std::uint64_t, CmdError> live_publish_start(Engine& e, DocTab* tab, std::string_view cmd,
                                                          std::string_view server, const Json& args, bool share) {
    std::optional<std::string> key;
    if (auto k = cmd_arg_str_opt(args, "key")) {
        const std::string_view trimmed = utf8_trim_white_space(*k);
        if (!trimmed.empty()) key = std::string(trimmed);
    }
    if (!tab) return std::unexpected(CmdError::no_document());
    std::string file_name;
    if (auto n = cmd_arg_str_opt(args, "name"))
        file_name = live_text_clean(*n, 256);
    if (file_name.empty() && tab->document) file_name = tab->document->name;
    if (!e.live_state().link) return std::unexpected(CmdError::unavailable(std::string(cmd), kNoLink));
    // The copy that goes up carries the name it is published under: the tab takes it from the welcome.
    DocPtr sent = tab->document;
    if (sent && sent->name != file_name) {
        Document named = *sent;
        named.name = file_name;
        sent = doc_share(std::move(named));
    }
    PublishOptions options{std::string(utf8_trim_white_space(server)), std::move(file_name), user_display_name(e),
                           std::move(key), std::move(sent), share};
    const std::uint64_t id = live_next_session_id(e.live_state());
    const std::string address = options.server;
    auto accepted = engine_live(e).link->publish(id, std::move(options));
    if (!accepted) return std::unexpected(live_start_refusal(cmd, std::move(accepted.error())));
    LiveSession record = accepted_record(e, id, tab->id, live_status::Connecting{});
    record.server = address;
    live_session_insert(e, std::move(record));
    return id;
}

}  // namespace zelto
