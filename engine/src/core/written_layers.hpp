#pragma once
// The layers an edit wrote, as the post-edit pass hands them on to a step that reads their records.
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// Ascending ids with their records in the document and in the version before it (null where
// absent), as the pass read them.
struct WrittenLayers {
    const std::vector<NodeId>& ids;
    const std::vector<const Node*>& now;
    const std::vector<const Node*>& before;
};

}  // namespace zelto
