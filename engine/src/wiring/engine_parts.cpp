// The engine is put together here, above every level, because its parts belong to several: the
// context and preferences to the core, the tool state and the marquee's boxes to the tools. Its
// status, which names the active tool, is read here for the same reason, and so are `collab.recoverFile`
// and the team-library cache, which join the live sessions with the files and library areas.
#include "zelto/engine/engine.hpp"

#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/live_library.hpp"
#include "zelto/engine/team_libraries.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tools/marquee_boxes.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "areas/files/file.hpp"
#include "live/live_recovery.hpp"
#include <string>
#include <vector>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include "zelto/base/named_logger.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

EngineContext::EngineContext()
    : services(engine_build_services()), marquee_boxes(std::make_unique<MarqueeBoxCache>()) {}
EngineContext::EngineContext(EngineContext&&) noexcept = default;
EngineContext& EngineContext::operator=(EngineContext&&) noexcept = default;
EngineContext::~EngineContext() = default;

Engine::Engine()
    : context(std::make_unique<EngineContext>()), prefs(std::make_unique<Prefs>()), tool(std::make_unique<ToolState>()) {
    live_install_hooks(*this);
    lib_install_team_library_hook(*this);
}
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;
Engine::~Engine() = default;

namespace {

Json status_json_of(const Engine& e, const DocTab* tab) {
    Json out = Json::object();
    if (!tab) {
        out["documents"] = json_int(0);
        return out;
    }
    const DocPtr& real = tab->version_preview ? tab->version_preview->document
                         : tab->text_preview_base ? tab->text_preview_base
                                                  : tab->document;
    out["document"] = tab->document->name;
    out["path"] = tab->file ? Json(*tab->file) : Json(nullptr);
    out["dirty"] = !(real == tab->saved && !tab->unsaved_extra);
    out["page"] = Json(static_cast<std::uint64_t>(tab->page));
    out["selection"] = node_ids_json(tab->selection);
    out["tool"] = std::string(tool_name(e.tool->active));
    out["zoom"] = std::isfinite(tab->viewport.zoom) ? Json(tab->viewport.zoom) : Json(nullptr);
    auto [undo, redo] = engine_undo_depths(e, tab->id);
    out["undo"] = Json(static_cast<std::uint64_t>(undo));
    out["redo"] = Json(static_cast<std::uint64_t>(redo));
    out["documents"] = Json(static_cast<std::uint64_t>(e.tabs.size()));
    return out;
}

}  // namespace

Json engine_status_json(const Engine& e) { return status_json_of(e, e.active_tab()); }

Json engine_status_json(const Engine& e, TabId tab) { return status_json_of(e, engine_tab_by_id(e, tab)); }

}  // namespace zelto

// `collab.recoverFile` rejoins an online file with the live sessions and reads its copy with the files
// area's reader of recovery copies; only this level sees both.
namespace zelto {

CmdResult cmd_collab_recover_file(const CmdCtx& ctx, const Json& args) {
    return live_recover_file(ctx, args, [&](const std::string& path) { return file_open_recovery(ctx.engine, path); });
}

}  // namespace zelto

// Team libraries from servers into the library cache. It sits here because it joins the library
// area's cache and package reader with the live sessions' network link.
namespace zelto {

namespace {

using TeamOutcome = std::expected<std::shared_ptr<const PublishedLibrary>, std::string>;

TeamOutcome team_outcome_of(const TeamLibraryAnswer& answer, const std::shared_ptr<const PublishedLibrary>& cached) {
    if (!answer) return std::unexpected(answer.error());
    if (const auto* lib = std::get_if<manage::library::Library>(&*answer)) {
        auto read = lib_read_server_package(lib->archive);
        if (!read) return std::unexpected(read.error());
        // The version the server gave it, which the next fetch names as the one this app has.
        PublishedLibrary versioned = **read;
        versioned.manifest.version = lib->version;
        return std::make_shared<const PublishedLibrary>(std::move(versioned));
    }
    if (std::holds_alternative<manage::library::Unchanged>(*answer)) {
        if (cached) return cached;
        return std::unexpected(std::string("the library hasn't been fetched from its server yet"));
    }
    if (std::holds_alternative<manage::library::Empty>(*answer))
        return std::unexpected(
            std::string("that file has no library on the server yet: publish it there first (Libraries \u25B8 Publish to server)"));
    if (const auto* failed = std::get_if<manage::library::Failed>(&*answer)) return std::unexpected(failed->reason);
    return std::unexpected(fmt::format("the server answered {}", lib_team_answer_text(*answer)));
}

}  // namespace

TeamOutcome lib_server_answer_apply(Engine& e, std::string_view link, const TeamLibraryAnswer& answer) {
    LibraryCache& cache = lib_engine_cache(e);
    std::shared_ptr<const PublishedLibrary> cached;
    if (const auto it = cache.entries.find(std::string(link)); it != cache.entries.end())
        if (const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&it->second.outcome)) cached = *lib;
    TeamOutcome out = team_outcome_of(answer, cached);
    if (!out && cached) {
        named_logger("zelto_engine::library_server")
            ->info("team library {}: {}; the last version fetched stays in use", lib_mask_link_token(link), out.error());
        return cached;
    }
    if (out) lib_cache_put(cache, link, *out);
    else lib_cache_put(cache, link, out.error());
    return out;
}

void lib_refresh_team_libraries(Engine& e) {
    const DocTab* tab = e.active_tab();
    if (!tab || !tab->document || !e.live_state.link) return;
    const Document& doc = *tab->document;
    std::vector<TeamLibraryJob> jobs;
    for (const LibraryLink& l : doc.libraries->enabled) {
        if (!lib_is_server_link(l.path)) continue;
        manage::library::Fetch fetch;
        if (const LibraryCacheEntry* entry = lib_cache_lookup(e, l.path))
            if (const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&entry->outcome))
                fetch.have = (*lib)->manifest.version;
        const LibraryUsage usage = lib_usage_report(doc, l.id);
        fetch.usage = manage::LibraryUsage{usage.file, {usage.components.begin(), usage.components.end()}};
        jobs.push_back(TeamLibraryJob{l.path, std::move(fetch)});
    }
    if (!jobs.empty()) e.live_state.link->team_libraries(std::move(jobs));
}

void lib_install_team_library_hook(Engine& e) {
    e.live_state.team_library_answer = [](Engine& engine, const net_event::TeamLibrary& answer) {
        (void)lib_server_answer_apply(engine, answer.link, answer.answer);
    };
}

}  // namespace zelto
