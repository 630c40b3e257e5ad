#pragma once
// Names of the engine's types for headers that only pass them through: a header that takes an
// Engine& or a DocTab& includes this, not engine.hpp.
#include <cstdint>
#include <memory>

namespace zelto {

struct Document;
using DocPtr = std::shared_ptr<const Document>;

class Engine;
struct EngineContext;
struct EngineServices;
struct DocTab;
struct Viewport;
struct UndoEntry;
struct TextEditState;
struct ToolState;
struct Prefs;
struct LiveState;
struct UiEffect;
struct LogEntry;
struct CommandSpec;
struct VectorEditSession;

// The tools' state with the tools' own deleter, so the core drops it without its type.
using ToolStatePtr = std::unique_ptr<ToolState, void (*)(ToolState*)>;

// The active tool, ids 0 to 17 (tools/tool_state.hpp names them).
using ToolKind = std::uint8_t;

}  // namespace zelto
