#pragma once
// Setting a named tab's selection, for code that acts on the tab its caller gives.
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto {

struct DocTab;

// The tab's selection: sanitized, the revision raised.
void engine_set_selection(DocTab& tab, std::vector<NodeId> ids);

}  // namespace zelto
