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

// `tool_select` on the tab (none: no tab).
void tool_select(Engine& e, DocTab* tab, ToolKind tool);

// `tool_builder_regions` in the tab.
[[nodiscard]] std::expected<std::shared_ptr<const BuilderRegions>, CmdError> tool_builder_regions(
    Engine& e, const DocTab* tab, const std::vector<NodeId>& ids);

}  // namespace zelto
