#pragma once
// Making an engine behind a pointer, for files that hold one and run commands on it: they need not
// compile the engine's members (engine.hpp).
#include <memory>

#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Deletes where the engine's members are known.
struct EngineDelete {
    void operator()(Engine* e) const;
};
using EnginePtr = std::unique_ptr<Engine, EngineDelete>;

// An engine with no tabs, as `Engine()` makes it.
EnginePtr engine_make();
// An engine with one tab holding the document (no file), as `engine_new_with_document` makes it.
EnginePtr engine_make_with_document(Document doc);

}  // namespace zelto
