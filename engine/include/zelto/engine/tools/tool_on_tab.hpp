#pragma once
// The tool entries in the form that takes the tab their caller acts on, in place of the current one.
#include <expected>
#include <memory>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"

namespace zelto {

struct BuilderRegions;

// Makes `tool` the active tool: finishes a pending pen path, ends vector editing on the tab for
// tools past Hand, abandons the drag (cancelling the gesture it holds, as Escape does, so no later
// edit is merged into it), resets the overlay and the region cache, and ends text editing for tools
// other than Move and Text. Never fails; a null tab has no editing to end.
void tool_select(Engine& e, DocTab* tab, ToolKind tool);

// The regions of the shapes under `ids` in the tab, from the cache when it still applies.
[[nodiscard]] std::expected<std::shared_ptr<const BuilderRegions>, CmdError> tool_builder_regions(
    Engine& e, const DocTab* tab, const std::vector<NodeId>& ids);

}  // namespace zelto
