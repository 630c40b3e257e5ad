// The engine's parts that belong to several levels are given to the core here, above every level: the
// areas' table of functions, the command areas, the tools' state and the hooks
// of the live sessions and team libraries. Its status, which names the active tool, is read here for the
// same reason, and so is `collab.recoverFile`, which joins the live sessions with the files area.
#include "zelto/engine/engine.hpp"

#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/team_libraries.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/engine_context_wiring.hpp"
#include "areas/dev/plugin_panels.hpp"
#include "areas/files/file.hpp"
#include "live/live_recovery.hpp"
#include "wiring/build_parts.hpp"
#include <string>

namespace zelto {

namespace {

ToolStatePtr new_tools() {
    return ToolStatePtr(new ToolState(), [](ToolState* t) { delete t; });
}

void prepare(Engine& e) {
    engine_context(e).set_plugin_panels(plugin_panels_new());
    live_install_hooks(e);
    lib_install_team_library_hook(e);
}

// Given as the program loads, before any engine is made (a static engine of another file aside).
const bool kGiven = [] {
    engine_set_build({.services = engine_area_services,
                      .command_areas = engine_command_areas,
                      .new_tools = new_tools,
                      .prepare = prepare});
    return true;
}();

}  // namespace

}  // namespace zelto

// Named by every program that links the engine (engine/CMakeLists.txt), so a static link keeps this file
// and its table is given.
extern "C" {
extern const bool zelto_engine_parts_given;
const bool zelto_engine_parts_given = zelto::kGiven;
}

namespace zelto {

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
    // As the tab and the title bar name it: a saved file nobody named goes by its file's name.
    out["document"] = engine_tab_name(*tab);
    out["path"] = tab->file ? Json(*tab->file) : Json(nullptr);
    out["dirty"] = !(real == tab->saved && !tab->unsaved_extra);
    out["page"] = Json(static_cast<std::uint64_t>(tab->page));
    out["selection"] = node_ids_json(tab->selection);
    out["tool"] = std::string(tool_name(e.tools().active));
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
