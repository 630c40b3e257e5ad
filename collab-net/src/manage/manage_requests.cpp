/*
 * Runs management requests against a server, on a connection opened for the call or handed over in
 * a ManageOpened. An opening message is sent and its first answer decides whether the connection
 * may be used. Any requests then go out one at a time, each answer being checked against what
 * manage_takes allows before the next is sent. Access by key and access by hosting a file meet in
 * manage_run_admin, which manage_share_links uses for two separate runs. Failures come back as
 * NetError values, and a connection reaches manage_close only on paths that got their answers.
 */
#include "zelto/collab_net/manage/manage_requests.hpp"

#include <fmt/format.h>

#include "manage/manage_takes.hpp"

#include "zelto/collab_net/wire/wire_await.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_debug.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

// A management opening's client text with the answers' codes asked for.
std::string manage_client_with_codes(std::string_view client) { return fmt::format("{} {}", client, manage::answer::kFailedCodesFeature); }

// A refusal to revoke a link the server doesn't have: by its code, or by an older server's sentence.
bool manage_no_such_link(const manage::answer::Failed& f) {
    // A code, when there is one, decides alone: the sentence is searched only if the code is
    // absent.
    return f.code ? *f.code == manage::answer::kFailedNoSuchLink : f.reason.find("no such link") != std::string::npos;
}

// An older server's refusal of an opening, as advice for the user.
using OldServerAdvice = std::function<std::string()>;

// Opening sent and its first answer awaited; `advice` replaces the text of an older server's refusal.
template <class Await>
auto open_with(const ManageTarget& t, const ClientMessage& opening, Await await, const OldServerAdvice& advice)
    -> std::expected<std::pair<ManageConnection, typename std::invoke_result_t<Await, ManageConnection&>::value_type>,
                     NetError> {
    // The connection stays in this local until the first answer is in, so each early return below
    // drops it and only success hands it to the caller.
    auto c = manage_open(t);
    if (!c) return std::unexpected(c.error());
    if (auto sent = manage_send(*c, opening); !sent) return std::unexpected(sent.error());
    auto first = await(*c);
    if (!first) {
        // Only the text is replaced. The kind stays too_old, which manage_request_unread tests for
        // when an upload decides whether to try its other form. An empty `advice`, which is what
        // nullptr becomes, leaves the text alone.
        if (first.error().kind == NetErrorKind::too_old && advice) first.error().text = advice();
        return std::unexpected(std::move(first.error()));
    }
    return std::pair{std::move(*c), std::move(*first)};
}

template <class Answer>
NetError answered_instead(const Answer& a, std::string_view what) {
    return NetError{NetErrorKind::answer,
                    fmt::format("the server answered {} instead of {}", wire_peer_text(wire_log_text(a)), what)};
}

constexpr std::string_view kManageRequestsAnswer = "what the request asks for";

// Answers stand in the order of the requests, since each is awaited before the next is sent. The
// first lost connection or unexpected answer ends the run and the answers gathered so far are not
// returned, though the server may have acted on those requests already. An empty list gives an
// empty result and sends nothing.
std::expected<std::vector<manage::ServerAnswer>, NetError> run_requests(
    ManageConnection& c, std::vector<manage::AdminRequest> requests) {
    std::vector<manage::ServerAnswer> answers;
    for (manage::AdminRequest& r : requests) {
        // Worked out before the request is moved into the AdminCall below. The result is a bit set
        // over the places of the answer variant: an answer at place 3 passes when (takes >> 3) & 1
        // is 1.
        const std::uint64_t takes = manage_takes(r);
        if (auto sent = manage_send(c, AdminCall{std::move(r)}); !sent) return std::unexpected(sent.error());
        auto answer = manage_await_admin(c);
        if (!answer) return std::unexpected(answer.error());
        // A `Failed` passes too, because manage_takes adds its bit for every request. One refused
        // request therefore doesn't stop those after it, and callers must look for `Failed` among
        // the answers.
        if (!manage_takes_answer(takes, *answer)) return std::unexpected(answered_instead(*answer, kManageRequestsAnswer));
        answers.push_back(std::move(*answer));
    }
    return answers;
}

std::string shared_label(std::string_view kind) { return fmt::format("Shared ({})", kind); }

// An opening whose first answer must be `Ready`, then one request and its answer, one that `takes` lets through.
template <class Ready, class Call, class Await>
auto open_ready_call(const ManageTarget& t, const ClientMessage& opening, Await await,
                     const OldServerAdvice& advice, std::string_view instead_of, Call call, std::uint64_t takes)
    -> std::invoke_result_t<Await, ManageConnection&> {
    auto opened = open_with(t, opening, await, advice);
    if (!opened) return std::unexpected(opened.error());
    // Any other first answer ends the call here, before the request has been sent.
    if (!std::holds_alternative<Ready>(opened->second))
        return std::unexpected(answered_instead(opened->second, instead_of));
    if (auto sent = manage_send(opened->first, call); !sent) return std::unexpected(sent.error());
    auto answer = await(opened->first);
    if (!answer) return std::unexpected(answer.error());
    if (!manage_takes_answer(takes, *answer)) return std::unexpected(answered_instead(*answer, kManageRequestsAnswer));
    // The connection serves this one request. The answer returned may still be the variant's
    // `Failed`, which `takes` lets through, so success here means answered, not granted.
    manage_close(std::move(opened->first));
    return answer;
}

}  // namespace

