// The handlers of the collab commands that start, end and describe live sessions, then the runs that
// wait for a server, the online-file records with their refresh and recovery, and the live side of team
// libraries (one file with them: each unit here compiles the engine).
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/reply_text_kept.hpp"
#include "live/live_online.hpp"
#include "live/live_server.hpp"
#include "live/live_sessions.hpp"
#include "live/live_start.hpp"
#include "live/live_status.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/engine_state_codec.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_deferred.hpp"
#include <algorithm>
#include <chrono>
#include <cctype>
#include <utility>
#include "live/live_step.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/tabs.hpp"
#include <limits>
#include <memory>
#include "live/live_recovery.hpp"
#include "live/live_sync.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/live_library.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

namespace {

Json open_session_status(const CmdCtx& ctx) { return live_status_json(ctx.engine, live_open_session(ctx.engine, ctx.tab_id())); }

}  // namespace

// Binds with bind_choice::Local and fills in no share itself, unlike the local branch of
// cmd_collab_share, which binds with Lan and then sets one.
CmdResult cmd_collab_host(const CmdCtx& ctx, const Json& args) {
    auto id = live_host_start(ctx.engine, ctx.tab, "collab.host", args, bind_choice::Local{}, false);
    if (!id) return std::unexpected(id.error());
    return open_session_status(ctx);
}

CmdResult cmd_collab_join(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    // `code` wins when both arguments are given; `link` is read only without it.
    auto text = cmd_arg_str_opt(args, "code");
    if (!text) text = cmd_arg_str_opt(args, "link");
    if (!text) return std::unexpected(CmdError::invalid_params("collab.join", "give the join `code` you were told, or the invite `link`"));
    // A code is asked at the server given with it, else at the one in the preferences.
    const auto server = cmd_arg_str_opt(args, "server");
    auto link = live_join_target(server ? *server : e.prefs().publish_server, *text);
    if (!link) return std::unexpected(CmdError::invalid_params("collab.join", link.error()));
    auto id = live_join_start(e, ctx.tab_id(), "collab.join", *link, std::nullopt, std::nullopt, std::nullopt);
    if (!id) return std::unexpected(id.error());
    // The session is looked up again by its id, not assumed to be there: if it is gone already the
    // command still succeeds, with null in place of a status.
    const auto it = e.live_state().sessions.find(*id);
    return it == e.live_state().sessions.end() ? Json(nullptr) : live_status_json(e, it->second);
}

// Starts a publish as the online branch of cmd_collab_share does, but needs `server` from the
// caller, with no fallback to the preferences, and attaches no share to the session.
CmdResult cmd_collab_publish(const CmdCtx& ctx, const Json& args) {
    auto server = cmd_arg_str("collab.publish", args, "server");
    if (!server) return std::unexpected(server.error());
    auto id = live_publish_start(ctx.engine, ctx.tab, "collab.publish", *server, args, false);
    if (!id) return std::unexpected(id.error());
    return open_session_status(ctx);
}

// Ends the tab's session on this side. A tab without one is no error: it answers `ended: false`,
// so leaving twice does no harm.
CmdResult cmd_collab_leave(const CmdCtx& ctx, const Json&) {
    Engine& e = ctx.engine;
    const auto id = live_session_of_tab(e.live_state(), ctx.tab_id());
    if (!id) return Json{{"ended", false}};
    if (e.live_state().link) engine_live(e).link->close_session(*id);
    const auto it = engine_live(e).sessions.find(*id);
    // The session is moved out before its entry is erased, because the notice, the left copy and
    // the answer below still read it.
    const LiveSession gone = std::move(it->second);
    engine_live(e).sessions.erase(it);
    // Only a guest that had received the file gets the notice. If its tab is still open, the
    // server and the document as it stands now are remembered under the tab's id.
    if (gone.replica && gone.participant && gone.participant->guest) {
        e.notify("You left the session; your copy stays open here");
        if (gone.tab)
            if (const DocTab* t = e.tab_by_id(*gone.tab))
                engine_live(e).left_copies[*gone.tab] = LiveState::LeftCopy{gone.server, t->document};
    }
    // True only when the session was still active: one that had already ended is removed as well,
    // but answers false.
    return Json{{"ended", live_status_active(gone.status)}};
}

CmdResult cmd_collab_stop(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const LiveSession& s = live_open_session(e, ctx.tab_id());
    std::vector<std::string> ids;
    // Worked out before the request is built and kept as a value, since it decides below between
    // revoking links and leaving the session.
    const bool has_links = s.share && s.share->links;
    if (has_links) {
        ids.push_back(s.share->links->edit.id);
        if (s.share->links->view) ids.push_back(s.share->links->view->id);
    }
    auto request = live_share_request(e, ctx.tab_id(), std::move(ids), false);
    // Without links, or when no request can be made for this session, there is nothing to revoke
    // on a server, so stopping means leaving.
    if (!request || !has_links) return cmd_collab_leave(ctx, args);
    // A file shared online stays on the server: only what the others got is revoked.
    if (auto revoked = live_share_links_request(e, std::move(*request)); !revoked)
        return std::unexpected(CmdError::message(
            fmt::format("couldn't stop sharing (the others can still get in): {}", cmd_error_fmt(revoked.error()))));
    // Reached only after the server agreed. On a failed request the links stay recorded, which
    // matches the error text: others can still get in by them.
    live_record_share_links(e, ctx.tab_id(), std::nullopt);
    e.notify("Sharing stopped: the codes and links it gave out are revoked, and the file stays on the server");
    return Json{{"ended", false}, {"shared", false}};
}

// Takes one of three ways: a session that is shared already is reused, `via: local` hosts on the
// local network, and anything else publishes to a server. The arguments are checked before any of
// them, so a bad `via` or `access` changes nothing.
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
    if (LiveSession* s = live_open_session_mut(e, ctx.tab_id()); s && s->share && live_status_active(s->status)) {
        // `via` is compared only when the caller gave it. `local` is false by default, so without
        // this test a plain call on a locally shared file would be refused.
        if (cmd_arg_str_opt(args, "via") && local != s->share->local)
            return std::unexpected(CmdError::invalid_params(
                "collab.share",
                "this file is shared the other way already: stop sharing it first (collab.stop), or leave its session "
                "(collab.leave)"));
        // `access` is optional here: when it was not given it equals neither value, so this
        // refusal meets only an explicit "view".
        if (access == Access::view && s->share->local)
            return std::unexpected(CmdError::invalid_params("collab.share", local_view));
        // New links for the same file when its sharing was stopped (or the server refused it at first).
        if (auto request = live_share_request(e, ctx.tab_id(), {}, true)) {
            LiveSession* again = live_open_session_mut(e, ctx.tab_id());
            // Links are asked for only when the share has none, so sharing again does not replace
            // codes that were already handed out.
            if (again && again->share && !again->share->links) {
                auto links = live_share_links_request(e, std::move(*request));
                if (!links) return std::unexpected(links.error());
                // The request can succeed and still bring no links; this is reported instead of
                // recording an empty share.
                if (!*links) return std::unexpected(CmdError::message("the server made no links"));
                live_record_share_links(e, ctx.tab_id(), *links);
            }
        }
        // The session is looked up once more, as the request and the recording in between work on
        // the engine's live state. The access kind changes only when the caller named one.
        if (LiveSession* again = live_open_session_mut(e, ctx.tab_id()); access && again && again->share)
            again->share->view_access = *access == Access::view;
        return open_session_status(ctx);
    }
    if (local && access == Access::view) return std::unexpected(CmdError::invalid_params("collab.share", local_view));
    if (local) {
        auto id = live_host_start(e, ctx.tab, "collab.share", args, bind_choice::Lan{}, true);
        if (!id) return std::unexpected(id.error());
        LiveSession& s = engine_live(e).sessions.at(*id);
        LiveShare share;
        share.local = true;
        if (s.participant) {
            std::optional<std::string> code;
            // The join code is made here from the key, address and port in the session's own link,
            // with no server involved. If the link doesn't parse, the share still holds the link
            // and just has no code. There is no view link, which is why "view" was refused above.
            if (auto parsed = local_join_link_parse(s.participant->link))
                code = encode_id_code(parsed->key, parsed->address, parsed->port);
            share.links = SharedLinks{SharedLink{"", s.participant->link, code}, std::nullopt};
        }
        s.share = std::move(share);
        return open_session_status(ctx);
    }
    // A given `server` is used even when blank: it is trimmed and then fails the check below,
    // without falling back to the preferences.
    std::string server;
    if (auto given = cmd_arg_str_opt(args, "server")) server = std::string(utf8_trim_white_space(*given));
    else server = std::string(utf8_trim_white_space(e.prefs().publish_server));
    if (server.empty())
        return std::unexpected(CmdError::unavailable(
            "collab.share", "online sharing is off: choose a server in Preferences (or share on the local network)"));
    // The share is attached after the start succeeds, so a refused publish leaves no session
    // marked as shared. No links are set on it here.
    auto id = live_publish_start(e, ctx.tab, "collab.share", server, args, true);
    if (!id) return std::unexpected(id.error());
    LiveShare share;
    share.server = server;
    share.view_access = access == Access::view;
    engine_live(e).sessions.at(*id).share = std::move(share);
    return open_session_status(ctx);
}

