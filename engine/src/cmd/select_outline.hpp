#pragma once
// Outlines of boolean groups for hit tests of the selection commands.
#include <vector>

#include "zelto/doc/hit_test.hpp"

namespace zelto {

// The combined outline of a boolean group in its own coordinates, folded from its visible operands;
// nothing for layers inside the excluded roots (those are hit through their operands) and for
// operands that give no outline.
OutlineFn select_boolean_outline_fn(const Document& doc, std::vector<NodeId> excluded_roots);

}  // namespace zelto
