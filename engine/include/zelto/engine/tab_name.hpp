#pragma once
// The name a tab goes by in the interface.
#include <string>

#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Its document's name, or for a document nobody named that was saved, its file's name without the
// extension.
std::string engine_tab_name(const DocTab& tab);

}  // namespace zelto