CmdResult cmd_collab_peers(const CmdCtx& ctx, const Json&) { return open_session_status(ctx); }


}  // namespace zelto

// Server requests of commands that must not block the interface, and the parked runs that wait for
// their answers.
namespace zelto {

namespace {

std::size_t kind_of(const auto& v) { return v.index(); }
// No request counts as kind 0 and the rest move up by one, so an absent request never matches the
// first alternative.
std::size_t kind_of(const std::optional<manage::AdminRequest>& v) { return v ? v->index() + 1 : 0; }

// A fetch with or without a cached version is one kind of library question.
std::size_t kind_of(const manage::LibraryRequest& v) { return v.index(); }

// Tells whether a request made in a rerun is the one an earlier answer belongs to. Bodies are
// compared by kind, not content, so a request rebuilt with other details, such as a newly packed
// archive, still finds its answer. Two different types, or a type with no overload of its own,
// fall to the last overload and never match.
struct SameQuestion {
    bool operator()(const server_request::PluginDirectory& a, const server_request::PluginDirectory& b) const {
        return a.server == b.server && kind_of(a.request) == kind_of(b.request);
    }
    bool operator()(const server_request::Library& a, const server_request::Library& b) const {
        return a.link == b.link && kind_of(a.request) == kind_of(b.request);
    }
    bool operator()(const server_request::LibraryUpload& a, const server_request::LibraryUpload& b) const {
        return a.upload.server == b.upload.server;
    }
    bool operator()(const server_request::Links& a, const server_request::Links& b) const {
        // `make_links` is part of the question: revoking and making links for the same file are
        // two requests with separate answers.
        return a.server == b.server && a.file == b.file && a.make_links == b.make_links;
    }
    bool operator()(const server_request::OwnerAction& a, const server_request::OwnerAction& b) const {
        return a.server == b.server && a.file == b.file && kind_of(a.action) == kind_of(b.action);
    }
    bool operator()(const auto&, const auto&) const { return false; }
};

std::string no_link_text(const ServerRequest& r) {
    if (std::holds_alternative<server_request::PluginDirectory>(r))
        return "plugin directories on a server need the desktop app, zelto-cli or the MCP server";
    if (std::holds_alternative<server_request::Library>(r) || std::holds_alternative<server_request::LibraryUpload>(r))
        return "team libraries on a server need the desktop app or the MCP server";
    return "publishing to a server needs the desktop app or the MCP server";
}

// A run acts on the tab it was started on, named, whichever tab is current meanwhile. When that tab
// closed while the run waited, a command that needs a document has none; the others run where the
// engine stands.
CmdResult rerun_on_own_tab(Engine& e, const DeferredCommand& run, const Json& args) {
    if (!run.tab) return e.execute(run.command, args);
    if (e.tab_by_id(*run.tab)) return e.execute(*run.tab, run.command, args);
    // Reached when the run's tab has closed. A command the catalogue doesn't know counts as
    // needing a document and fails here.
    const CommandSpec* row = engine_command_lookup(run.command);
    if (row && !row->policy.needs_document) return e.execute(run.command, args);
    return std::unexpected(CmdError::no_document());
}

DeferredResult rerun_with(Engine& e, DeferredCommand run, const Json& args);

}  // namespace

// Seconds on a clock that never runs backwards, so a change of the system time can't stretch or
// cut short a wait. Its zero point is arbitrary: only the difference of two readings means
// anything.
double live_steady_secs() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Created at first use. Code that only looks, such as cmd_is_waiting, reads the pointer itself and
// treats null as nothing waiting.
LiveDeferred& live_deferred(Engine& e) {
    if (!engine_live(e).deferred) engine_live(e).deferred = std::make_shared<LiveDeferred>();
    return *engine_live(e).deferred;
}

bool live_request_matches(const ServerRequest& a, const ServerRequest& b) { return std::visit(SameQuestion{}, a, b); }

// Outside a deferred run the request is made and answered in place. Inside one, it hands back an
// answer kept from an earlier run, or sends the request and returns waiting_for_server, which the
// command must pass up. For a command that asks A and then B: run 1 sends A, run 2 takes A and
// sends B, run 3 takes both and finishes.
std::expected<ServerExchange, CmdError> live_server_exchange(Engine& e, ServerRequest request) {
    NetworkLink* link = engine_live(e).link.get();
    if (!link) return std::unexpected(CmdError::message(no_link_text(request)));
    LiveDeferred& d = live_deferred(e);
    if (AnswerContext* ctx = d.context ? &*d.context : nullptr) {
        for (std::size_t i = 0; i < ctx->answers.size(); ++i) {
            // Each kept answer serves one request per run. When a command asks two matching
            // questions, the first gets the first answer and the second the next one, in the order
            // they arrived.
            if (ctx->taken[i] || !live_request_matches(ctx->answers[i].first, request)) continue;
            ctx->taken[i] = true;
            // Returned as a copy: the original stays with the run, because another rerun starts
            // from the top and asks for it again.
            return ctx->answers[i];
        }
        // One request goes out per run.
        if (ctx->pending) return std::unexpected(CmdError::waiting_for_server());
        // Sent under the run's number, by which live_deferred_answer finds the run. The link gets
        // the request before it is moved into `pending`.
        link->request_async(d.running, request);
        ctx->pending = std::move(request);
        return std::unexpected(CmdError::waiting_for_server());
    }
    ServerResponse answer = link->request(request);
    return ServerExchange{std::move(request), std::move(answer)};
}

// For callers that don't need to know which request the answer was really given to;
// lib_server_upload does, and calls live_server_exchange itself.
std::expected<ServerResponse, CmdError> live_server_request(Engine& e, ServerRequest request) {
    auto exchange = live_server_exchange(e, std::move(request));
    if (!exchange) return std::unexpected(exchange.error());
    return std::move(exchange->second);
}

DeferredResult cmd_run_deferred(Engine& e, std::optional<std::uint64_t> tab, std::string_view command, const Json& args) {
    // Drops parked runs of the same command first, so the newest call wins. cmd_start_deferred
    // skips this step and lets several runs of one command wait side by side.
    cmd_forget_waiting(e, command);
    return cmd_start_deferred(e, tab, command, args).result;
}

DeferredStart cmd_start_deferred(Engine& e, std::optional<std::uint64_t> tab, std::string_view command, const Json& args) {
    LiveDeferred& d = live_deferred(e);
    DeferredCommand run;
    run.tab = tab;
    run.command = std::string(command);
    run.args = args;
    // The number stays with the run through all its reruns and is what answers, timeouts and
    // cmd_forget_run refer to.
    run.number = ++d.counter;
    // A caller that asks for text asks it of every rerun too: the arguments it names are the first run's.
    run.reply = reply_text_asked(e, command, args);
    // Read out before the run is moved away in the return statement.
    const std::uint64_t number = run.number;
    // The first run is given the caller's own arguments: a caller that asks for its answer as text names
    // them by address.
    return DeferredStart{rerun_with(e, std::move(run), args), number};
}

DeferredResult cmd_rerun_deferred(Engine& e, DeferredCommand run, SharedText* text) {
    // Copied out because the run is moved into rerun_with, which needs the arguments for the whole
    // rerun.
    const Json args = run.args;
    std::optional<ReplyTextScope> as_text;
    if (run.reply) as_text.emplace(e, run.command, args, *run.reply);
    DeferredResult r = rerun_with(e, std::move(run), args);
    // The text is passed on only for a run that finished and whose first call asked for text; a
    // run that parked again leaves `text` untouched.
    if (text && as_text && r) *text = as_text->handed();
    return r;
}

namespace {

DeferredResult rerun_with(Engine& e, DeferredCommand run, const Json& args) {
    // A rerun may come from inside another run's step: keep what was installed.
    LiveDeferred& d = live_deferred(e);
    // The outer run's context and number are set aside here and put back once the command returns,
    // so a nested run neither takes the outer one's answers nor sends under its number.
    std::optional<AnswerContext> outer = std::move(d.context);
    const std::uint64_t outer_running = d.running;
    AnswerContext& ctx = d.context.emplace();
    ctx.answers = std::move(run.answers);
    // All answers are free to take again, since the command runs from its start and repeats its
    // questions.
    ctx.taken.assign(ctx.answers.size(), false);
    d.running = run.number;
    CmdResult result = rerun_on_own_tab(e, run, args);
    AnswerContext done = std::move(*d.context);
    d.context = std::move(outer);
    d.running = outer_running;
    // The pending request, not the result, decides whether the run is over. If one went out,
    // whatever the command returned is dropped and the run is parked; if none did, the result is
    // final, errors included.
    if (!done.pending) return result;
    run.answers = std::move(done.answers);
    run.pending = std::move(done.pending);
    // Set anew at each parking, so the time limit applies to each request and not to the command
    // as a whole.
    run.parked_at = d.clock();
    d.waiting.push_back(std::move(run));
    return std::nullopt;
}

}  // namespace

bool cmd_is_waiting(const Engine& e, std::string_view command) {
    const LiveDeferred* d = e.live_state().deferred.get();
    return d && std::ranges::any_of(d->waiting, [&](const DeferredCommand& w) { return w.command == command; });
}

// Dropping a parked run doesn't recall its request: when the answer comes, live_deferred_answer
// finds no such run and ignores it.
void cmd_forget_waiting(Engine& e, std::string_view command) {
    if (LiveDeferred* d = engine_live(e).deferred.get())
        std::erase_if(d->waiting, [&](const DeferredCommand& w) { return w.command == command; });
}

// Drops a single run and leaves others of the same command waiting.
void cmd_forget_run(Engine& e, std::uint64_t run) {
    if (LiveDeferred* d = engine_live(e).deferred.get())
        std::erase_if(d->waiting, [&](const DeferredCommand& w) { return w.number == run; });
}

// Takes a server's answer for a parked run, adds it to those the run already has, and runs the
// command again from its start.
void live_deferred_answer(Engine& e, std::uint64_t number, ServerResponse answer) {
    LiveDeferred& d = live_deferred(e);
    const auto it = std::ranges::find_if(d.waiting, [&](const DeferredCommand& w) { return w.number == number; });
    // The run may have been forgotten or have timed out meanwhile; its late answer is dropped.
    if (it == d.waiting.end()) return;
    DeferredCommand run = std::move(*it);
    // Taken off the list before the rerun, which may park the same run again under the same
    // number; otherwise it would be listed twice.
    d.waiting.erase(it);
    if (!run.pending) return;
    // Kept together with its question, as reruns find answers by comparing requests.
    run.answers.emplace_back(std::move(*run.pending), std::move(answer));
    run.pending.reset();
    // Copied first, because the run is moved into the rerun and the outcome still needs the
    // command's name. A run that parks again gives no outcome yet.
    std::string command = run.command;
    SharedText text;
    if (DeferredResult r = cmd_rerun_deferred(e, std::move(run), &text))
        live_deferred(e).finished.push_back(DeferredOutcome{std::move(command), std::move(*r), number, std::move(text)});
}

// Gives up on runs whose request has waited for the whole time limit and returns whether there
// were any. Each leaves a "no answer" error among the finished outcomes, so its caller still hears
// of it under the run's number.
bool live_deferred_expire(Engine& e) {
    LiveDeferred* d = engine_live(e).deferred.get();
    if (!d || d->waiting.empty()) return false;
    const double now = d->clock();
    bool any = false;
    std::erase_if(d->waiting, [&](const DeferredCommand& w) {
        // A run that has waited exactly the limit is expired too.
        if (now - w.parked_at < kServerAnswerTimeoutSecs) return false;
        d->finished.push_back(DeferredOutcome{w.command, std::unexpected(CmdError::message(kServerNoAnswer)), w.number, nullptr});
        any = true;
        return true;
    });
    return any;
}

std::vector<DeferredOutcome> live_take_deferred_results(Engine& e) {
    LiveDeferred* d = engine_live(e).deferred.get();
    if (!d) return {};
    // Emptied while handing over, so each outcome is delivered once.
    return std::exchange(d->finished, {});
}

}  // namespace zelto

