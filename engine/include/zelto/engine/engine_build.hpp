#pragma once
// The parts of an engine that live above the core: the areas' table of functions, the command areas,
// the tools' state and what every new engine installs (the live sessions' and team libraries' hooks).
// The level above every area gives them once, as the program loads (wiring/engine_parts.cpp); the core
// reaches them only through this table, so it links alone.
#include <span>

#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct CommandArea;

struct EngineBuild {
    const EngineServices& (*services)() = nullptr;
    std::span<const CommandArea> (*command_areas)() = nullptr;
    ToolStatePtr (*new_tools)() = nullptr;
    void (*prepare)(Engine&) = nullptr;
};

// Given once, before the first engine is made.
void engine_set_build(const EngineBuild& build);
// The table given; every member empty when none was (a program that links no wiring).
const EngineBuild& engine_build();
// The build's table of modules (services.hpp), which every new engine copies into its context. Every
// other reader takes an engine's own (`e.context().services()`, or the table a tab keeps), handed down
// from whoever holds the engine.
const EngineServices& engine_build_services();

}  // namespace zelto
