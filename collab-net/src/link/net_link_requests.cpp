// The link's server requests: blocking ones on the engine's thread, background ones on threads that
// answer through the link's own inbox.
#include <fmt/format.h>

#include <system_error>
#include <type_traits>
#include <variant>

#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/collab_net/link/net_link.hpp"

namespace zelto {
namespace {

// A request that can't start answers by its kind, which is its place in the request variant.
template <ServerRequestKind kind, class Request>
constexpr bool request_kind_at =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(kind), ServerRequest>, Request>;
static_assert(request_kind_at<ServerRequestKind::plugin_directory, server_request::PluginDirectory> &&
              request_kind_at<ServerRequestKind::library, server_request::Library> &&
              request_kind_at<ServerRequestKind::library_upload, server_request::LibraryUpload> &&
              request_kind_at<ServerRequestKind::links, server_request::Links> &&
              request_kind_at<ServerRequestKind::owner_action, server_request::OwnerAction> &&
              std::variant_size_v<ServerRequest> == 5);

}  // namespace

std::expected<PublishedFile, NetError> NetLink::publish_library(LibraryUploadRequest upload) {
    return request_publish_library(seams_.manage, limits_, upload);
}

std::expected<manage::LibraryAnswer, NetError> NetLink::library_request(const std::string& link,
                                                                           const manage::LibraryRequest& request) {
    return request_library(seams_.manage, limits_, link, request);
}

std::expected<manage::PluginAnswer, NetError> NetLink::plugin_directory_request(
    const std::string& server, const manage::PluginRequest& request) {
    return request_plugin_directory(seams_.manage, limits_, server, request);
}

// With no action an empty list goes to the server, and the outcome's second half stays empty
// unless the server answers something anyway.
OwnerOutcome NetLink::manage_own_file(const std::string& server, const std::string& file,
                                      const std::string& owner_token, std::optional<manage::AdminRequest> action) {
    return request_owner_action(seams_.manage, limits_,
                                server_request::OwnerAction{server, file, owner_token, std::move(action)});
}

LinksOutcome NetLink::link_request(const std::string& server, const std::string& file, const std::string& owner_token,
                                   std::vector<std::string> revoke, bool make_links) {
    return request_links(seams_.manage, limits_,
                         server_request::Links{server, file, owner_token, std::move(revoke), make_links});
}

// Blocks until the answer is there. request_async runs the same dispatch on its own thread.
ServerResponse NetLink::request(ServerRequest request) {
    return request_dispatch(seams_.manage, limits_, std::move(request));
}

// The started thread is kept in finishing_, the list that is reaped before each new start. A
// std::system_error from the start comes back as a value, so callers must look at the result: the
// body then never runs.
std::expected<void, NetError> NetLink::start_background(std::function<void()> body, const char* name) {
    owned_threads_reap(finishing_);
    try {
        finishing_.push_back(owned_thread_start(std::move(body), name));
    } catch (const std::system_error& e) {
        return std::unexpected(NetError{NetErrorKind::unavailable, e.code().message()});
    }
    return {};
}

// Each request id gets its Answer through the inbox, also when no thread could start, so a caller
// waiting on the id isn't left hanging.
void NetLink::request_async(std::uint64_t request_id, ServerRequest request) {
    // The thread owns copies of all it reads; the request stays here too in case it can't start.
    auto shared = std::make_shared<ServerRequest>(std::move(request));
    // The body captures copies and not the link itself, so it reads no member while the engine's
    // thread goes on using them.
    auto started = start_background(
        [ops = seams_.manage, limits = limits_, inbox = link_inbox_, request_id, shared] {
            inbox.push(net_event::Answer{request_id, request_dispatch(ops, limits, std::move(*shared))});
        },
        "server-request");
    if (!started) {
        // Reading shared is fine only on this path: a started thread moves the request out of it
        // at a time of its own.
        const auto kind = static_cast<ServerRequestKind>(shared->index());
        NetError failure{started.error().kind, link_thread_failure_text(started.error().text)};
        link_inbox_.push(net_event::Answer{request_id, link_request_failed(kind, std::move(failure))});
    }
}

// One thread fetches the libraries in turn and pushes each answer as it comes, so the first shows
// without waiting for the last.
void NetLink::team_libraries(std::vector<TeamLibraryJob> jobs) {
    // Checked before the flag is taken, or an empty list would block other fetches while a thread
    // ran for nothing.
    if (jobs.empty()) return;
    // The exchange tests and sets in one step: of two calls at once, one gets false and goes on,
    // the other gets true and leaves.
    if (library_fetch_busy_->exchange(true)) return;  // a fetch runs: this list is dropped
    auto started = start_background(
        [ops = seams_.manage, limits = limits_, inbox = link_inbox_, busy = library_fetch_busy_,
         jobs = std::move(jobs)] {
            for (const auto& job : jobs)
                inbox.push(net_event::TeamLibrary{job.link, request_library(ops, limits, job.link, job.request)});
            // Cleared after the last job, whether the jobs got libraries or errors.
            busy->store(false);
        },
        "library-fetch");
    if (!started) {
        // Jobs that never started push no TeamLibrary event; the log line is their only trace.
        if (seams_.warn)
            seams_.warn("zelto_collab_net::link", fmt::format("team libraries: can't start a thread: {}", started.error().text));
        // The body that would clear the flag never ran. Left set, it would turn away each later
        // list.
        library_fetch_busy_->store(false);
    }
}

}  // namespace zelto
