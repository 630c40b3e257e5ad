#pragma once
// The check that an edit left no number a file could not store in the layers it wrote.
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// Why the result of an edit can't be kept: the first of the written layers `ids` (ascending) holding a
// number that is not finite (a file could not store it) where `before` held none, in a sentence; none
// when the edit made no such number.
std::optional<std::string> engine_check_layers_finite(const Document& before, const Document& after,
                                                      const std::vector<NodeId>& ids);

}  // namespace zelto
