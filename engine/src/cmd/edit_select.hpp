#pragma once
// Handlers of the edit module: selection, selecting by likeness and name, node.set and node.get, find and replace, renaming, layer object commands.
#include "zelto/engine/catalogue.hpp"

namespace zelto {

}  // namespace zelto
