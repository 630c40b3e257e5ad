#pragma once
// Choosing a canvas tool, the canvas keys outside text editing, and the tool part of the interface
// state snapshot.
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/arc_handles.hpp"
#include "zelto/engine/tools/builder_regions.hpp"

namespace zelto {

// The active tool, for callers that need no more of the tools' state.
ToolKind tool_active(const Engine& e);

// A key pressed over the canvas while no text is edited: true when the tools used it.
[[nodiscard]] std::expected<bool, CmdError> tool_key(Engine& e, TabId tab, std::string_view key, bool shift, bool alt,
                                                     bool command);

// {"tool", "busy", "overlay", "arcHandles", "shapeHandles"}, the handles of the named tab (none when it
// is not open).
Json tool_snapshot(const Engine& e, TabId tab);

}  // namespace zelto