// On success the result carries the server's HostInfo, which manage_host relies on. Both strings
// may be empty: manage_upload passes them so to have a file kept for a new owner.
std::expected<ManageOpened, NetError> manage_open_hosting(const ManageTarget& t, const std::string& file,
                                                          const std::string& owner) {
    // The owner text is treated as a secret: manage_secret_allowed must accept the server before a
    // connection is opened. An empty one gives nothing away, so the check is skipped.
    if (!owner.empty())
        if (auto ok = manage_secret_allowed(t.server); !ok) return std::unexpected(ok.error());
    auto advice = [&t] {
        return fmt::format("{} takes files only with its key (it is older than this app): add ?key=… to the address",
                           server_display_text(t.server));
    };
    auto opened = open_with(t, PublishHello{kWireProtocol, manage_client_with_codes(manage_long_client()), file, owner}, manage_await_hosting, advice);
    if (!opened) return std::unexpected(opened.error());
    return ManageOpened{std::move(opened->first), std::move(opened->second)};
}

std::expected<ManageOpened, NetError> manage_open_keyed(const ManageTarget& t, const std::string& key) {
    if (!key.empty())
        if (auto ok = manage_secret_allowed(t.server); !ok) return std::unexpected(ok.error());
    // No advice is given, so an older server's refusal keeps the text it came with.
    auto opened = open_with(t, AdminHello{kWireProtocol, key, manage_client_with_codes(kManageVersion)}, manage_await_admin, nullptr);
    if (!opened) return std::unexpected(opened.error());
    if (!std::holds_alternative<manage::answer::Ready>(opened->second))
        return std::unexpected(answered_instead(opened->second, "letting this connection manage files"));
    // A keyed opening brings no HostInfo, so `host` is empty here and must not be read without a
    // test unless the opening was a hosting one.
    return ManageOpened{std::move(opened->first), std::nullopt};
}

// Uses up the connection: it is closed after the last answer, or dropped with `opened` when the
// run fails. A second batch needs a new opening.
std::expected<std::vector<manage::ServerAnswer>, NetError> manage_run_on(ManageOpened opened,
                                                                         std::vector<manage::AdminRequest> requests) {
    auto answers = run_requests(opened.connection, std::move(requests));
    if (!answers) return std::unexpected(answers.error());
    manage_close(std::move(opened.connection));
    return answers;
}

std::expected<HostAnswers, NetError> manage_host(const ManageTarget& t, const std::string& file,
                                                    const std::string& owner,
                                                    std::vector<manage::AdminRequest> requests) {
    auto opened = manage_open_hosting(t, file, owner);
    if (!opened) return std::unexpected(opened.error());
    // Reading `host` without a test relies on manage_open_hosting filling it whenever it succeeds.
    // It is moved out first because the next line gives the whole ManageOpened away.
    manage::HostInfo info = std::move(*opened->host);
    auto answers = manage_run_on(std::move(*opened), std::move(requests));
    if (!answers) return std::unexpected(answers.error());
    return HostAnswers{std::move(info), std::move(*answers)};
}

std::expected<std::vector<manage::ServerAnswer>, NetError> manage_with_key(
    const ManageTarget& t, const std::string& key, std::vector<manage::AdminRequest> requests) {
    auto opened = manage_open_keyed(t, key);
    if (!opened) return std::unexpected(opened.error());
    return manage_run_on(std::move(*opened), std::move(requests));
}

std::expected<std::vector<manage::ServerAnswer>, NetError> manage_run_admin(
    const ManageTarget& t, const std::optional<std::string>& key, const std::string& file, const std::string& owner,
    std::vector<manage::AdminRequest> requests) {
    // A key that is present but empty still takes the keyed way; only nullopt leads to hosting.
    // `file` and `owner` are not used when there is a key.
    if (key) return manage_with_key(t, *key, std::move(requests));
    auto hosted = manage_host(t, file, owner, std::move(requests));
    if (!hosted) return std::unexpected(hosted.error());
    return std::move(hosted->answers);
}

std::expected<manage::LibraryAnswer, NetError> manage_library(const ManageTarget& t, std::string_view link,
                                                                const manage::LibraryRequest& request) {
    auto invite = parse_file_invite(link);
    if (!invite) return std::unexpected(std::move(invite.error()));
    // The link names its own server, which replaces the target's in a copy; the target's other
    // settings still apply.
    ManageTarget at = t;
    at.server = invite->server;
    return open_ready_call<manage::library::Ready>(
        at, LibraryHello{kWireProtocol, invite->file, invite->token, std::string(kManageVersion)}, manage_await_library,
        nullptr, "opening the library", LibraryCall{request}, manage_takes(request));
}

