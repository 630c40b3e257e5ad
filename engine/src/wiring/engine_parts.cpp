// The engine is put together here, above every level, because its parts belong to several: the
// context and preferences to the core, the tool state and the marquee's boxes to the tools. Its
// status, which names the active tool, is read here for the same reason.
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
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tools/marquee_boxes.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {

EngineContext::EngineContext()
    : services(engine_build_services()), marquee_boxes(std::make_unique<MarqueeBoxCache>()) {}
EngineContext::EngineContext(EngineContext&&) noexcept = default;
EngineContext& EngineContext::operator=(EngineContext&&) noexcept = default;
EngineContext::~EngineContext() = default;

Engine::Engine()
    : context(std::make_unique<EngineContext>()), prefs(std::make_unique<Prefs>()), tool(std::make_unique<ToolState>()) {
    live_install_hooks(*this);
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
