// Server requests of commands that must not block the interface, and the parked runs that wait for
// their answers.
#include "zelto/engine/live_deferred.hpp"

#include <algorithm>
#include <chrono>

#include "zelto/engine/engine.hpp"

namespace zelto {

namespace {

// Runs commands that need a server's answer without blocking, by executing the whole command again
// each time an answer arrives. Inside such a run live_server_request hands out the answers
// gathered so far, or sends one new request and reports that the run is waiting.
// cmd_rerun_deferred then parks the run, live_deferred_answer adds the answer and runs it again,
// and live_deferred_expire drops runs that waited too long. Outcomes of runs that were parked
// collect in `finished` until live_take_deferred_results takes them.
std::size_t kind_of(const auto& v) { return v.index(); }
// No request counts as 0 and the first alternative as 1, so an absent request never equals a
// present one.
std::size_t kind_of(const std::optional<manage::AdminRequest>& v) { return v ? v->index() + 1 : 0; }

// A fetch with or without a cached version is one kind of library question.
std::size_t kind_of(const manage::LibraryRequest& v) { return v.index(); }

// Compares what is asked and where, not the full contents: two library requests on one link with
// the same kind match even if their details differ.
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
        return a.server == b.server && a.file == b.file && a.make_links == b.make_links;
    }
    bool operator()(const server_request::OwnerAction& a, const server_request::OwnerAction& b) const {
        return a.server == b.server && a.file == b.file && kind_of(a.action) == kind_of(b.action);
    }
    // Catches pairs of different kinds. A request type without its own overload would also land
    // here, and its answer would never be found on a rerun.
    bool operator()(const auto&, const auto&) const { return false; }
};

std::string no_link_text(const ServerRequest& r) {
    if (std::holds_alternative<server_request::PluginDirectory>(r))
        return "plugin directories on a server need the desktop app, zelto-cli or the MCP server";
    if (std::holds_alternative<server_request::Library>(r) || std::holds_alternative<server_request::LibraryUpload>(r))
        return "team libraries on a server need the desktop app or the MCP server";
    return "publishing to a server needs the desktop app or the MCP server";
}

// The index of the tab with that id; the tab count (no current document) when it is gone.
std::size_t index_of(const Engine& e, std::uint64_t tab) {
    const auto it = std::ranges::find_if(e.tabs, [&](const DocTab& t) { return t.id == tab; });
    return static_cast<std::size_t>(it - e.tabs.begin());
}

}  // namespace

double live_steady_secs() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

LiveDeferred& live_deferred(Engine& e) {
    // Made on first use; functions that only look read the pointer themselves and take null as
    // nothing waiting.
    if (!e.live_state.deferred) e.live_state.deferred = std::make_shared<LiveDeferred>();
    return *e.live_state.deferred;
}

bool live_request_matches(const ServerRequest& a, const ServerRequest& b) { return std::visit(SameQuestion{}, a, b); }

std::expected<ServerResponse, CmdError> live_server_request(Engine& e, ServerRequest request) {
    NetworkLink* link = e.live_state.link.get();
    if (!link) return std::unexpected(CmdError::message(no_link_text(request)));
    LiveDeferred& d = live_deferred(e);
    // A context exists only while cmd_rerun_deferred executes a command; outside one, the request
    // takes the direct call at the end.
    if (AnswerContext* ctx = d.context ? &*d.context : nullptr) {
        for (std::size_t i = 0; i < ctx->answers.size(); ++i) {
            // Each answer is given once per run, so two matching questions get the first and
            // second answer in the order they were asked.
            if (ctx->taken[i] || !live_request_matches(ctx->answers[i].first, request)) continue;
            ctx->taken[i] = true;
            // Copied, not moved: if a later question has no answer yet, the run is parked with
            // this answer and needs it again.
            return ctx->answers[i].second;
        }
        // One request goes out per run.
        if (ctx->pending) return std::unexpected(CmdError::waiting_for_server());
        link->request_async(d.running, request);
        ctx->pending = std::move(request);
        return std::unexpected(CmdError::waiting_for_server());
    }
    return link->request(std::move(request));
}

DeferredResult cmd_run_deferred(Engine& e, std::string_view command, const Json& args) {
    const DocTab* tab = e.active_tab();
    return cmd_run_deferred(e, tab ? std::optional<std::uint64_t>(tab->id) : std::nullopt, command, args);
}

