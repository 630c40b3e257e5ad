// The handlers of the collab commands that start, end and describe live sessions.
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "live/live_online.hpp"
#include "live/live_server.hpp"
#include "live/live_sessions.hpp"
#include "live/live_start.hpp"
#include "live/live_status.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

namespace {

Json open_session_status(const Engine& e) { return live_status_json(e, live_open_session(e)); }

}  // namespace

CmdResult cmd_collab_host(const CmdCtx& ctx, const Json& args) {
    auto id = live_host_start(ctx.engine, "collab.host", args, bind_choice::Local{}, false);
    if (!id) return std::unexpected(id.error());
    return open_session_status(ctx.engine);
}

CmdResult cmd_collab_join(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto text = cmd_arg_str_opt(args, "code");
    if (!text) text = cmd_arg_str_opt(args, "link");
    if (!text) return std::unexpected(CmdError::invalid_params("collab.join", "give the join `code` you were told, or the invite `link`"));
    auto link = live_join_target(e.prefs ? e.prefs->publish_server : "", *text);
    if (!link) return std::unexpected(CmdError::invalid_params("collab.join", link.error()));
    auto id = live_join_start(e, "collab.join", *link, std::nullopt, std::nullopt, std::nullopt);
    if (!id) return std::unexpected(id.error());
    const auto it = e.live_state.sessions.find(*id);
    return it == e.live_state.sessions.end() ? Json(nullptr) : live_status_json(e, it->second);
}

CmdResult cmd_collab_publish(const CmdCtx& ctx, const Json& args) {
    auto server = cmd_arg_str("collab.publish", args, "server");
    if (!server) return std::unexpected(server.error());
    auto id = live_publish_start(ctx.engine, "collab.publish", *server, args, false);
    if (!id) return std::unexpected(id.error());
    return open_session_status(ctx.engine);
}

CmdResult cmd_collab_leave(const CmdCtx& ctx, const Json&) {
    Engine& e = ctx.engine;
    const auto id = live_session_of_tab(e.live_state, live_active_tab_id(e));
    if (!id) return Json{{"ended", false}};
    if (e.live_state.link) e.live_state.link->close_session(*id);
    const auto it = e.live_state.sessions.find(*id);
    const LiveSession gone = std::move(it->second);
    e.live_state.sessions.erase(it);
    if (gone.replica && gone.participant && gone.participant->guest)
        e.notice = "You left the session; your copy stays open here";
    return Json{{"ended", live_status_active(gone.status)}};
}

CmdResult cmd_collab_stop(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const LiveSession& s = live_open_session(e);
    std::vector<std::string> ids;
    const bool has_links = s.share && s.share->links;
    if (has_links) {
        ids.push_back(s.share->links->edit.id);
        if (s.share->links->view) ids.push_back(s.share->links->view->id);
    }
    auto request = live_share_request(e, std::move(ids), false);
    if (!request || !has_links) return cmd_collab_leave(ctx, args);
    // A file shared online stays on the server: only what the others got is revoked.
    if (auto revoked = live_share_links_request(e, std::move(*request)); !revoked)
        return std::unexpected(CmdError::message(
            fmt::format("couldn't stop sharing (the others can still get in): {}", cmd_error_fmt(revoked.error()))));
    live_record_share_links(e, std::nullopt);
    e.notice = "Sharing stopped: the file stays on the server, open only to you";
    return Json{{"ended", false}, {"shared", false}};
}

CmdResult cmd_collab_share(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const std::string local_view =
        "everyone who joins a file shared on the local network can edit it: share it online for a view-only code";
    bool local = false;
    if (auto via = cmd_arg_str_opt(args, "via")) {
        const std::string_view v = utf8_trim_white_space(*via);
        if (v != "local" && v != "online")
            return std::unexpected(CmdError::invalid_params("collab.share", "`via` must be \"online\" or \"local\""));
        local = v == "local";
    }
    std::optional<Access> access;
    if (auto a = cmd_arg_str_opt(args, "access")) {
        access = join_access_parse(*a);
        if (!access) return std::unexpected(CmdError::invalid_params("collab.share", "`access` must be \"edit\" or \"view\""));
    }
    if (LiveSession* s = live_open_session_mut(e); s && s->share && live_status_active(s->status)) {
        if (cmd_arg_str_opt(args, "via") && local != s->share->local)
            return std::unexpected(CmdError::invalid_params(
                "collab.share",
                "this file is shared the other way already: stop sharing it first (collab.stop), or leave its session "
                "(collab.leave)"));
        if (access == Access::view && s->share->local)
            return std::unexpected(CmdError::invalid_params("collab.share", local_view));
        // New links for the same file when its sharing was stopped (or the server refused it at first).
        if (auto request = live_share_request(e, {}, true)) {
            LiveSession* again = live_open_session_mut(e);
            if (again && again->share && !again->share->links) {
                auto links = live_share_links_request(e, std::move(*request));
                if (!links) return std::unexpected(links.error());
                if (!*links) return std::unexpected(CmdError::message("the server made no links"));
                live_record_share_links(e, *links);
            }
        }
        if (LiveSession* again = live_open_session_mut(e); access && again && again->share)
            again->share->view_access = *access == Access::view;
        return open_session_status(e);
    }
    if (local && access == Access::view) return std::unexpected(CmdError::invalid_params("collab.share", local_view));
    if (local) {
        auto id = live_host_start(e, "collab.share", args, bind_choice::Lan{}, true);
        if (!id) return std::unexpected(id.error());
        LiveSession& s = e.live_state.sessions.at(*id);
        LiveShare share;
        share.local = true;
        if (s.participant) {
            std::optional<std::string> code;
            if (auto parsed = local_join_link_parse(s.participant->link))
                code = encode_id_code(parsed->key, parsed->address, parsed->port);
            share.links = SharedLinks{SharedLink{"", s.participant->link, code}, std::nullopt};
        }
        s.share = std::move(share);
        return open_session_status(e);
    }
    std::string server;
    if (auto given = cmd_arg_str_opt(args, "server")) server = std::string(utf8_trim_white_space(*given));
    else if (e.prefs) server = std::string(utf8_trim_white_space(e.prefs->publish_server));
    if (server.empty())
        return std::unexpected(CmdError::unavailable(
            "collab.share", "online sharing is off: choose a server in Preferences (or share on the local network)"));
    auto id = live_publish_start(e, "collab.share", server, args, true);
    if (!id) return std::unexpected(id.error());
    LiveShare share;
    share.server = server;
    share.view_access = access == Access::view;
    e.live_state.sessions.at(*id).share = std::move(share);
    return open_session_status(e);
}

CmdResult cmd_collab_peers(const CmdCtx& ctx, const Json&) { return open_session_status(ctx.engine); }


}  // namespace zelto
