// The engine's own members are made here; the parts that belong to the areas come from the table the
// level above them gives (engine_build.hpp).
#include "zelto/engine/engine_build.hpp"

#include "zelto/base/internal_error.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/services.hpp"

namespace zelto {

namespace {

// Built on the first call, so it can be set or read during static initialisation in whatever order
// that runs.
EngineBuild& given_build() {
    static EngineBuild build;
    return build;
}

// Goes with the null pointer of a build without tools, where there is nothing to free.
void drop_no_tools(ToolState*) {}

ToolStatePtr tools_of(const EngineBuild& build) {
    return build.new_tools ? build.new_tools() : ToolStatePtr(nullptr, drop_no_tools);
}

}  // namespace

// The table is read as each engine is constructed, so it has to be set before the first engine
// that needs its tools, services or `prepare`.
void engine_set_build(const EngineBuild& build) { given_build() = build; }

const EngineBuild& engine_build() { return given_build(); }

const EngineServices& engine_build_services() {
    // Static because a reference to it is returned and must outlive the call.
    static const EngineServices kNone;
    const EngineBuild& build = engine_build();
    return build.services ? build.services() : kNone;
}

EngineContext::EngineContext() : services_(engine_build_services()) {}
EngineContext::EngineContext(EngineContext&&) noexcept = default;
EngineContext& EngineContext::operator=(EngineContext&&) noexcept = default;
EngineContext::~EngineContext() = default;

Engine::Engine()
    : context_(std::make_unique<EngineContext>()), prefs_(std::make_unique<Prefs>()), tools_(tools_of(engine_build())) {
    // Runs last, once the context, prefs and tools exist, so `prepare` can work on them through
    // the engine it is handed.
    if (const auto prepare = engine_build().prepare) prepare(*this);
}
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;
Engine::~Engine() = default;

void Engine::off_thread() { throw InternalError("the engine was called off the thread that owns it"); }

}  // namespace zelto