std::expected<manage::PluginAnswer, NetError> manage_plugins(const ManageTarget& t, const std::string& key,
                                                               const manage::PluginRequest& request) {
    if (!key.empty())
        if (auto ok = manage_secret_allowed(t.server); !ok) return std::unexpected(ok.error());
    auto advice = [&t] { return fmt::format("{} has no plugin directory (update the server)", server_display_text(t.server)); };
    return open_ready_call<manage::plugins::Ready>(t, PluginsHello{kWireProtocol, key, std::string(kManageVersion)},
                                                   manage_await_plugins, advice, "opening its plugin directory",
                                                   PluginsCall{request}, manage_takes(request));
}

std::expected<std::pair<std::string, std::string>, NetError> manage_resolve_code(const ManageTarget& t,
                                                                                   const std::string& code) {
    // Gives wire_await_resolved the shape open_with expects, a callable that takes the connection,
    // and passes on the connection's own limit on message size.
    auto await_resolved = [](ManageConnection& c) {
        return wire_await_resolved([&c] { return c.ws.read_next(); }, c.limits.server_message_max);
    };
    auto opened = open_with(t, Resolve{kWireProtocol, manage_long_client(), code}, await_resolved, nullptr);
    if (!opened) return std::unexpected(opened.error());
    manage_close(std::move(opened->first));
    return std::pair{std::move(opened->second.file), std::move(opened->second.token)};
}

// Returns the edit link first and the view link second. nullopt means that no links were asked for
// and the revoking went through.
std::expected<std::optional<std::pair<SharedLink, SharedLink>>, NetError> manage_share_links(
    const ManageTarget& t, const ShareLinksRequest& r, const NetLogInfo& log) {
    std::vector<manage::AdminRequest> requests;
    // Revoking comes before making, and the loop over the answers depends on it: while `kept` is
    // empty, a missing link can be put down to a revoke.
    for (const std::string& id : r.revoke) requests.emplace_back(manage::admin::Revoke{r.file, id});
    if (r.make_links) {
        requests.emplace_back(manage::admin::CreateLink{r.file, Access::edit, shared_label("edit")});
        requests.emplace_back(manage::admin::CreateLink{r.file, Access::view, shared_label("view")});
    }
    auto answers = manage_run_admin(t, r.key, r.file, r.owner, requests);
    if (!answers) return std::unexpected(answers.error());
    std::vector<manage::NewLink> kept;
    for (manage::ServerAnswer& a : *answers) {
        if (auto* link = std::get_if<manage::answer::Link>(&a)) {
            kept.push_back(std::move(link->link));
        } else if (const auto* failed = std::get_if<manage::answer::Failed>(&a)) {
            // A link to revoke that the server no longer has is no failure.
            if (kept.empty() && manage_no_such_link(*failed)) continue;
            // Any other refusal fails the whole call. Links already revoked or made by then stay
            // so, as nothing here takes those steps back.
            PeerReason said = wire_peer_reason(failed->reason);
            return std::unexpected(NetError{NetErrorKind::refused, std::move(said.shown), {}, std::move(said.details)});
        }
    }
    // Only CreateLink may be answered with a Link, so `kept` never exceeds two. With three links
    // to revoke and make_links set there are five answers, and the last two fill `kept`.
    if (kept.size() < 2) {
        if (r.make_links) return std::unexpected(NetError{NetErrorKind::answer, "the server didn't make the links"});
        return std::nullopt;
    }
    const manage::NewLink& edit = kept[kept.size() - 2];
    const manage::NewLink& view = kept.back();
    std::vector<manage::ServerAnswer> codes;
    // The codes need the tokens from the first run, and that run closed its connection, so this
    // one opens another. The order here, edit then view, is what the indexes 0 and 1 below refer
    // to.
    auto asked = manage_run_admin(t, r.key, r.file, r.owner,
                                  {manage::admin::JoinCode{r.file, edit.token}, manage::admin::JoinCode{r.file, view.token}});
    // Join codes are an extra: if this run fails, the links are still returned without codes and
    // the reason goes to `log`, if one was given.
    if (asked) {
        codes = std::move(*asked);
    } else if (log) {
        log("zelto_collab_net::manage",
            fmt::format("live session: no join codes from {}: {}", server_display_text(t.server), asked.error().text));
    }
    auto shared = [&](const manage::NewLink& l, std::size_t i) {
        SharedLink s{l.link.id, invite_app_link(Invite{t.server, r.file, l.token, std::nullopt}), std::nullopt};
        // `codes` is empty when the second run failed, hence the check of the index. A refused
        // code is a `Failed` at its place and leaves that link's code and expiry unset.
        if (i < codes.size())
            if (const auto* c = std::get_if<manage::answer::Code>(&codes[i])) {
                s.code = c->code;
                s.code_expires = c->expires;
            }
        return s;
    };
    return std::pair{shared(edit, 0), shared(view, 1)};
}

}  // namespace zelto
