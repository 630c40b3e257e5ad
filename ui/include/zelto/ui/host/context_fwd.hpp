#pragma once
// The host context by name, for headers that only pass it on; `host/context.hpp` defines it.
#include "zelto/ui/host/id.hpp"

namespace zelto {

class UiContext;
class UiStore;
struct UiWindowFrame;

// The context's typed store, for code that reaches the store alone (the slot accessors).
UiStore& ui_store(UiContext& ctx);

}  // namespace zelto