// The user's online-file records as sessions and server commands change them.
namespace zelto {

namespace {

// A session with no server endpoint is on no file and gives false. Servers are compared through
// live_same_server, not as plain text.
bool on_file(const LiveSession& s, std::string_view server, std::string_view file) {
    const auto endpoint = live_session_endpoint(s);
    return endpoint && endpoint->second == file && live_same_server(endpoint->first, server);
}

std::optional<OnlineShared> as_record(const std::optional<SharedLinks>& links) {
    if (!links) return std::nullopt;
    return OnlineShared{links->edit, links->view};
}

}  // namespace

// The pointer leads into the list itself: inserting, erasing or cutting the list makes it invalid,
// so use it before any of these.
OnlineFile* live_online_record(Engine& e, std::string_view server, std::string_view file) {
    auto& list = engine_prefs(e).online_files;
    const auto it = std::ranges::find_if(list, [&](const OnlineFile& f) { return f.file == file && live_same_server(f.server, server); });
    return it == list.end() ? nullptr : &*it;
}

void live_online_keep_limit(Engine& e) {
    // Publishing and opening put records at the front, so cutting the end drops those left
    // untouched the longest.
    if (engine_prefs(e).online_files.size() > kOnlineFilesKept) engine_prefs(e).online_files.resize(kOnlineFilesKept);
}

// Finds a record by file id, with the server needed only when several servers use the same id:
// then a search without one is an error, not a pick of the first. The index holds until the list
// changes, and opening or publishing a file reorders it.
std::expected<std::size_t, CmdError> live_online_file_find(std::string_view command, const std::vector<OnlineFile>& list,
                                                          std::string_view file, const std::optional<std::string>& server) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].file != file || (server && !live_same_server(list[i].server, *server))) continue;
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

