#pragma once
// The outlines the hit test asks of boolean groups, leaving out the layers a pick looks through.
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/hit_test.hpp"

namespace zelto {

// The fill geometry of a boolean group for the hit test, none for the excluded roots and their
// ancestors (a selected layer is hit through its parts). The excluded set with the ancestors is
// built once, on the first call, so a large selection costs one walk per pick rather than one per
// outline asked for.
OutlineFn tool_outline_fn(const Document& doc, std::vector<NodeId> excluded_roots);

}  // namespace zelto