DeferredResult cmd_run_deferred(Engine& e, std::optional<std::uint64_t> tab, std::string_view command, const Json& args) {
    LiveDeferred& d = live_deferred(e);
    // A new run replaces a waiting one of the same command, whatever its tab; an answer to the old
    // number then finds no run.
    std::erase_if(d.waiting, [&](const DeferredCommand& w) { return w.command == command; });
    DeferredCommand run;
    run.tab = tab;
    run.command = std::string(command);
    run.args = args;
    run.number = ++d.counter;
    return cmd_rerun_deferred(e, std::move(run));
}

DeferredResult cmd_rerun_deferred(Engine& e, DeferredCommand run) {
    const DocTab* before = e.active_tab();
    const std::optional<std::uint64_t> before_id = before ? std::optional(before->id) : std::nullopt;
    const std::size_t before_index = e.active;
    // For a closed tab this is the tab count, so the command runs with no current document.
    if (run.tab) e.active = index_of(e, *run.tab);
    // A rerun may come from inside another run's step: keep what was installed.
    LiveDeferred& d = live_deferred(e);
    std::optional<AnswerContext> outer = std::move(d.context);
    const std::uint64_t outer_running = d.running;
    AnswerContext& ctx = d.context.emplace();
    ctx.answers = std::move(run.answers);
    ctx.taken.assign(ctx.answers.size(), false);
    d.running = run.number;
    CmdResult result = e.execute(run.command, run.args);
    // A nested rerun has put this run's context back before returning, so this takes the run's own
    // answers and request.
    AnswerContext done = std::move(*d.context);
    d.context = std::move(outer);
    d.running = outer_running;
    // Looked up by id because the command may have opened, closed or moved tabs. If the earlier
    // tab is gone, the command's choice stands.
    if (!before_id) e.active = before_index;
    else if (const std::size_t i = index_of(e, *before_id); i < e.tabs.size()) e.active = i;
    // The pending request decides: once one was sent, the command's own result is dropped and the
    // run is parked.
    if (!done.pending) return result;
    run.answers = std::move(done.answers);
    run.pending = std::move(done.pending);
    // The wait starts anew at each parking, so a run with two requests has the full timeout for
    // each.
    run.parked_at = d.clock();
    d.waiting.push_back(std::move(run));
    return std::nullopt;
}

bool cmd_is_waiting(const Engine& e, std::string_view command) {
    const LiveDeferred* d = e.live_state.deferred.get();
    return d && std::ranges::any_of(d->waiting, [&](const DeferredCommand& w) { return w.command == command; });
}

void live_deferred_answer(Engine& e, std::uint64_t number, ServerResponse answer) {
    LiveDeferred& d = live_deferred(e);
    const auto it = std::ranges::find_if(d.waiting, [&](const DeferredCommand& w) { return w.number == number; });
    if (it == d.waiting.end()) return;
    // Taken out of the list first, since the rerun may add or erase waiting runs and invalidate
    // the iterator.
    DeferredCommand run = std::move(*it);
    d.waiting.erase(it);
    if (!run.pending) return;
    run.answers.emplace_back(std::move(*run.pending), std::move(answer));
    run.pending.reset();
    std::string command = run.command;
    // An empty result means the run was parked again for its next request, so there is no outcome
    // yet.
    if (DeferredResult r = cmd_rerun_deferred(e, std::move(run)))
        live_deferred(e).finished.push_back(DeferredOutcome{std::move(command), std::move(*r)});
}

bool live_deferred_expire(Engine& e) {
    LiveDeferred* d = e.live_state.deferred.get();
    if (!d || d->waiting.empty()) return false;
    const double now = d->clock();
    bool any = false;
    std::erase_if(d->waiting, [&](const DeferredCommand& w) {
        // A wait exactly as long as the timeout already counts as expired.
        if (now - w.parked_at < kServerAnswerTimeoutSecs) return false;
        d->finished.push_back(DeferredOutcome{w.command, std::unexpected(CmdError::message(kServerNoAnswer))});
        any = true;
        return true;
    });
    return any;
}

std::vector<DeferredOutcome> live_take_deferred_results(Engine& e) {
    LiveDeferred* d = e.live_state.deferred.get();
    if (!d) return {};
    return std::exchange(d->finished, {});
}

}  // namespace zelto
