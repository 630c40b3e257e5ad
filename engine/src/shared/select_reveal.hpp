#pragma once
// Selecting layers from anywhere in the engine: the selection becomes the given layers and the tab
// shows the page of the first one.
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;
struct DocTab;

// Fails without a document ("no open document"), for the first id the document lacks ("no such node
// {}"), and when the first id lies under a page outside the document's page list (a library
// component); nothing changes on failure. Layers on other pages than the first one's drop out.
[[nodiscard]] CmdStatus engine_select_reveal(DocTab* tab, std::vector<NodeId> ids);

}  // namespace zelto
