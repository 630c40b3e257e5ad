#pragma once
// Handlers of the edit module: nudging, fill, stroke, effect, layout grid and export setting lists, pattern fills, width profiles and brushes.
#include "zelto/engine/catalogue.hpp"

namespace zelto {

}  // namespace zelto
