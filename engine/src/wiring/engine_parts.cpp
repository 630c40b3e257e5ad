// The engine is put together here, above every level, because its parts belong to several: the
// context and preferences to the core, the tool state and the marquee's boxes to the tools.
#include "zelto/engine/engine.hpp"

#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/tools/marquee_boxes.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

EngineContext::EngineContext() : marquee_boxes(std::make_unique<MarqueeBoxCache>()) {}
EngineContext::EngineContext(EngineContext&&) noexcept = default;
EngineContext& EngineContext::operator=(EngineContext&&) noexcept = default;
EngineContext::~EngineContext() = default;

Engine::Engine()
    : context(std::make_unique<EngineContext>()), prefs(std::make_unique<Prefs>()), tool(std::make_unique<ToolState>()) {}
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;
Engine::~Engine() = default;

}  // namespace zelto
