#include "live/live_start.hpp"

#include <fmt/format.h>

#include "live/live_sessions.hpp"
#include "live/live_step.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"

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

// The link took the start: the id is used up and the record shows the tab it started from.
LiveSession accepted_record(Engine& e, std::uint64_t id, std::uint64_t tab, LiveStatus status) {
    e.live_state.last_session_id = id;
    LiveSession record;
    record.id = id;
    record.origin_tab = tab;
    record.tab = tab;
    record.status = std::move(status);
    return record;
}

std::string user_display_name(const Engine& e) { return live_display_name(e.prefs ? e.prefs->user_name : ""); }

}  // namespace

std::expected<std::uint64_t, CmdError> live_host_start(Engine& e, std::string_view cmd, const Json& args,
                                                       BindChoice default_bind, bool share) {
    auto port = read_port(cmd, args);
    if (!port) return std::unexpected(port.error());
    auto bind = read_bind(cmd, args, std::move(default_bind));
    if (!bind) return std::unexpected(bind.error());
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    HostOptions options{user_display_name(e), tab->document, *port, share, std::move(*bind)};
    if (!e.live_state.link) return std::unexpected(CmdError::unavailable(std::string(cmd), kNoLink));
    const std::uint64_t id = live_next_session_id(e.live_state);
    auto info = e.live_state.link->host(id, std::move(options));
    if (!info) return std::unexpected(CmdError::message(fmt::format("couldn't start the live session: {}", info.error())));
    LiveSession record = accepted_record(e, id, tab->id, live_status::Live{});
    record.participant = live_participant_of(*info);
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
    return fmt::format("zelto://join?server={}&code={}", s, std::get<ServerCode>(*code).text);
}

std::expected<std::uint64_t, CmdError> live_join_start(Engine& e, std::string_view cmd, const std::string& link,
                                                       std::optional<PublishedFile> published,
                                                       std::optional<LiveShare> share,
                                                       std::optional<ResumePoint> resume) {
    const std::string name = user_display_name(e);
    const std::optional<std::uint64_t> origin = live_active_tab_id(e);
    if (!e.live_state.link) return std::unexpected(CmdError::unavailable(std::string(cmd), kNoLink));
    const std::uint64_t id = live_next_session_id(e.live_state);
    auto accepted = e.live_state.link->join_with(id, link, name, std::move(resume));
    if (!accepted) return std::unexpected(CmdError::invalid_params(std::string(cmd), accepted.error()));
    e.live_state.last_session_id = id;
    LiveSession record;
    record.id = id;
    record.origin_tab = origin;
    record.status = live_status::Connecting{};
    record.server = link;
    record.published = std::move(published);
    record.share = std::move(share);
    live_session_insert(e, std::move(record));
    return id;
}

std::expected<std::uint64_t, CmdError> live_publish_start(Engine& e, std::string_view cmd, std::string_view server,
                                                          const Json& args, bool share) {
    std::optional<std::string> key;
    if (auto k = cmd_arg_str_opt(args, "key")) {
        const std::string_view trimmed = utf8_trim_white_space(*k);
        if (!trimmed.empty()) key = std::string(trimmed);
    }
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    std::string file_name;
    if (auto n = cmd_arg_str_opt(args, "name"))
        file_name = live_text_clean(*n, 256);
    if (file_name.empty() && tab->document) file_name = tab->document->name;
    PublishOptions options{std::string(utf8_trim_white_space(server)), std::move(file_name), user_display_name(e),
                           std::move(key), tab->document, share};
    if (!e.live_state.link) return std::unexpected(CmdError::unavailable(std::string(cmd), kNoLink));
    const std::uint64_t id = live_next_session_id(e.live_state);
    const std::string address = options.server;
    auto accepted = e.live_state.link->publish(id, std::move(options));
    if (!accepted) return std::unexpected(CmdError::invalid_params(std::string(cmd), accepted.error()));
    LiveSession record = accepted_record(e, id, tab->id, live_status::Connecting{});
    record.server = address;
    live_session_insert(e, std::move(record));
    return id;
}

}  // namespace zelto