// Gives the links to each shared session on the file and then to its record; no links means
// sharing has stopped. Sessions are updated even when the file isn't in the list.
void live_online_set_shared(Engine& e, std::string_view server, std::string_view file, const std::optional<SharedLinks>& links) {
    for (auto& [id, s] : engine_live(e).sessions)
        if (s.share && on_file(s, server, file)) s.share->links = links;
    OnlineFile* f = live_online_record(e, server, file);
    if (!f) return;
    std::optional<OnlineShared> now = as_record(links);
    if (f->shared == now) return;
    f->shared = std::move(now);
    live_online_keep_limit(e);
}

void live_online_link_revoked(Engine& e, std::string_view server, std::string_view file, std::string_view id) {
    // An empty id names no link, and must not match links that were stored without one.
    if (id.empty()) return;
    // Revoking the edit link ends the whole share, view link included. Revoking the view link
    // leaves editing as it was.
    const auto drop = [&](std::optional<SharedLinks>& links) {
        if (!links) return;
        if (links->edit.id == id) links.reset();  // nobody gets in by the share any more
        else if (links->view && links->view->id == id) links->view.reset();
    };
    for (auto& [sid, s] : engine_live(e).sessions) {
        // A session can hold links twice, as those it was published with and as those of its
        // share; both are checked against the revoked id.
        if (s.published && s.published->file == file && live_same_server(s.published->server, server)) {
            if (s.published->edit_id == id) s.published->edit.clear();
            if (s.published->view_id == id) s.published->view.clear();
        }
        if (s.share && on_file(s, server, file)) {
            drop(s.share->links);
            // With no view link left, the share falls back to edit access.
            if (s.share->links && !s.share->links->view) s.share->view_access = false;
        }
    }
    OnlineFile* f = live_online_record(e, server, file);
    if (!f) return;
    // The edit link stays: the owner joins by it (the server lets the owner's token in all the same).
    if (f->view_id == id) {
        f->view.clear();
        f->view_id.clear();
    }
    // The record keeps its links in another type than the sessions do, so they are converted for
    // `drop` and back again by as_record.
    std::optional<SharedLinks> shared;
    if (f->shared) shared = SharedLinks{f->shared->edit, f->shared->view};
    drop(shared);
    f->shared = as_record(shared);
}

void live_record_share_links(Engine& e, std::optional<std::uint64_t> tab, const std::optional<SharedLinks>& links) {
    LiveSession* s = live_open_session_mut(e, tab);
    if (!s) return;
    // With a server endpoint, the links go to every session on that file and to its record.
    // Without one there is no record to update, and only this tab's share changes.
    if (const auto endpoint = live_session_endpoint(*s)) {
        live_online_set_shared(e, endpoint->first, endpoint->second, links);
    } else if (s->share) {
        s->share->links = links;
    }
}

void live_online_record_published(Engine& e, const LiveSession& s, const PublishedFile& file, std::uint64_t now) {
    // Published with the server's key there is no owner token: the file is kept for its links, and
    // the address without its key.
    OnlineFile f;
    f.server = live_server_without_query(s.server);
    f.file = file.file;
    f.name = file.name;
    f.owner = file.owner.value_or("");
    f.edit = file.edit;
    f.view = file.view;
    f.edit_id = file.edit_id;
    f.view_id = file.view_id;
    f.created = now;
    f.opened = now;
    // A record that fails the check is not stored, and the list stays as it was.
    if (!online_file_sanitize(f)) return;
    auto& list = engine_prefs(e).online_files;
    // Removes an older record of the same file so it is listed once. This has to come before the
    // insertion, which moves `f` away while the comparison reads it.
    std::erase_if(list, [&](const OnlineFile& o) { return o.file == f.file && live_same_server(o.server, f.server); });
    list.insert(list.begin(), std::move(f));
    live_online_keep_limit(e);
}

// With a name the record is renamed, without one it is removed. Only the list changes here; open
// sessions have their own functions below.
void live_online_rename_or_remove(Engine& e, std::string_view server, std::string_view file,
                                  const std::optional<std::string>& name) {
    OnlineFile* f = live_online_record(e, server, file);
    if (!f) return;
    if (name) {
        f->name = live_text_clean(*name, 256);
    } else {
        std::vector<OnlineFile>& list = engine_prefs(e).online_files;
        // The record's position is worked out from its address in the list.
        list.erase(list.begin() + (f - list.data()));
    }
    live_online_keep_limit(e);
}

void live_online_rename_sessions(Engine& e, std::string_view server, std::string_view file, std::string_view name) {
    const std::string named = live_text_clean(name, 256);
    // Nothing may be left of a name after cleaning; documents then keep the one they have.
    if (named.empty()) return;
    // Each open copy of the file that may be edited renames its document, which its session sends on to
    // the others (one that can't keeps the name its session gives).
    for (const auto& [id, s] : e.live_state().sessions)
        if (s.tab && on_file(s, server, file) && !live_edit_block_reason_for_tab(e.live_state(), *s.tab))
            if (DocTab* tab = e.tab_by_id(*s.tab); tab && tab->document && tab->document->name != named)
                doc_mut(*tab).name = named;
}

void live_online_close_sessions(Engine& e, std::string_view server, std::string_view file) {
    // The ids are collected first, because erasing a session while walking the map would
    // invalidate the iterator in use.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, s] : e.live_state().sessions)
        if (on_file(s, server, file)) ids.push_back(id);
    for (std::uint64_t id : ids) {
        // The link is told before the session goes, and each closed session is erased outright,
        // whatever its status.
        if (e.live_state().link) engine_live(e).link->close_session(id);
        engine_live(e).sessions.erase(id);
    }
}

std::string live_server_display(std::string_view address) {
    // The query is cut before the scheme is looked for, so a "://" inside the query can't be taken
    // for it. Trailing slashes go last.
    std::string_view t = address.substr(0, address.find('?'));
    if (const auto scheme = t.find("://"); scheme != std::string_view::npos) t.remove_prefix(scheme + 3);
    while (t.ends_with('/')) t.remove_suffix(1);
    return std::string(t);
}

// Sessions that have ended but are still listed don't count, so null means the file can be opened
// anew.
const LiveSession* live_online_session_for_file(const Engine& e, const OnlineFile& f) {
    for (const auto& [id, s] : e.live_state().sessions)
        if (live_status_active(s.status) && on_file(s, f.server, f.file)) return &s;
    return nullptr;
}

namespace {

// Finds the record the arguments name. Spaces around both the file id and the server are ignored,
// so pasted values match.
std::expected<std::size_t, CmdError> file_arg(const Engine& e, std::string_view command, const Json& args) {
    auto file = cmd_arg_str(command, args, "file");
    if (!file) return std::unexpected(file.error());
    std::optional<std::string> server = cmd_arg_str_opt(args, "server");
    if (server) *server = std::string(utf8_trim_white_space(*server));
    return live_online_file_find(command, e.prefs().online_files, utf8_trim_white_space(*file), server);
}

Json code_or_null(const std::optional<std::string>& code) {
    return code ? Json(collab_join_code_display(*code)) : Json(nullptr);
}

// Gives the tab's current position, not its id, as `document`. It is null when the session has no
// tab or that tab has closed.
Json tab_index_json(const Engine& e, std::optional<std::uint64_t> tab) {
    if (!tab) return nullptr;
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == *tab) return i;
    return nullptr;
}

// No owner token and none of the record's own links: the list goes to scripts and plugins.
Json file_json(const Engine& e, const OnlineFile& f) {
    // `session` and `document` are filled from an active session only; a record that isn't open
    // has null in both.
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
                {"state", json_ser_enum_e(f.state)},
                {"expires", f.expires ? Json(*f.expires) : Json(nullptr)},
                {"session", s ? Json(s->id) : Json(nullptr)},
                {"document", s ? tab_index_json(e, s->tab) : Json(nullptr)},
                {"hasOwnerToken", !f.owner.empty()}};
}

