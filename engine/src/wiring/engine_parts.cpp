// The engine is put together here, above every level, because its parts belong to several: the
// context and preferences to the core, the tool state and the marquee's boxes to the tools. Its
// status, which names the active tool, is read here for the same reason, and so is `collab.recoverFile`,
// which joins the live sessions with the files area.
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
#include "zelto/engine/team_libraries.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tools/marquee_boxes.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "areas/files/file.hpp"
#include "live/live_recovery.hpp"
#include <string>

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
    out["documents"] = Json(static_cast<std::uint64_t>(e.tabs().size()));
    return out;
}

}  // namespace

Json engine_status_json(const Engine& e, TabId tab) { return status_json_of(e, engine_tab_by_id(e, tab)); }

}  // namespace zelto

// `collab.recoverFile` rejoins an online file with the live sessions and reads its copy with the files
// area's reader of recovery copies; only this level sees both.
namespace zelto {

CmdResult cmd_collab_recover_file(const CmdCtx& ctx, const Json& args) {
    return live_recover_file(ctx, args, [&](const std::string& path) { return file_open_recovery(ctx.engine, path); });
}

}  // namespace zelto
