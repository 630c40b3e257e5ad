#pragma once
// What this level gives the core's table of an engine's parts (engine_build.hpp, engine_parts.cpp).
#include <span>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct CmdCtx;
struct CommandArea;

// Every built area; each of its rows appears once in the catalogue, through one list function
// (catalogue_lists.cpp).
std::span<const CommandArea> engine_command_areas();
// The build's table of the areas' functions (services.cpp).
const EngineServices& engine_area_services();
// `collab.recoverFile`, which joins the live sessions with the files area (engine_parts.cpp).
CmdResult cmd_collab_recover_file(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