Json open_result(const OnlineFile& f, std::uint64_t session, std::string_view status, Json document, bool already) {
    return Json{{"session", session}, {"status", status},   {"document", std::move(document)}, {"alreadyOpen", already},
                {"file", f.file},     {"server", f.server}, {"name", f.name}};
}

std::uint64_t now_secs(const Engine& e) {
    const std::int64_t t = e.context().unix_clock();
    // A clock before 1970 counts as 0. Converted directly, -5 would become 18446744073709551611, a
    // time far in the future.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(t, 0));
}

}  // namespace

std::expected<std::uint64_t, CmdError> live_online_open_at(Engine& e, std::optional<std::uint64_t> from,
                                                           std::string_view command, std::size_t index,
                                                           std::optional<ResumePoint> resume) {
    if (index >= e.prefs().online_files.size())
        return std::unexpected(CmdError::invalid_params(std::string(command), "no such file"));
    // Copied, since the list is changed below while the join and the session still need the
    // record's values.
    const OnlineFile f = e.prefs().online_files[index];
    PublishedFile published{f.server, f.file, f.name, f.edit, f.view, std::nullopt, std::nullopt, f.edit_id, f.view_id};
    LiveShare share;
    share.server = f.server;
    if (f.shared) share.links = SharedLinks{f.shared->edit, f.shared->view};
    auto id = live_join_start(e, from, command, f.edit, std::move(published), std::move(share), std::move(resume));
    if (!id) return std::unexpected(id.error());
    // The session answers for the file on its server, as the record names them.
    LiveSession& s = engine_live(e).sessions.at(*id);
    s.server = f.server;
    s.file = f.file;
    auto& list = engine_prefs(e).online_files;
    // Moves the record to the front as the one opened last; callers read it there. `index` was
    // checked at the start, so nothing up to this point may reorder the list. When the join fails,
    // the record keeps its place and its time.
    OnlineFile moved = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    moved.opened = now_secs(e);
    list.insert(list.begin(), std::move(moved));
    live_online_keep_limit(e);
    return *id;
}

CmdResult cmd_collab_files(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    if (args.is_object() && args.contains("refresh")) {
        if (!args["refresh"].is_boolean())
            return std::unexpected(CmdError::invalid_params("collab.files", "`refresh` must be true or false"));
        // Runs before anything is listed, so the answer shows refreshed states. In a deferred run
        // the error may just mean waiting: the command then starts over, and the refresh finds the
        // answers it already has.
        if (args["refresh"].get<bool>())
            if (auto asked = live_online_refresh(e); !asked) return std::unexpected(asked.error());
    }
    Json files = Json::array();
    for (const OnlineFile& f : e.prefs().online_files) files.push_back(file_json(e, f));
    // The files joined as a guest: no link, whose token gets anyone in.
    Json joined = Json::array();
    for (const JoinedFile& f : e.prefs().joined_files) {
        const LiveSession* s = live_joined_session(e, f);
        joined.push_back(Json{{"server", f.server},
                              {"host", live_server_display(f.server)},
                              {"file", f.file},
                              {"name", f.name},
                              {"opened", f.opened},
                              {"session", s ? Json(s->id) : Json(nullptr)},
                              {"document", s ? tab_index_json(e, s->tab) : Json(nullptr)}});
    }
    return Json{{"files", std::move(files)},
                {"joined", std::move(joined)},
                {"problems", live_online_problem_json(e)},
                {"max", kOnlineFilesKept}};
}

namespace {

// `joined: true` names a file of the joined list instead.
std::expected<bool, CmdError> joined_arg(std::string_view command, const Json& args) {
    // Leaving it out means the user's own files. Any value but a boolean is refused, so a mistyped
    // argument can't pick the wrong list.
    if (!args.is_object() || !args.contains("joined")) return false;
    if (!args["joined"].is_boolean())
        return std::unexpected(CmdError::invalid_params(std::string(command), "`joined` must be true or false"));
    return args["joined"].get<bool>();
}

// The counterpart of file_arg for the joined list; its index must not be used on the own files.
std::expected<std::size_t, CmdError> joined_file_arg(const Engine& e, std::string_view command, const Json& args) {
    auto file = cmd_arg_str(command, args, "file");
    if (!file) return std::unexpected(file.error());
    std::optional<std::string> server = cmd_arg_str_opt(args, "server");
    if (server) *server = std::string(utf8_trim_white_space(*server));
    const auto found = live_joined_find(e, utf8_trim_white_space(*file), server);
    if (!found)
        return std::unexpected(CmdError::invalid_params(
            std::string(command), "no joined file with that id is recorded on this computer (`collab.files` lists them)"));
    return *found;
}

Json joined_open_result(const JoinedFile& f, std::uint64_t session, std::string_view status, Json document, bool already) {
    return Json{{"session", session}, {"status", status},   {"document", std::move(document)}, {"alreadyOpen", already},
                {"file", f.file},     {"server", f.server}, {"name", f.name}, {"joined", true}};
}

// Joined again by the invite it was given: its token, not the code it may have come in by.
CmdResult open_joined(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto index = joined_file_arg(e, "collab.openFile", args);
    if (!index) return std::unexpected(index.error());
    // Copied, as the answer is built from it after the join has started.
    const JoinedFile f = e.prefs().joined_files[*index];
    if (const LiveSession* s = live_joined_session(e, f)) {
        Json document = tab_index_json(e, s->tab);
        // A session that has no tab yet gives null here, and then no tab is brought to the front.
        if (document.is_number()) engine_show_tab(e, document.get<std::size_t>());
        return joined_open_result(f, s->id, live_status_text(s->status), std::move(document), true);
    }
    auto id = live_join_start(e, ctx.tab_id(), "collab.openFile", f.link, std::nullopt, std::nullopt, std::nullopt);
    if (!id) return std::unexpected(id.error());
    return joined_open_result(f, *id, "connecting", nullptr, false);
}

}  // namespace

// A file with an active session is shown, not joined a second time. Otherwise the join is started
// and the answer comes at once with "connecting" and no document.
CmdResult cmd_collab_open_file(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto joined = joined_arg("collab.openFile", args);
    if (!joined) return std::unexpected(joined.error());
    if (*joined) return open_joined(ctx, args);
    auto index = file_arg(e, "collab.openFile", args);
    if (!index) return std::unexpected(index.error());
    // A reference into the list, good only until live_online_open_at reorders it; after that the
    // record is read from the front.
    const OnlineFile& f = e.prefs().online_files[*index];
    // Checked before any session starts. The mark comes from the last refresh, when the server no
    // longer had the file.
    if (f.state == OnlineStatus::gone)
        return std::unexpected(CmdError::invalid_params(
            "collab.openFile",
            "this file is no longer on its server (it was removed or expired): `collab.forgetFile` clears it from the list"));
    if (const LiveSession* s = live_online_session_for_file(e, f)) {
        Json document = tab_index_json(e, s->tab);
        if (document.is_number()) engine_show_tab(e, document.get<std::size_t>());
        return open_result(f, s->id, live_status_text(s->status), std::move(document), true);
    }
    auto id = live_online_open_at(e, ctx.tab_id(), "collab.openFile", *index, std::nullopt);
    if (!id) return std::unexpected(id.error());
    return open_result(e.prefs().online_files.front(), *id, "connecting", nullptr, false);
}

