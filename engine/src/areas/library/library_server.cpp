// Team libraries from servers into the library cache: answers turned into libraries, the fetch a
// command makes when the cache can't serve it, and the background refresh of the open file's ones.
#include "zelto/engine/team_libraries.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "zelto/base/named_logger.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/live_library.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

namespace {

using TeamOutcome = std::expected<std::shared_ptr<const PublishedLibrary>, std::string>;

// An entry can also hold the error of a failed fetch. That reads as not cached here, so the next
// call asks the server again. The pointer is returned by value and keeps the library alive when
// its entry is replaced.
std::shared_ptr<const PublishedLibrary> cached_library(LibraryCache& cache, std::string_view link) {
    const auto it = cache.entries.find(std::string(link));
    if (it == cache.entries.end()) return nullptr;
    const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&it->second.outcome);
    return lib ? *lib : nullptr;
}

// Turns an answer into a library or a text saying why there is none, without touching the cache.
// The cached library is used for Unchanged only, where the same object is returned again.
TeamOutcome team_outcome_of(const TeamLibraryAnswer& answer, const std::shared_ptr<const PublishedLibrary>& cached) {
    if (!answer) return std::unexpected(answer.error().text);
    return visit_every(*answer, Overload{
        [](const manage::library::Library& lib) -> TeamOutcome {
            auto read = lib_read_server_package(lib.archive);
            if (!read) return std::unexpected(read.error());
            // The version the server gave it, which the next fetch names as the one this app has.
            PublishedLibrary versioned = **read;
            versioned.manifest.version = lib.version;
            return std::make_shared<const PublishedLibrary>(std::move(versioned));
        },
        [&](const manage::library::Unchanged&) -> TeamOutcome {
            // Unchanged carries no library, so without a cached one there is nothing to return.
            if (cached) return cached;
            return std::unexpected(std::string("the library hasn't been fetched from its server yet"));
        },
        [](const manage::library::Empty&) -> TeamOutcome {
            return std::unexpected(
                std::string("that file has no library on the server yet: publish it there first (Libraries \u25B8 Publish to server)"));
        },
        [](const manage::library::Failed& failed) -> TeamOutcome { return std::unexpected(failed.reason); },
        alike<manage::library::Ready, manage::library::Published, manage::library::Usage>([&](const auto&) -> TeamOutcome {
            return std::unexpected(fmt::format("the server answered {}", lib_team_answer_text(*answer)));
        }),
    });
}

// A fetch of `link`, naming the version cached (so the server can answer that nothing changed) and,
// with a document, its usage of library `id`.
manage::library::Fetch team_fetch(Engine& e, const Document* doc, std::string_view link, std::string_view id) {
    // If the cached library has version 7, have becomes 7. With nothing cached, or only an error,
    // it stays unset and the server has no version to compare with.
    manage::library::Fetch fetch;
    if (const auto cached = cached_library(lib_engine_cache(e), link)) fetch.have = cached->manifest.version;
    if (doc) {
        const LibraryUsage usage = lib_usage_report(*doc, id);
        fetch.usage = manage::LibraryUsage{usage.file, {usage.components.begin(), usage.components.end()}};
    }
    return fetch;
}

}  // namespace

// Both the direct fetch and the background refresh end here. The old library is read before
// anything is stored: when the answer fails and there is one, the cache stays as it was and the
// caller gets the old library as a success. Without one the error itself is cached, so the reason
// can be read there.
TeamOutcome lib_server_answer_apply(Engine& e, std::string_view link, const TeamLibraryAnswer& answer) {
    LibraryCache& cache = lib_engine_cache(e);
    const std::shared_ptr<const PublishedLibrary> cached = cached_library(cache, link);
    TeamOutcome out = team_outcome_of(answer, cached);
    if (!out && cached) {
        // The link is masked because it can carry an access token, which must not reach the log.
        named_logger("zelto_engine::library_server")
            ->info("team library {}: {}; the last version fetched stays in use", lib_mask_link_token(link), out.error());
        return cached;
    }
    if (out) lib_cache_put(cache, link, *out);
    else lib_cache_put(cache, link, out.error());
    return out;
}

// The document may be null; the request then carries no usage. A cached library is returned
// without asking the server unless refresh is set.
std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_fetch_team_library(Engine& e, const Document* doc,
                                                                                        std::string_view link,
                                                                                        bool refresh) {
    const std::shared_ptr<const PublishedLibrary> cached = cached_library(lib_engine_cache(e), link);
    if (cached && !refresh) return cached;
    // Stays empty when the document doesn't have this link enabled; the usage report is then asked
    // for with an empty id.
    std::string id;
    if (doc) {
        const auto& enabled = doc->libraries->enabled;
        const auto entry = std::ranges::find_if(enabled, [&](const LibraryLink& l) { return l.path == link; });
        if (entry != enabled.end()) id = entry->id;
    }
    auto answer = live_server_request(e, server_request::Library{team_fetch(e, doc, link, id), std::string(link)});
    // Waiting is not an outcome yet. It must leave before lib_server_answer_apply, which would
    // cache it as a failure.
    if (!answer && answer.error() == CmdError::waiting_for_server()) return std::unexpected(answer.error());
    // Starts as the error for an answer of the wrong kind; the two lines below replace it when the
    // request failed or a library answer came. Each failure goes through the same apply step, so a
    // failed refresh can still return the cached library.
    TeamLibraryAnswer given = std::unexpected(NetError{NetErrorKind::answer, "the server answered something else"});
    if (!answer) given = std::unexpected(NetError{NetErrorKind::local, cmd_error_fmt(answer.error())});
    else if (auto* library = std::get_if<response::Library>(&*answer)) given = std::move(library->result);
    auto out = lib_server_answer_apply(e, link, given);
    if (!out) return std::unexpected(CmdError::message(std::move(out.error())));
    return std::move(*out);
}

// Only queues the fetches and returns; the answers arrive later through the hook below. Without a
// live link, or with no enabled library on a server, nothing is sent.
void lib_refresh_team_libraries(Engine& e, const Document& doc) {
    if (!e.live_state().link) return;
    std::vector<TeamLibraryJob> jobs;
    for (const LibraryLink& l : doc.libraries->enabled)
        if (lib_is_server_link(l.path)) jobs.push_back(TeamLibraryJob{l.path, team_fetch(e, &doc, l.path, l.id)});
    if (!jobs.empty()) engine_live(e).link->team_libraries(std::move(jobs));
}

// The outcome can be dropped because applying the answer has already cached or logged it.
void lib_install_team_library_hook(Engine& e) {
    e.set_team_library_answer([](Engine& engine, const net_event::TeamLibrary& answer) {
        (void)lib_server_answer_apply(engine, answer.link, answer.answer);
    });
}

}  // namespace zelto
