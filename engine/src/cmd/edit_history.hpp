#pragma once
// Handlers of the edit module: undo, redo, repeat, batches, the layer clipboard, properties copy and paste, delete, duplicate, reparent and reorder.
#include "zelto/engine/catalogue.hpp"

namespace zelto {

}  // namespace zelto