// Takes the file off the list on this computer only: no server is asked, and a session open on it
// goes on.
CmdResult cmd_collab_forget_file(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto joined = joined_arg("collab.forgetFile", args);
    if (!joined) return std::unexpected(joined.error());
    if (*joined) {
        auto index = joined_file_arg(e, "collab.forgetFile", args);
        if (!index) return std::unexpected(index.error());
        auto& list = engine_prefs(e).joined_files;
        // Moved out first because the answer names the file after its entry is erased. Joined
        // files carry no state here, so `onServer` is true for them without a check.
        const JoinedFile gone = std::move(list[*index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
        return Json{{"forgotten", true}, {"file", gone.file}, {"server", gone.server}, {"onServer", true}};
    }
    auto index = file_arg(e, "collab.forgetFile", args);
    if (!index) return std::unexpected(index.error());
    auto& list = engine_prefs(e).online_files;
    const OnlineFile gone = std::move(list[*index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
    return Json{{"forgotten", true}, {"file", gone.file}, {"server", gone.server},
                {"onServer", gone.state != OnlineStatus::gone}};
}

}  // namespace zelto

// Asking each server what became of the user's online files: one status request per server, in the
// order the list first names them, each answer changing only the records of that server.
namespace zelto {

namespace {

constexpr const char* kRefreshOtherAnswer = "the server answered something else";
constexpr std::size_t kProblemReasonChars = 500;

std::string refresh_text(std::string_view text, std::size_t chars) {
    return live_text_clean(text, chars);
}

// What a server's answer says: the per-file list, or the problem (no reason: too old to ask).
struct RefreshOutcome {
    // Points into the server's answer, so the answer must be kept for as long as this is used.
    const manage::answer::Owned* owned = nullptr;
    // The outer level says whether there is a problem, the inner one whether it has a reason. A
    // server too old to ask sets the outer level and leaves the inner one empty.
    std::optional<std::optional<std::string>> problem;
};

// Sorts an answer into a usable list or a problem. An answer of another type, or one with nothing
// in it, gets the same fixed reason.
RefreshOutcome refresh_outcome_of(const ServerResponse& answer, std::size_t asked) {
    const auto* owner = std::get_if<response::OwnerAction>(&answer);
    if (!owner) return {nullptr, std::optional<std::string>(kRefreshOtherAnswer)};
    if (!owner->result) {
        if (owner->result.error().kind == NetErrorKind::too_old) return {nullptr, std::optional<std::string>()};
        return {nullptr, std::optional<std::string>(refresh_text(owner->result.error().text, kProblemReasonChars))};
    }
    const auto& said = owner->result->second;
    const RefreshOutcome other{nullptr, std::optional<std::string>(kRefreshOtherAnswer)};
    if (!said) return other;
    return visit_every(*said, Overload{
        [](const manage::answer::Failed& failed) {
            return RefreshOutcome{nullptr, std::optional<std::string>(refresh_text(failed.reason, kProblemReasonChars))};
        },
        [&](const manage::answer::Owned& owned) {
            // Entries are matched to the questions by position, so a list of another length can't
            // be used at all: with three files asked and two entries back, nothing would tell
            // which is missing.
            if (owned.files.size() != asked) return other;
            return RefreshOutcome{&owned, std::nullopt};
        },
        alike<manage::answer::Ready, manage::answer::Published, manage::answer::Files, manage::answer::Links,
              manage::answer::Link, manage::answer::Done, manage::answer::Hosted, manage::answer::Listing,
              manage::answer::Reports, manage::answer::Blocked, manage::answer::Code>([&](const auto&) { return other; }),
    });
}

bool listed_id(const std::vector<std::string>& ids, const std::string& id) { return std::ranges::find(ids, id) != ids.end(); }

// Applies one entry of a status answer to its record. No entry means the server no longer has the
// file: it is marked gone, and its shared links go with it.
void apply_entry(Engine& e, const std::string& server, OnlineFile& f, const std::optional<manage::OwnedFile>& entry) {
    bool keep_links = false;
    if (!entry) {
        f.state = OnlineStatus::gone;
        f.expires.reset();
    } else {
        f.state = OnlineStatus::online;
        f.expires = entry->expires;
        // An empty name in the answer leaves the known one in place.
        if (std::string name = refresh_text(entry->name, 256); !name.empty()) f.name = std::move(name);
        // The links are kept only if the server still lists the edit link and, where there is one,
        // the view link too. If either is missing, both are dropped together.
        keep_links = f.shared && listed_id(entry->links, f.shared->edit.id) &&
                     (!f.shared->view || listed_id(entry->links, f.shared->view->id));
    }
    // Links the server no longer knows get nobody in: the record and its sessions drop them.
    if (f.shared && !keep_links) {
        // Copied so that the call doesn't hold a view into the record it is about to change.
        const std::string file = f.file;
        live_online_set_shared(e, server, file, std::nullopt);
    }
}

}  // namespace

// In a deferred run each pass gets one server further. With two servers, the first run asks server
// 1, the second applies that answer and asks server 2, and the third applies both. Applying an
// answer again must therefore give the same records.
std::expected<void, CmdError> live_online_refresh(Engine& e) {
    // Gathered up front, as the loop below changes the records it would otherwise be walking.
    std::vector<std::string> servers;
    for (const OnlineFile& f : e.prefs().online_files)
        if (std::ranges::none_of(servers, [&](const std::string& s) { return live_same_server(s, f.server); }))
            servers.push_back(f.server);
    for (const std::string& server : servers) {
        // Only the owner may ask: files published with the server's key stay as they were last known.
        std::vector<std::pair<std::string, std::string>> asked;
        for (const OnlineFile& f : e.prefs().online_files)
            if (live_same_server(f.server, server) && !f.owner.empty()) asked.emplace_back(f.file, f.owner);
        if (asked.empty()) continue;
        auto answer = live_server_request(e, server_request::OwnerAction{server, "", "", manage::admin::CheckFiles{asked}});
        if (!answer) return std::unexpected(answer.error());
        const RefreshOutcome out = refresh_outcome_of(*answer, asked.size());
        auto& problems = engine_live(e).online_problems;
        // The old problem goes first, even if it was stored under another spelling of the same
        // server, so a server that answers well again has none left.
        std::erase_if(problems, [&](const auto& p) { return live_same_server(p.first, server); });
        if (out.problem) problems.insert_or_assign(server, *out.problem);
        if (!out.owned) continue;
        // Each record is looked up again by its id, as it may have left the list since the
        // question was asked.
        for (std::size_t i = 0; i < asked.size(); ++i)
            if (OnlineFile* f = live_online_record(e, server, asked[i].first))
                apply_entry(e, server, *f, out.owned->files[i]);
        live_online_keep_limit(e);
    }
    return {};
}

Json live_online_problem_json(const Engine& e) {
    Json out = Json::array();
    for (const auto& [server, reason] : e.live_state().online_problems)
        out.push_back(Json{{"server", server},
                           {"host", live_server_display(server)},
                           {"state", reason ? "offline" : "unsupported"},
                           {"reason", reason ? Json(*reason) : Json(nullptr)}});
    return out;
}

}  // namespace zelto

// Recovering the unsent changes of an online file after a crash: the copy waits for the file to come
// back from its server, then goes in as one edit, opens beside it, or opens alone.
namespace zelto {

namespace {

constexpr const char* kRecoverCmd = "collab.recoverFile";

// Reads a required whole number. A missing key, arguments that are no object and a value that
// isn't whole all give the caller's message.
std::expected<std::uint64_t, CmdError> recover_whole(const Json& args, const char* key, std::string_view message) {
    const Json* v = args.is_object() && args.contains(key) ? &args[key] : nullptr;
    const std::optional<std::uint64_t> n = v ? live_json_whole(*v) : std::nullopt;
    if (!n) return std::unexpected(CmdError::invalid_params(kRecoverCmd, std::string(message)));
    return *n;
}

// Only the copy's own work goes in unasked: layers it made or set all lie in its client's id space.
bool only_own_layers(const std::vector<ChangeOp>& changes, std::uint32_t client) {
    // The upper 32 bits of a layer id are the client that made it: for client 5 and the number 7
    // the id is 5 * 4294967296 + 7 = 21474836487, and shifting it gives 5 back.
    const auto own = [&](NodeId id) { return (id >> 32) == client; };
    for (const ChangeOp& c : changes) {
        if (const auto* made = std::get_if<ChangeCreate>(&c); made && !own(made->id)) return false;
        if (const auto* set = std::get_if<ChangeSet>(&c); set && !own(set->id)) return false;
    }
    return true;
}

void open_beside(Engine& e, LiveRecovery& r, const std::string& file_name) {
    // The rename is done on a copy, which then replaces the tab's document, so others sharing the
    // old one don't see it change. The tab is moved into the engine, and the recovery is spent.
    Document copy = *r.tab.document;
    copy.name = fmt::format("{} (recovered copy)", copy.name);
    r.tab.document = doc_share(std::move(copy));
    engine_add_tab(e, std::move(r.tab));
    e.notify(fmt::format("{} changed on the server before your last changes reached it: they are open beside it as "
                         "\u201c{} (recovered copy)\u201d",
                         file_name, file_name));
}

}  // namespace

// Starts the rejoin and queues the recovered copy; live_recover_pending finishes the work once the
// file has arrived. Every argument is checked and the copy is read before the join, so a bad call
// starts no session.
CmdResult live_recover_file(const CmdCtx& ctx, const Json& args, const RecoveryReader& read) {
    Engine& e = ctx.engine;
    auto path = cmd_arg_str(kRecoverCmd, args, "path");
    if (!path) return std::unexpected(path.error());
    auto file = cmd_arg_str(kRecoverCmd, args, "file");
    if (!file) return std::unexpected(file.error());
    std::optional<std::string> server = cmd_arg_str_opt(args, "server");
    if (server) *server = std::string(utf8_trim_white_space(*server));
    // A session another app hosts is joined again by the invite it was joined by, which names the file.
    std::optional<std::string> link = cmd_arg_str_opt(args, "link");
    if (link) {
        const auto invite = parse_invite_link(*link);
        if (!invite || invite->file != utf8_trim_white_space(*file))
            return std::unexpected(CmdError::invalid_params(kRecoverCmd, "`link` must be the invite of `file`"));
    }
    // The 0 only fills the place when a link is given; the index is then never used.
    std::expected<std::size_t, CmdError> index = 0;
    if (!link) {
        index = live_online_file_find(kRecoverCmd, e.prefs().online_files, utf8_trim_white_space(*file), server);
        if (!index) return std::unexpected(index.error());
    }
    auto client = recover_whole(args, "client", "`client` must be a whole number");
    if (!client) return std::unexpected(client.error());
    // Client ids have to fit the upper 32 bits of a layer id: 4294967295 is accepted, 4294967296
    // is not.
    if (*client > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(CmdError::invalid_params(kRecoverCmd, "`client` must be a client id"));
    auto session = recover_whole(args, "session", "`session` must be a whole number");
    if (!session) return std::unexpected(session.error());
    auto seq = recover_whole(args, "seq", "`seq` must be a whole number");
    if (!seq) return std::unexpected(seq.error());
    // May be left out. Then live_recover_pending can't tell whether the server already had all of
    // the copy's changes, and compares the documents instead.
    std::optional<std::uint64_t> batch;
    if (args.is_object() && args.contains("batch")) {
        auto b = recover_whole(args, "batch", "`batch` must be a whole number");
        if (!b) return std::unexpected(b.error());
        batch = *b;
    }
    // A second session on a file that is open is refused. By link there is no record to go by, so
    // the invite is compared with the address each active session was joined at and with its
    // participant's link.
    const bool open_already =
        link ? std::ranges::any_of(e.live_state().sessions,
                                   [&](const auto& kv) {
                                       const LiveSession& o = kv.second;
                                       const bool same = o.server == *link || (o.participant && o.participant->link == *link);
                                       return same && live_status_active(o.status);
                                   })
             : live_online_session_for_file(e, e.prefs().online_files[*index]) != nullptr;
    if (open_already) return std::unexpected(CmdError::invalid_params(kRecoverCmd, "this file is open already"));
    auto tab = read(*path);
    if (!tab) return std::unexpected(tab.error());
    // Named past the server's last change, the rejoin is answered with the whole file, which the new
    // replica is made from; the session, client and its secret ask for the same place in the file again.
    std::optional<std::string> secret = cmd_arg_str_opt(args, "secret");
    // An empty secret counts as none given.
    if (secret && secret->empty()) secret.reset();
    const ResumePoint resume{*session, std::numeric_limits<std::uint64_t>::max(), static_cast<std::uint32_t>(*client),
                             std::move(secret)};
    auto id = link ? live_join_start(e, ctx.tab_id(), kRecoverCmd, *link, std::nullopt, std::nullopt, resume)
                   : live_online_open_at(e, ctx.tab_id(), kRecoverCmd, *index, resume);
    if (!id) return std::unexpected(id.error());
    // Stored with the place the copy was at, which is later compared with where the new replica
    // stands. The shared copy must not be dropped before then: it holds the recovered tab.
    engine_live(e).recoveries.push_back(std::make_shared<LiveRecovery>(
        LiveRecovery{*id, std::move(*tab), *session, *seq, static_cast<std::uint32_t>(*client), batch}));
    return Json{{"session", *id}, {"status", "connecting"}};
}

// Goes through the queued recoveries: one whose file hasn't arrived is put back, and the others
// are settled by opening the copy alone, dropping it, sending it as an edit or opening it beside
// the file.
void live_recover_pending(Engine& e) {
    // The list is taken out first, so entries that must wait longer can be put back into the
    // engine's list while this one is walked.
    std::vector<DeepShared<LiveRecovery>> list = std::exchange(engine_live(e).recoveries, {});
    for (DeepShared<LiveRecovery>& entry : list) {
        LiveRecovery& r = *entry;
        const auto it = engine_live(e).sessions.find(r.session);
        LiveSession* s = it == engine_live(e).sessions.end() ? nullptr : &it->second;
        // The session is gone, or it ended before the file arrived. The copy is then all there is,
        // and it opens in a tab of its own.
        if (!s || (!live_status_active(s->status) && !s->replica)) {
            // Read before the tab is moved into the engine, as the notice needs it afterwards.
            const std::string name = r.tab.document->name;
            engine_add_tab(e, std::move(r.tab));
            engine_show_tab(e, e.tabs().size() - 1);
            e.notify(fmt::format("{} couldn't be opened from its server: your recovered copy is open, with its unsaved "
                                 "changes",
                                 name));
            continue;
        }
        // Still connecting, with no file to compare against: the entry waits for the next call.
        if (!s->replica) {
            engine_live(e).recoveries.push_back(std::move(entry));
            continue;
        }
        if (!s->tab) continue;
        const std::uint64_t shown = *s->tab;
        const ClientReplica& replica = *s->replica;
        // The server has taken every batch the copy held, and the copy held nothing beyond them: it holds
        // nothing the file lacks (what differs is what others did since), so it isn't offered.
        const std::uint64_t taken = replica.pending.empty() ? replica.next_batch - 1 : replica.pending.front().batch_id - 1;
        // Batch numbers can be compared only within the same server session and the same client;
        // anywhere else an equal number means a different batch.
        const bool place_known = replica.session == r.server_session && replica.client_id == r.client &&
                                 replica.next_batch != std::numeric_limits<std::uint64_t>::max();
        if (r.batch && place_known && taken >= *r.batch) continue;
        // Taken from the file as it is now to the recovered copy. No changes means nothing was
        // lost. If the comparison fails there is nothing to send, and the copy opens beside the
        // file.
        auto diff = collab_diff_doc(replica.local, *r.tab.document);
        if (diff && diff->changes.empty()) continue;
        const DocTab* file_tab = e.tab_by_id(shown);
        const std::string file_name = file_tab && file_tab->document ? file_tab->document->name : r.tab.document->name;
        // The same sequence number as well: the file hasn't moved on since the copy was kept, so
        // putting the copy in its place undoes nobody else's change.
        const bool same_place = replica.session == r.server_session && replica.seq == r.seq && replica.client_id == r.client;
        // All four must hold for changes to go in without asking: a diff, the same place, the
        // right to edit, and only layers of this client. Anything less opens the copy beside the
        // file.
        if (diff && same_place && replica.access != Access::view && only_own_layers(diff->changes, r.client)) {
            Document merged = *r.tab.document;
            // Layers added from now on get ids from this client's range, in keeping with the ones
            // the copy brings.
            doc_set_id_space(merged, r.client);
            // The tab gets the merged document before the changes are sent, because the send is
            // given only the tab's id and a label and has to find the changes there.
            live_tab_set_document(e, shown, doc_share(std::move(merged)));
            live_send_local_changes(e, shown, std::string("Recovered changes"));
            e.notify(fmt::format("Recovered your changes to {} that hadn't reached the server", r.tab.document->name));
            continue;
        }
        open_beside(e, r, file_name);
    }
}

std::vector<std::uint64_t> live_recovery_sessions(const Engine& e) {
    std::vector<std::uint64_t> out;
    for (const auto& r : e.live_state().recoveries) out.push_back(r->session);
    return out;
}

bool live_has_recoveries(const Engine& e) { return !e.live_state().recoveries.empty(); }

// Gathers what live_recover_file asks for later: the file, its server or invite, and the session,
// client and sequence the tab stands at. It gives nothing for a tab that isn't connected or has no
// replica, as there is no place to return to.
std::optional<LiveRecoveryNote> live_online_recovery_note(const Engine& e, std::uint64_t tab) {
    const auto id = live_session_of_tab(e.live_state(), tab);
    if (!id) return std::nullopt;
    const LiveSession& s = e.live_state().sessions.at(*id);
    const bool connected = std::holds_alternative<live_status::Live>(s.status) ||
                           std::holds_alternative<live_status::Reconnecting>(s.status);
    if (!connected || s.tab != tab || !s.replica) return std::nullopt;
    const auto endpoint = live_session_endpoint(s);
    if (!endpoint) return std::nullopt;
    // Set only when the tab shows exactly the synced document, so that every change in it belongs
    // to a batch. With edits beyond that, a batch number would wrongly say the server could have
    // them all.
    std::optional<std::uint64_t> batch;
    // The newest batch made, sent or not: with 7 and 8 pending it is 8. After a restart, a server
    // that has taken 8 makes live_recover_pending drop the copy as already delivered.
    if (const DocTab* t = engine_tab_by_id(e, tab); t && s.synced_document && t->document == s.synced_document)
        batch = s.replica->pending.empty() ? s.replica->next_batch - 1 : s.replica->pending.back().batch_id;
    for (const OnlineFile& f : e.prefs().online_files)
        if (f.file == endpoint->second && live_same_server(f.server, endpoint->first))
            return LiveRecoveryNote{live_server_without_query(endpoint->first), f.file, s.replica->session,
                                    s.replica->client_id, s.replica->seq, s.replica->secret.value_or(""), {}, batch};
    // A session another app hosts, joined by its invite: the next start joins the invite again as this member.
    if (s.hosted || !s.participant || !s.participant->guest || !s.file.empty() || s.published) return std::nullopt;
    // Joined by a server's join code: the code's answer named the file and its token, which the welcome's
    // invite carries; the code itself may be gone by the next start.
    std::string link = s.server;
    if (const auto joined = parse_invite_link(s.server); joined && joined->code) link = s.participant->link;
    const auto invite = parse_invite_link(link);
    // Without both a file and a token the invite can't be used to join again, so no note is made.
    if (!invite || invite->file.empty() || invite->token.empty()) return std::nullopt;
    return LiveRecoveryNote{live_server_without_query(link), invite->file, s.replica->session, s.replica->client_id,
                            s.replica->seq, s.replica->secret.value_or(""), std::move(link), batch};
}

}  // namespace zelto

// The live side of team libraries: which server link the open file is edited through, and the
// team-library requests that go through the deferred runs.
namespace zelto {

// Gives the invite link only for a tab whose file was joined as a guest with the right to edit.
// Either view-only mark, on the participant or on the session, is enough to give none, and so is a
// session that belongs to another tab.
std::optional<std::string> live_edit_link_of_tab(const Engine& e, std::optional<std::uint64_t> active) {
    const auto id = live_session_of_tab(e.live_state(), active);
    if (!id || !active) return std::nullopt;
    const LiveSession& s = e.live_state().sessions.at(*id);
    if (!s.replica || s.tab != active || !s.participant || !s.participant->guest || s.participant->view_only ||
        s.view_only)
        return std::nullopt;
    return s.participant->link;
}

std::string lib_team_answer_text(const manage::LibraryAnswer& a) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, manage::library::Ready>)
                return fmt::format("Ready (access {})", v.access == Access::view ? "view" : "edit");
            else if constexpr (std::is_same_v<T, manage::library::Published>)
                return fmt::format("Published (version {})", v.version);
            else if constexpr (std::is_same_v<T, manage::library::Usage>)
                return fmt::format("Usage ({} files)", v.files.size());
            else if constexpr (std::is_same_v<T, manage::library::Library>)
                return fmt::format("Library (version {})", v.version);
            else if constexpr (std::is_same_v<T, manage::library::Unchanged>)
                return fmt::format("Unchanged (version {})", v.version);
            else if constexpr (std::is_same_v<T, manage::library::Failed>)
                return fmt::format("Failed ({})", v.reason);
            else
                return "Empty";
        },
        a);
}

namespace {

// Turns the three ways a library request can fail into one error: an answer of another type, a
// failed exchange, and a refusal by the server. Callers therefore never get a Failed answer. The
// result is moved out, so `answer` is spent afterwards.
std::expected<manage::LibraryAnswer, CmdError> library_answer_of(ServerResponse& answer) {
    auto* library = std::get_if<response::Library>(&answer);
    if (!library) return std::unexpected(CmdError::message("the server answered something else"));
    if (!library->result) return std::unexpected(CmdError::message(library->result.error().text));
    if (const auto* failed = std::get_if<manage::library::Failed>(&*library->result))
        return std::unexpected(CmdError::message(failed->reason));
    return std::move(*library->result);
}

}  // namespace

// In a deferred run the first call returns the waiting error, which has to be passed up; the
// answer comes out of the same call in the rerun.
std::expected<manage::LibraryAnswer, CmdError> lib_server_request(Engine& e, std::string_view link,
                                                                  manage::LibraryRequest request) {
    auto answer = live_server_request(e, server_request::Library{std::move(request), std::string(link)});
    if (!answer) return std::unexpected(answer.error());
    return library_answer_of(*answer);
}

// Returns the archive along with the answer because a rerun may have packed it anew. The kept
// answer belongs to the archive of the first run, and that one, not the `archive` passed in now,
// is what the server received.
std::expected<LibUploadOutcome, CmdError> lib_server_upload(Engine& e, std::string_view link,
                                                            std::vector<std::uint8_t> archive) {
    auto exchange = live_server_exchange(
        e, server_request::Library{manage::library::Publish{std::move(archive)}, std::string(link)});
    if (!exchange) return std::unexpected(exchange.error());
    // Reads only the answer half of the exchange, so the request half is still whole when the
    // archive is moved out of it below.
    auto answer = library_answer_of(exchange->second);
    if (!answer) return std::unexpected(answer.error());
    // The match is by link and kind, so what was sent is a publish too.
    auto& sent = std::get<manage::library::Publish>(std::get<server_request::Library>(exchange->first).request);
    return LibUploadOutcome{std::move(*answer), std::move(sent.archive)};
}

}  // namespace zelto
